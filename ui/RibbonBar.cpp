/*
 * Builds a tabbed command bar from Qt widgets and turns clicks into signals carrying a command id.
 * Building works like a cursor: addCategory opens a page, addPanel opens a panel on the last page,
 * and the element calls after it drop widgets there through place, so the calls must come in that
 * order. registerElement files widgets by id in elements_, where later calls find them to enable,
 * tick or recolour them. The tab row also holds the application menu and the quick access buttons,
 * which have a list of their own. Pictures are theme icons where found, otherwise drawn letters.
 */
#include "ui/RibbonBar.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

#include "ui/Icons.h"
#include "ui/model/RecentFiles.h"

namespace ui {
namespace {

// Small elements stacked in one column; a row made by beginRow counts as one of them.
constexpr int kSmallPerColumn = 3;

QString ObjectNameOf(int id) { return QStringLiteral("command_%1").arg(id); }

// Large buttons show their text on two lines, split at the blank nearest the middle.
QString TwoLines(const QString& text) {
  // "Save Project As" has 15 characters, so the middle is 7; the blanks at 4 and 12 lie 3 and 5
  // away, and the result is "Save" above "Project As". On a tie the earlier blank stays, as the
  // comparison is strict.
  int best = -1;
  for (int i = 0; i < text.size(); ++i)
    if (text[i] == QLatin1Char(' ') && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
      best = i;
  if (best < 0) return text;
  QString split = text;
  split[best] = QLatin1Char('\n');
  return split;
}

// The program draws no pictures of its own: a button's picture is the first
// letter of its text on a rounded square of the theme's accent colour.
QIcon LetterIcon(const QString& text, int size, const QColor& colour) {
  QString plain = text;
  // Without this, "&Open" would show an ampersand instead of its O.
  plain.remove(QLatin1Char('&'));
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
  QFont font = painter.font();
  // Sized in pixels so the letter fits the picture whatever the screen's resolution: 19 for a
  // picture of 32, 9 for one of 16.
  font.setPixelSize(size * 3 / 5);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, plain.isEmpty() ? QString() : plain.left(1).toUpper());
  return QIcon(picture);
}

void SetTip(QWidget* widget, const QString& tip) {
  // An empty tip leaves the widget's present tips untouched.
  if (!tip.isEmpty()) {
    widget->setToolTip(tip);
    widget->setStatusTip(tip);
  }
}

}  // namespace

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ribbon"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* tabRowWidget = new QWidget(this);
  tabRowWidget->setObjectName(QStringLiteral("ribbonTabRow"));
  tabRow_ = new QHBoxLayout(tabRowWidget);
  tabRow_->setContentsMargins(0, 0, 4, 0);
  tabRow_->setSpacing(2);

  appButton_ = new QToolButton(tabRowWidget);
  appButton_->setObjectName(QStringLiteral("applicationButton"));
  appButton_->setPopupMode(QToolButton::InstantPopup);
  appButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  appButton_->setMinimumWidth(56);
  // The accent colour set by ColourApplicationButton also covers the Window role, which this fill
  // paints.
  appButton_->setAutoFillBackground(true);
  ColourApplicationButton();
  appMenu_ = new QMenu(appButton_);
  appMenu_->setObjectName(QStringLiteral("applicationMenu"));
  appButton_->setMenu(appMenu_);
  tabRow_->addWidget(appButton_);

  tabs_ = new QTabBar(tabRowWidget);
  tabs_->setObjectName(QStringLiteral("ribbonTabs"));
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabRow_->addWidget(tabs_);
  // The stretch divides the row: quick access buttons are inserted before the tabs, while
  // addTabRowButton appends after the stretch and so lands at the far end.
  tabRow_->addStretch(1);
  outer->addWidget(tabRowWidget);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("ribbonPages"));
  outer->addWidget(pages_);
  // Tabs and pages are matched by index alone, so each category must add exactly one of both, in
  // the same order.
  connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

