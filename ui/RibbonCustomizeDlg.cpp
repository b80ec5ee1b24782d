/*
 * Builds the two-page options dialog around its own copy of the customization. A row chosen in the
 * list at the left turns the page; ticking a tab, or Add and Remove, edits that copy at once, and
 * the toolbar list is then redrawn from it. The edits stay inside the dialog until the caller
 * reads Customization(), which makes sense only after the dialog was accepted, because Cancel does
 * not undo them in the copy.
 */
#include "ui/RibbonCustomizeDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/UserPrompts.h"
#include "ui/WideText.h"

namespace {

constexpr int kNavigationWidth = 150;

// The text is for display only; the command id travels in Qt::UserRole, where AddChosen reads it
// back. Clearing the list also drops its current item.
void FillCommands(const CommandCatalogue& commands, QListWidget* list, CommandGroup group) {
  list->clear();
  for (int id : CommandsOf(commands, group)) {
    auto* item = new QListWidgetItem(ui::Q(commands.name(id)), list);
    item->setData(Qt::UserRole, id);
  }
}

}  // namespace

// The catalogue is held by reference and must outlive the dialog, while the customization is
// copied, so the caller's object is untouched by edits made here.
RibbonCustomizeDlg::RibbonCustomizeDlg(const CommandCatalogue& commands, const RibbonCustomization& customization,
                                       const QStringList& categories, int page, QWidget* parent)
    : QDialog(parent), commands_(commands), customization_(customization) {
  setObjectName(QStringLiteral("ribbonCustomize"));
  setWindowTitle(QStringLiteral("Options"));
  setSizeGripEnabled(true);

  pages_ = new QListWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  pages_->setFixedWidth(kNavigationWidth);
  // The order of these rows must match the order in which the pages are added to stack_, since the
  // row number is used directly as the page index.
  pages_->addItems({QStringLiteral("Customize Ribbon"), QStringLiteral("Quick Access Toolbar")});
  stack_ = new QStackedWidget(this);

  // The ribbon page: the commands, and the tabs to show.
  auto* ribbonPage = new QWidget(stack_);
  auto* ribbonLayout = new QHBoxLayout(ribbonPage);
  // The call creates the list and stores it in ribbonCommands_ through the reference parameter.
  ribbonLayout->addWidget(MakeCommandChooser(ribbonPage, QStringLiteral("ribbon"), ribbonCommands_), 1);
  auto* tabsColumn = new QVBoxLayout;
  tabsColumn->addWidget(new QLabel(QStringLiteral("Customize the Ribbon:"), ribbonPage));
  categories_ = new QListWidget(ribbonPage);
  categories_->setObjectName(QStringLiteral("categories"));
  for (int i = 0; i < categories.size(); ++i) {
    auto* item = new QListWidgetItem(categories[i], categories_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The state is set before itemChanged is connected below, so filling the list does not count
    // as an edit by the user.
    item->setCheckState(customization_.IsCategoryHidden(i) ? Qt::Unchecked : Qt::Checked);
  }
  connect(categories_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // A row number doubles as the category's index, so this list must stay unsorted and complete.
    // Unticking the third tab, for example, calls SetCategoryHidden(2, true).
    customization_.SetCategoryHidden(categories_->row(item), item->checkState() != Qt::Checked);
  });
  tabsColumn->addWidget(categories_);
  ribbonLayout->addLayout(tabsColumn, 1);
  stack_->addWidget(ribbonPage);

  // The toolbar page: the commands, Add and Remove, and the toolbar's commands.
  auto* toolbarPage = new QWidget(stack_);
  auto* toolbarLayout = new QHBoxLayout(toolbarPage);
  toolbarLayout->addWidget(MakeCommandChooser(toolbarPage, QStringLiteral("toolbar"), toolbarCommands_), 1);
  auto* buttons = new QVBoxLayout;
  auto* add = new QPushButton(QStringLiteral("&Add >>"), toolbarPage);
  add->setObjectName(QStringLiteral("add"));
  auto* remove = new QPushButton(QStringLiteral("<< &Remove"), toolbarPage);
  remove->setObjectName(QStringLiteral("remove"));
  connect(add, &QPushButton::clicked, this, &RibbonCustomizeDlg::AddChosen);
  connect(remove, &QPushButton::clicked, this, &RibbonCustomizeDlg::RemoveChosen);
  buttons->addStretch();
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  toolbarLayout->addLayout(buttons);
  quickAccess_ = new QListWidget(toolbarPage);
  quickAccess_->setObjectName(QStringLiteral("quickAccess"));
  toolbarLayout->addWidget(quickAccess_, 1);
  stack_->addWidget(toolbarPage);
  // This needs quickAccess_ to exist already, as it clears and refills that list.
  ShowQuickAccess();

  connect(pages_, &QListWidget::currentRowChanged, stack_, &QStackedWidget::setCurrentIndex);
  // The connection above has to be in place first, or opening with page 1 would select the row
  // without turning the page. A value other than 1 opens the ribbon page.
  pages_->setCurrentRow(page == 1 ? 1 : 0);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* body = new QHBoxLayout;
  body->addWidget(pages_);
  body->addWidget(stack_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(box);
}

// Both pages use this to build a group box above a command list. The new list is returned through
// `list`, and `page` is the prefix that keeps object names apart: "toolbar" gives
// "toolbarCommandGroups" and "toolbarCommands".
QWidget* RibbonCustomizeDlg::MakeCommandChooser(QWidget* parent, const QString& page, QListWidget*& list) {
  auto* chooser = new QWidget(parent);
  auto* layout = new QVBoxLayout(chooser);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Choose commands from:"), chooser));
  auto* groups = new QComboBox(chooser);
  groups->setObjectName(page + QStringLiteral("CommandGroups"));
  // The entries must follow the numbering of CommandGroup, because the chosen index is cast
  // straight to that type.
  for (const wchar_t* name : kCommandGroupNames) groups->addItem(ui::Q(name));
  layout->addWidget(groups);
  list = new QListWidget(chooser);
  list->setObjectName(page + QStringLiteral("Commands"));
  layout->addWidget(list, 1);
  // The lambda keeps this pointer by value, so each chooser refills its own list. With `chooser`
  // as its context the connection ends when the chooser is destroyed.
  QListWidget* shown = list;
  connect(groups, &QComboBox::currentIndexChanged, chooser,
          [this, shown](int index) { FillCommands(commands_, shown, static_cast<CommandGroup>(index)); });
  // The combo box took its first entry while it was being filled, before the connection existed,
  // so the opening list has to be filled by a direct call.
  FillCommands(commands_, list, CommandGroup::kPopular);
  return chooser;
}

// Rebuilds the whole list in toolbar order from the customization, which stays the only record of
// the toolbar's contents. The current item is lost in the rebuild.
void RibbonCustomizeDlg::ShowQuickAccess() {
  quickAccess_->clear();
  for (int id : customization_.quickAccess) {
    auto* item = new QListWidgetItem(ui::Q(commands_.name(id)), quickAccess_);
    item->setData(Qt::UserRole, id);
  }
}

int RibbonCustomizeDlg::Page() const { return stack_->currentIndex(); }

// Without a current item nothing happens, and the list is redrawn only when AddQuickAccess answers
// true.
void RibbonCustomizeDlg::AddChosen() {
  const QListWidgetItem* item = toolbarCommands_->currentItem();
  if (item != nullptr && customization_.AddQuickAccess(commands_, item->data(Qt::UserRole).toInt())) ShowQuickAccess();
}

void RibbonCustomizeDlg::RemoveChosen() {
  const QListWidgetItem* item = quickAccess_->currentItem();
  if (item != nullptr && customization_.RemoveQuickAccess(item->data(Qt::UserRole).toInt())) ShowQuickAccess();
}

// Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it here makes F1
// arrive as an ordinary key press, which keyPressEvent then handles. The type is tested before the
// cast because only key events may be read as QKeyEvent.
bool RibbonCustomizeDlg::event(QEvent* event) {
  // F1 is the dialog's own, not the main window's Help.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    event->accept();
    return true;
  }
  return QDialog::event(event);
}

void RibbonCustomizeDlg::keyPressEvent(QKeyEvent* event) {
  // F1 on either page opens the dialog's help topic.
  if (event->key() == Qt::Key_F1) {
    platform::OpenHelpTopic(L"hid_tools_options.htm");
    return;
  }
  // Other keys must reach QDialog, which closes on Escape and presses the default button on Enter.
  QDialog::keyPressEvent(event);
}
