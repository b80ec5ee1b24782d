#pragma once
// A ribbon of our own on Qt widgets: an application button with its menu and
// recent files, a row of category tabs with buttons at its right, and for each
// category a strip of captioned panels holding large and small buttons, check
// boxes, radio buttons, labels, edit boxes and galleries. Every element that
// raises a command is found by its command id (object name "command_<id>").
// Key tips become mnemonics: Alt and the letter reach the element.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class RecentFiles;

class QBoxLayout;
class QButtonGroup;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace ui {

class RibbonBar : public QWidget {
  Q_OBJECT

 public:
  explicit RibbonBar(QWidget* parent = nullptr);

  // The application button ("File") and its menu.
  void setApplicationButton(const QString& text, const QString& keyTip);
  void addApplicationMenuItem(int id, const QString& text, const QString& tip, bool separatorAfter);
  void addApplicationMenuSeparator();
  // The recent files shown in the application menu, under `caption`, 300
  // pixels wide; entry i raises command firstId + i, and its pin raises
  // recentPinToggled.
  void setRecentFiles(const QString& caption, int firstId, const RecentFiles& recent);
  QMenu* applicationMenu() const { return appMenu_; }
  QToolButton* applicationButton() const { return appButton_; }

  // A button of the Quick Access Toolbar, beside the application button. A
  // command that has no other element is found by its id as well.
  QToolButton* addQuickAccessButton(int id, const QString& text, const QString& tip);
  void removeQuickAccessButtons();
  QList<int> quickAccessCommands() const;
  QToolButton* quickAccessButton(int id) const;
  // The drop-down at the toolbar's right: the commands offered for it, ticked
  // while on the toolbar (choosing one raises quickAccessToggled), then "More
  // Commands..." and "Customize the Ribbon..." (customizeRequested with 0 and 1).
  void setQuickAccessMenu(const QList<int>& ids, const QStringList& names);
  QMenu* quickAccessMenu() const { return quickAccessMenu_; }
  // Shows or hides the tab of a category.
  void setCategoryVisible(int index, bool visible);
  bool isCategoryVisible(int index) const;
  // A button at the right of the tab row; with a menu it drops the menu down.
  QToolButton* addTabRowButton(int id, const QString& text, const QString& tooltip, QMenu* menu = nullptr);

  // Categories and panels: elements go into the last panel added.
  void addCategory(const QString& name);
  void addPanel(const QString& caption, const QString& keyTip);
  // Elements added between these share one row.
  void beginRow();
  void endRow();

  QToolButton* addButton(int id, const QString& text, bool large, const QString& tip);
  QWidget* addCheckBox(int id, const QString& text, const QString& tip);
  QWidget* addRadioButton(int id, const QString& text, const QString& tip);
  QWidget* addLabel(const QString& text, const QString& tip);
  QWidget* addEdit(int id, int width, const QString& name);
  // A gallery of exclusive items in `columns` columns; choosing item i raises
  // galleryItemChosen(id, i).
  QWidget* addGallery(int id, const QString& text, const QStringList& itemLabels, const QStringList& itemTips,
                      int columns);
  void addSeparator();

  // The element of a command, or null.
  QWidget* element(int id) const { return elements_.value(id, nullptr); }
  QList<int> commandIds() const { return elements_.keys(); }
  void setCommandEnabled(int id, bool enabled);
  void setCommandChecked(int id, bool checked);
  // An index outside the gallery clears its selection.
  void setGallerySelection(int id, int index);
  // The gallery's selected item; -1 when none is.
  int gallerySelection(int id) const;
  // Gives each command's buttons and menu entries the icon theme's picture of
  // the name `iconName` answers for its id; an empty name, or one the theme
  // lacks, keeps the lettered square. Quick Access buttons added later take
  // their pictures from the same names.
  void setThemeIcons(const std::function<QString(int id)>& iconName);

  int categoryCount() const;
  QString categoryName(int index) const;  // without its "&"
  QString activeCategoryName() const;
  void setActiveCategory(int index);
  QStringList panelCaptions(int category) const;

  // Wider spacing between elements (touch input) or the standard spacing.
  void setTouchSpacing(bool touch);

 signals:
  void commandTriggered(int id);
  void galleryItemChosen(int id, int index);
  void editCommitted(int id, const QString& text);
  void quickAccessToggled(int id, bool onToolbar);
  // The user pinned or unpinned the recent file of command `id`.
  void recentPinToggled(int id, bool pinned);
  // The user asks to customize: `flag` 0 for the Quick Access Toolbar, else the ribbon.
  void customizeRequested(int flag);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ColourApplicationButton();
  void place(QWidget* widget, bool large);
  void registerElement(int id, QWidget* widget);
  QBoxLayout* smallColumn();

  QToolButton* appButton_ = nullptr;
  QMenu* appMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QHBoxLayout* tabRow_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QHBoxLayout* panelsOfPage_ = nullptr;
  QHBoxLayout* columnsOfPanel_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  int smallInColumn_ = 0;
  QHash<int, QWidget*> elements_;
  QList<QPair<int, QToolButton*>> quickAccess_;
  QToolButton* quickAccessMenuButton_ = nullptr;
  QMenu* quickAccessMenu_ = nullptr;
  std::function<QString(int id)> themeIconName_;
  QHash<int, QButtonGroup*> galleries_;
  QList<QStringList> panelCaptions_;
};

}  // namespace ui