void RibbonBar::setApplicationButton(const QString& text, const QString& keyTip) {
  // A text without a mnemonic gets one on its first letter: "File" becomes "&File". The tooltip
  // takes the text as passed.
  appButton_->setText(text.contains(QLatin1Char('&')) ? text : QStringLiteral("&") + text);
  appButton_->setToolTip(text);
  appButton_->setProperty("keyTip", keyTip);
}

void RibbonBar::addApplicationMenuItem(int id, const QString& text, const QString& tip, bool separatorAfter) {
  QAction* action = appMenu_->addAction(text);
  action->setObjectName(ObjectNameOf(id));
  // setCommandEnabled and setThemeIcons recognise the action by this id.
  action->setData(id);
  action->setStatusTip(tip);
  action->setToolTip(tip);
  connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
  if (separatorAfter) appMenu_->addSeparator();
}

void RibbonBar::addApplicationMenuSeparator() { appMenu_->addSeparator(); }

void RibbonBar::setRecentFiles(const QString& caption, int firstId, const RecentFiles& recent) {
  // Ids follow position: the entry at index i gets firstId + i. They hold only for the list as
  // passed, so the menu has to be filled again when the list changes order.
  QStringList paths;
  QList<bool> pinned;
  for (const std::wstring& path : recent.Paths()) {
    paths << QString::fromStdWString(path);
    pinned << recent.IsPinned(path);
  }
  // The submenu is created on the first call and keeps that call's caption; later calls only
  // replace its entries.
  if (recentMenu_ == nullptr) {
    recentMenu_ = appMenu_->addMenu(caption);
    recentMenu_->setObjectName(QStringLiteral("recentDocuments"));
  }
  recentMenu_->clear();
  // The list's width; a row's margins, and the space its button leaves either side of the text.
  constexpr int kListWidth = 300, kMargin = 2, kPadding = 6;
  for (int i = 0; i < paths.size(); ++i) {
    const int id = firstId + i;
    // A widget action, because the row holds two controls: one opens the document, the other pins
    // it.
    auto* action = new QWidgetAction(recentMenu_);
    action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(paths[i]));
    action->setObjectName(ObjectNameOf(id));
    connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });

    auto* row = new QWidget(recentMenu_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kMargin, 0, kMargin, 0);
    layout->setSpacing(2);
    // A flat button reads as a menu entry: left-aligned, highlighted under the pointer.
    auto* open = new QPushButton(row);
    open->setObjectName(QStringLiteral("recentOpen_%1").arg(id));
    open->setFlat(true);
    open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    open->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 3px %1px; border: none; }"
                                       "QPushButton:hover { background: palette(highlight);"
                                       " color: palette(highlighted-text); }")
                            .arg(kPadding));
    open->setToolTip(paths[i]);
    auto* pin = new QToolButton(row);
    pin->setObjectName(QStringLiteral("recentPin_%1").arg(id));
    pin->setAutoRaise(true);
    pin->setCheckable(true);
    pin->setChecked(pinned[i]);
    pin->setToolTip(QStringLiteral("Keep this document in the list"));
    // Without a theme icon the button shows a word, which makes it wider; its size is therefore
    // measured only after this choice.
    if (const QIcon icon = ThemeIcon(QStringLiteral("view-pin-symbolic")); !icon.isNull())
      pin->setIcon(icon);
    else
      pin->setText(QStringLiteral("Pin"));
    layout->addWidget(open);
    layout->addWidget(pin);
    row->setFixedWidth(kListWidth);
    // Long paths lose their middle, as the list keeps its width; the tooltip holds the whole path.
    const QString number = QStringLiteral("&%1 ").arg(i + 1);
    const QFontMetrics metrics(open->font());
    // What is left for the path after margins, spacing, pin, padding and number. With a pin 24
    // wide and a number 12 wide: 300 - 4 - 2 - 24 - 12 - 12 = 246. The number is measured without
    // its ampersand, which is not drawn.
    const int room = kListWidth - 2 * kMargin - layout->spacing() - pin->sizeHint().width() - 2 * kPadding -
                     metrics.horizontalAdvance(QStringLiteral("%1 ").arg(i + 1));
    open->setText(number + metrics.elidedText(paths[i], Qt::ElideMiddle, std::max(room, 0)));
    // A click on a widget inside a menu does not close the menu, so it is closed first. Triggering
    // the action then sends the command along the same path as choosing the entry itself.
    connect(open, &QPushButton::clicked, this, [this, action] {
      appMenu_->close();
      action->trigger();
    });
    // Connected after setChecked above, so filling the list does not report the pins as toggled.
    connect(pin, &QToolButton::toggled, this, [this, id](bool on) { emit recentPinToggled(id, on); });
    action->setDefaultWidget(row);
    recentMenu_->addAction(action);
  }
  recentMenu_->setEnabled(!paths.isEmpty());
}

QToolButton* RibbonBar::addQuickAccessButton(int id, const QString& text, const QString& tip) {
  auto* button = new QToolButton(tabs_->parentWidget());
  button->setText(text);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The letter is the fallback; a theme icon found below replaces it and is marked, so that
  // changeEvent does not draw over it.
  button->setIcon(LetterIcon(text, 16, palette().color(QPalette::Highlight)));
  if (themeIconName_)
    if (const QIcon icon = ThemeIcon(themeIconName_(id)); !icon.isNull()) {
      button->setIcon(icon);
      button->setProperty("themedIcon", true);
    }
  SetTip(button, tip);
  // If the ribbon already has an element for this command, that one stays registered, and the
  // button takes a name of its own and copies the enabled state. Otherwise the button itself
  // becomes the registered element.
  if (elements_.contains(id)) {
    button->setObjectName(QStringLiteral("quickAccess_%1").arg(id));
    button->setEnabled(elements_.value(id)->isEnabled());
  } else {
    registerElement(id, button);
  }
  connect(button, &QToolButton::clicked, this, [this, id] { emit commandTriggered(id); });
  // Inserted before the menu button, or before the tabs while there is none, so the buttons stand
  // in the order they were added.
  tabRow_->insertWidget(tabRow_->indexOf(quickAccessMenuButton_ != nullptr ? static_cast<QWidget*>(quickAccessMenuButton_) : tabs_), button);
  quickAccess_.append({id, button});
  return button;
}

void RibbonBar::removeQuickAccessButtons() {
  for (const auto& [id, button] : quickAccess_) {
    // Only a button that is itself the registered element is taken out, before it is deleted, so
    // elements_ keeps no dead pointer. A ribbon element with the same id stays.
    if (elements_.value(id) == button) elements_.remove(id);
    delete button;
  }
  quickAccess_.clear();
}

QList<int> RibbonBar::quickAccessCommands() const {
  QList<int> ids;
  for (const auto& entry : quickAccess_) ids << entry.first;
  return ids;
}

QToolButton* RibbonBar::quickAccessButton(int id) const {
  for (const auto& [command, button] : quickAccess_)
    if (command == id) return button;
  return nullptr;
}

void RibbonBar::setQuickAccessMenu(const QList<int>& ids, const QStringList& names) {
  // The button and its menu are made once; later calls rebuild just the entries.
  if (quickAccessMenuButton_ == nullptr) {
    quickAccessMenuButton_ = new QToolButton(tabs_->parentWidget());
    quickAccessMenuButton_->setObjectName(QStringLiteral("quickAccessMenuButton"));
    quickAccessMenuButton_->setToolTip(tr("Customize Quick Access Toolbar"));
    quickAccessMenuButton_->setAutoRaise(true);
    quickAccessMenuButton_->setArrowType(Qt::DownArrow);
    quickAccessMenuButton_->setPopupMode(QToolButton::InstantPopup);
    quickAccessMenu_ = new QMenu(quickAccessMenuButton_);
    quickAccessMenu_->setObjectName(QStringLiteral("quickAccessMenu"));
    quickAccessMenuButton_->setMenu(quickAccessMenu_);
    // Directly before the tabs, and so after the quick access buttons already there.
    tabRow_->insertWidget(tabRow_->indexOf(tabs_), quickAccessMenuButton_);
    // The ticks follow the toolbar as it is when the menu opens.
    connect(quickAccessMenu_, &QMenu::aboutToShow, this, [this] {
      for (QAction* action : quickAccessMenu_->actions())
        if (action->isCheckable()) action->setChecked(quickAccessButton(action->data().toInt()) != nullptr);
    });
  }
  quickAccessMenu_->clear();
  // Stops at the shorter list: three ids with two names give two entries.
  for (int i = 0; i < ids.size() && i < names.size(); ++i) {
    const int id = ids[i];
    QAction* action = quickAccessMenu_->addAction(names[i]);
    action->setObjectName(QStringLiteral("quickAccessOffer_%1").arg(id));
    action->setData(id);
    action->setCheckable(true);
    action->setChecked(quickAccessButton(id) != nullptr);
    // Only asks for the change. The toolbar is not touched here, and the tick is set again from
    // its real content the next time the menu opens.
    connect(action, &QAction::triggered, this, [this, id](bool on) { emit quickAccessToggled(id, on); });
  }
  quickAccessMenu_->addSeparator();
  QAction* more = quickAccessMenu_->addAction(tr("&More Commands..."));
  more->setObjectName(QStringLiteral("customizeQuickAccess"));
  // The number tells the receiver which entry was chosen: 0 for the toolbar, 1 for the ribbon.
  connect(more, &QAction::triggered, this, [this] { emit customizeRequested(0); });
  QAction* ribbon = quickAccessMenu_->addAction(tr("Customize the &Ribbon..."));
  ribbon->setObjectName(QStringLiteral("customizeRibbon"));
  connect(ribbon, &QAction::triggered, this, [this] { emit customizeRequested(1); });
}

void RibbonBar::setCategoryVisible(int index, bool visible) {
  if (index < 0 || index >= tabs_->count()) return;
  tabs_->setTabVisible(index, visible);
  // The shown page moves to a visible category.
  if (!visible && tabs_->currentIndex() == index)
    for (int i = 0; i < tabs_->count(); ++i)
      if (tabs_->isTabVisible(i)) {
        // The page follows through the currentChanged connection.
        tabs_->setCurrentIndex(i);
        break;
      }
}

bool RibbonBar::isCategoryVisible(int index) const {
  return index >= 0 && index < tabs_->count() && tabs_->isTabVisible(index);
}

QToolButton* RibbonBar::addTabRowButton(int id, const QString& text, const QString& tooltip, QMenu* menu) {
  auto* button = new QToolButton(tabs_->parentWidget());
  button->setText(text);
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  // A button with a menu is not registered and its id goes unused, so setCommandEnabled does not
  // reach it. Its object name comes from the text: "&Style" gives "menu_style". The button does
  // not take ownership of the menu.
  if (menu != nullptr) {
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setObjectName(QStringLiteral("menu_%1").arg(text.toLower().remove(QLatin1Char('&'))));
  } else {
    registerElement(id, button);
    connect(button, &QToolButton::clicked, this, [this, id] { emit commandTriggered(id); });
  }
  tabRow_->addWidget(button);
  return button;
}

void RibbonBar::addCategory(const QString& name) {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("category_%1").arg(pages_->count()));
  panelsOfPage_ = new QHBoxLayout(page);
  panelsOfPage_->setContentsMargins(4, 3, 4, 3);
  panelsOfPage_->setSpacing(3);
  // Keeps the panels packed at the start; addPanel inserts each new one before this stretch.
  panelsOfPage_->addStretch(1);
  // The page must go in before the tab: the first tab added becomes current at once, and the
  // signal then switches to a page that has to exist.
  pages_->addWidget(page);
  tabs_->addTab(name);
  panelCaptions_.append(QStringList());
  // Closes the previous category's panel; addPanel has to follow before elements are added.
  columnsOfPanel_ = nullptr;
}

void RibbonBar::addPanel(const QString& caption, const QString& keyTip) {
  // Goes to the page added last, whichever tab is showing.
  auto* panel = new QFrame(pages_->widget(pages_->count() - 1));
  // setTouchSpacing finds the panels by this prefix.
  panel->setObjectName(QStringLiteral("panel_%1").arg(caption));
  panel->setProperty("keyTip", keyTip);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 2, 4, 1);
  layout->setSpacing(1);
  columnsOfPanel_ = new QHBoxLayout();
  columnsOfPanel_->setSpacing(2);
  layout->addLayout(columnsOfPanel_, 1);
  auto* label = new QLabel(caption, panel);
  label->setAlignment(Qt::AlignHCenter);
  // Disabled merely to draw the caption in the muted colour.
  label->setEnabled(false);
  layout->addWidget(label);
  panelsOfPage_->insertWidget(panelsOfPage_->count() - 1, panel);
  panelCaptions_.last().append(caption);
  // Forgets the previous panel's column and row, so the first small element opens a column in this
  // panel.
  column_ = nullptr;
  row_ = nullptr;
}

// Opens a horizontal strip that takes one slot of the small column. Until endRow, place puts
// elements into the strip without counting them, so several share that slot.
void RibbonBar::beginRow() {
  auto* holder = new QWidget();
  row_ = new QHBoxLayout(holder);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(2);
  QBoxLayout* column = smallColumn();
  column->addWidget(holder);
  ++smallInColumn_;
}

void RibbonBar::endRow() {
  // Keeps the row's elements together at its start.
  if (row_ != nullptr) row_->addStretch(1);
  row_ = nullptr;
}

// Gives the column with room for one more small element, starting a new one when it is full: seven
// small buttons stand as 3, 3 and 1. The caller raises smallInColumn_ after adding, as place and
// beginRow do.
QBoxLayout* RibbonBar::smallColumn() {
  if (column_ == nullptr || smallInColumn_ >= kSmallPerColumn) {
    column_ = new QVBoxLayout();
    column_->setSpacing(1);
    columnsOfPanel_->addLayout(column_);
    smallInColumn_ = 0;
  }
  return column_;
}

void RibbonBar::place(QWidget* widget, bool large) {
  // An open row takes the widget, large or not.
  if (row_ != nullptr) {
    row_->addWidget(widget);
  } else if (large) {
    // Ends the small column, so the next small element starts a new one after this widget instead
    // of joining the one before it.
    column_ = nullptr;
    columnsOfPanel_->addWidget(widget);
  } else {
    smallColumn()->addWidget(widget);
    ++smallInColumn_;
  }
}

void RibbonBar::registerElement(int id, QWidget* widget) {
  // Id 0 stands for no command: the widget stays unnamed and cannot be looked up.
  if (id == 0) return;
  widget->setObjectName(ObjectNameOf(id));
  widget->setProperty("commandId", id);
  // A second widget with the same id replaces the first, and state changes then reach the later
  // one.
  elements_.insert(id, widget);
}

QToolButton* RibbonBar::addButton(int id, const QString& text, bool large, const QString& tip) {
  auto* button = new QToolButton();
  button->setText(large ? TwoLines(text) : text);
  button->setAutoRaise(true);
  button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
  button->setIcon(LetterIcon(text, large ? 32 : 16, palette().color(QPalette::Highlight)));
  button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
  // A large button stretches to the panel's full height, a small one keeps its own.
  button->setSizePolicy(QSizePolicy::Fixed, large ? QSizePolicy::Expanding : QSizePolicy::Fixed);
  SetTip(button, tip);
  registerElement(id, button);
  connect(button, &QToolButton::clicked, this, [this, id] { emit commandTriggered(id); });
  place(button, large);
  return button;
}

QWidget* RibbonBar::addCheckBox(int id, const QString& text, const QString& tip) {
  auto* box = new QCheckBox(text);
  SetTip(box, tip);
  registerElement(id, box);
  // clicked comes from the user, whereas setChecked emits just toggled. Showing a command's state
  // through setCommandChecked therefore does not run the command again.
  connect(box, &QCheckBox::clicked, this, [this, id] { emit commandTriggered(id); });
  place(box, false);
  return box;
}

QWidget* RibbonBar::addRadioButton(int id, const QString& text, const QString& tip) {
  auto* radio = new QRadioButton(text);
  radio->setAutoExclusive(false);  // the command's state decides which is set
  SetTip(radio, tip);
  registerElement(id, radio);
  connect(radio, &QRadioButton::clicked, this, [this, id] { emit commandTriggered(id); });
  place(radio, false);
  return radio;
}

QWidget* RibbonBar::addLabel(const QString& text, const QString& tip) {
  auto* label = new QLabel(text);
  SetTip(label, tip);
  place(label, false);
  return label;
}

QWidget* RibbonBar::addEdit(int id, int width, const QString& name) {
  auto* edit = new QLineEdit();
  edit->setFixedWidth(width);
  edit->setAlignment(Qt::AlignRight);
  edit->setAccessibleName(name);
  // Wider than designed when the value shown needs it, so no digit is cut off.
  connect(edit, &QLineEdit::textChanged, edit, [edit, width](const QString& text) {
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    edit->setFixedWidth(std::max(width, edit->fontMetrics().horizontalAdvance(text) + 2 * frame + 8));
  });
  registerElement(id, edit);
  // Sent on Return and on losing focus, whether or not the text changed.
  connect(edit, &QLineEdit::editingFinished, this, [this, id, edit] { emit editCommitted(id, edit->text()); });
  place(edit, false);
  return edit;
}

QWidget* RibbonBar::addGallery(int id, const QString& text, const QStringList& itemLabels,
                               const QStringList& itemTips, int columns) {
  auto* gallery = new QFrame();
  gallery->setAccessibleName(text);
  auto* grid = new QGridLayout(gallery);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(1);
  auto* group = new QButtonGroup(gallery);
  group->setExclusive(true);
  for (int i = 0; i < itemLabels.size(); ++i) {
    auto* item = new QToolButton(gallery);
    item->setObjectName(QStringLiteral("command_%1_item_%2").arg(id).arg(i));
    item->setText(itemLabels[i]);
    item->setCheckable(true);
    item->setAutoRaise(true);
    item->setMinimumSize(44, 40);
    if (i < itemTips.size()) item->setToolTip(itemTips[i]);
    // The button's id in the group is its index, so the chosen item, the selection set and the
    // selection read all use the same numbers.
    group->addButton(item, i);
    // Fills row by row: item 5 with four columns lands in row 1, column 1. columns must be at
    // least 1, as it divides.
    grid->addWidget(item, i / columns, i % columns);
  }
  connect(group, &QButtonGroup::idClicked, this, [this, id](int index) { emit galleryItemChosen(id, index); });
  registerElement(id, gallery);
  galleries_.insert(id, group);
  // Placed as a large element, so it takes a column to itself.
  place(gallery, true);
  return gallery;
}

void RibbonBar::addSeparator() {
  auto* line = new QFrame();
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  // Small elements added next start a new column behind the line.
  column_ = nullptr;
  columnsOfPanel_->addWidget(line);
}

// One command may show in three places: its ribbon element, a quick access button and an entry of
// the application menu.
void RibbonBar::setCommandEnabled(int id, bool enabled) {
  if (QWidget* widget = element(id)) widget->setEnabled(enabled);
  if (QToolButton* button = quickAccessButton(id)) button->setEnabled(enabled);
  // Separators and the recent files submenu carry no id and read as 0, hence the test against 0.
  for (QAction* action : appMenu_->actions())
    if (action->data().toInt() == id && id != 0) action->setEnabled(enabled);
}

void RibbonBar::setCommandChecked(int id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(element(id))) {
    // setChecked has no effect on a button that is not checkable, so this comes first. Ids of
    // edits and galleries fail the cast and are ignored.
    button->setCheckable(true);
    button->setChecked(checked);
  }
}

void RibbonBar::setGallerySelection(int id, int index) {
  QButtonGroup* group = galleries_.value(id, nullptr);
  if (group == nullptr) return;
  if (QAbstractButton* item = group->button(index)) {
    item->setChecked(true);
  } else if (QAbstractButton* checked = group->checkedButton()) {
    // No item of the gallery stands for the value: none is shown selected.
    group->setExclusive(false);
    // An exclusive group does not let its checked button be cleared, so exclusivity is lifted for
    // this one call.
    checked->setChecked(false);
    group->setExclusive(true);
  }
}

int RibbonBar::gallerySelection(int id) const {
  const QButtonGroup* group = galleries_.value(id, nullptr);
  // -1 means either an unknown gallery or none of its items selected.
  return group == nullptr ? -1 : group->checkedId();
}

void RibbonBar::ColourApplicationButton() {
  // Derived from the ribbon's own palette and set on the button alone, so it does not bring the
  // ribbon another palette change.
  QPalette p = palette();
  p.setColor(QPalette::Button, p.color(QPalette::Highlight));
  p.setColor(QPalette::Window, p.color(QPalette::Highlight));
  p.setColor(QPalette::ButtonText, p.color(QPalette::HighlightedText));
  appButton_->setPalette(p);
}

void RibbonBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::PaletteChange || appButton_ == nullptr) return;
  ColourApplicationButton();
  const QColor accent = palette().color(QPalette::Highlight);
  // Drawn letters hold the old accent colour and are made anew at the button's icon size. Theme
  // icons and buttons without a picture are left alone. A large button's text has a line break by
  // now, but only its first letter matters.
  for (QWidget* widget : elements_)
    if (auto* button = qobject_cast<QToolButton*>(widget);
        button != nullptr && !button->icon().isNull() && !button->property("themedIcon").toBool())
      button->setIcon(LetterIcon(button->text(), button->iconSize().width(), accent));
}

void RibbonBar::setThemeIcons(const std::function<QString(int id)>& iconName) {
  // Kept for quick access buttons added later, which look up their icon themselves.
  themeIconName_ = iconName;
  for (QToolButton* button : findChildren<QToolButton*>()) {
    const QVariant id = button->property("commandId");
    // The id property comes from registerElement; buttons without it, such as gallery items, are
    // passed over.
    if (!id.isValid()) continue;
    const QIcon icon = ThemeIcon(iconName(id.toInt()));
    // When the theme has no such icon, the button keeps its present picture.
    if (icon.isNull()) continue;
    // A button that showed only its text (no picture) keeps the text beside the picture.
    if (button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonIconOnly)
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(icon);
    button->setProperty("themedIcon", true);
  }
  for (QAction* action : appMenu_->actions())
    if (action->data().isValid())
      if (const QIcon icon = ThemeIcon(iconName(action->data().toInt())); !icon.isNull()) action->setIcon(icon);
}

int RibbonBar::categoryCount() const { return tabs_->count(); }

// Strips the mnemonic mark, so "&Home" is returned as "Home".
QString RibbonBar::categoryName(int index) const { return tabs_->tabText(index).remove(QLatin1Char('&')); }

QString RibbonBar::activeCategoryName() const {
  // There is no current tab while no category has been added.
  return tabs_->currentIndex() < 0 ? QString() : categoryName(tabs_->currentIndex());
}

void RibbonBar::setActiveCategory(int index) { tabs_->setCurrentIndex(index); }

// Captions in the order added; an index out of range gives an empty list.
QStringList RibbonBar::panelCaptions(int category) const { return panelCaptions_.value(category); }

void RibbonBar::setTouchSpacing(bool touch) {
  const int spacing = touch ? 10 : 3;
  // This sets the gap between panels; the loop after it sets the gaps inside them.
  for (int i = 0; i < pages_->count(); ++i)
    if (QLayout* layout = pages_->widget(i)->layout()) layout->setSpacing(spacing);
  // Labels are frames too, so the name pattern is needed to pick out just the panels made by
  // addPanel.
  for (QFrame* panel : pages_->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^panel_"))))
    for (QLayout* columns : panel->findChildren<QLayout*>()) columns->setSpacing(touch ? 8 : 2);
}

}  // namespace ui
