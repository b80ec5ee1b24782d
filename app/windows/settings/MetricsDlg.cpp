/*
 * Edits three lists of metric entries in model_ and writes them to the project's settings on OK. A
 * list number from 0 to 2 ties together a row of kLists, a box in lists_ and a list of the model.
 * Buttons pass their own list number to the operations, while shortcuts and the context menu pass
 * model_->activeList. Operations change the model first and then call Fill to redraw the box.
 * Metrics are stored by the entry dialog as places in the project's metric list and turned into
 * records here.
 */
#include "app/windows/settings/MetricsDlg.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/MetricEntryModel.h"
#include "app/dialogs/MetricPickerModel.h"
#include "app/windows/settings/DialogRows.h"
#include "app/windows/settings/MetricEntryDlg.h"
#include "files/MetricSettingsFile.h"
#include "ui/Icons.h"
#include "ui/ListBox.h"
#include "ui/ModalRun.h"
#include "ui/WideText.h"

namespace {

// kLists fills this by position, so the order of the fields must match the columns there.
struct ListIds {
  int list, add, edit, remove, cut, copy, paste;
  const char* title;
  const char* noun;  // as the tooltips name an entry of the list
};

// The rows must stay in the order of the model's list numbers, since the row index is passed on as
// the list number.
constexpr ListIds kLists[3] = {
    {1142, 1144, 1145, 1146, 1355, 1337, 1340, "Build Objectives", "build objective"},
    {1268, 1147, 1148, 1149, 1341, 1354, 1342, "Build Conditions", "build condition"},
    {1143, 1150, 1151, 1152, 1343, 1344, 1345, "Conditions for Selecting Top Strategies", "Top Strategies condition"},
};

// Puts the noun into the form: "Edit selected %1" with "build objective" gives "Edit selected
// build objective".
QString Tip(const char* form, const char* noun) { return QString::fromLatin1(form).arg(QLatin1String(noun)); }

QLabel* Note(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// model_ is built from project_, not from the moved parameter, so project_ must be declared before
// model_ in the class: members are initialized in order of declaration.
MetricsDlg::MetricsDlg(ProjectAccess project, QWidget* parent)
    : QDialog(parent), project_(std::move(project)), model_(std::make_unique<BuildMetricsModel>(*project_.settings)) {
  setObjectName(QStringLiteral("dialog_312"));
  setWindowTitle(QStringLiteral("Build Metrics"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Note("Build objectives and conditions are used in calculating the \"fitness\" for evolving strategies "
                         "during the build process. These metrics are always evaluated on the training segment.",
                         this));
  for (int l = 0; l < 3; ++l) {
    const ListIds& ids = kLists[l];
    if (l == 2)
      layout->addWidget(Note("The conditions for selecting the top strategies determine which strategies are copied to "
                             "the \"Top Strategies\" population. These metrics can be evaluated on any segment or all "
                             "segments combined.",
                             this));
    auto* group = new QGroupBox(QLatin1String(ids.title), this);
    auto* row = new QHBoxLayout(group);
    auto* list = new ui::ListBox(group);
    list->setObjectName(QStringLiteral("list_%1").arg(ids.list));
    list->setListNumber(l);
    // Hands out the address of a field inside *model_, so the model object must not be replaced
    // while the boxes use it. LoadSettings keeps to this by setting new lists in the same model.
    list->setLastUsedTarget(&model_->activeList);
    lists_[l] = list;
    row->addWidget(list, 1);
    auto* side = new QGridLayout;
    auto* add = IdButton(group, ids.add, QStringLiteral("Add..."), Tip("Create new %1 and add to list", ids.noun));
    auto* edit = IdButton(group, ids.edit, QStringLiteral("Edit..."), Tip("Edit selected %1", ids.noun));
    auto* remove = IdButton(group, ids.remove, QStringLiteral("Delete"), Tip("Delete selected %1(s)", ids.noun));
    auto* cut = IdButton(group, ids.cut, QString(), Tip("Remove selected %1(s) from list and copy to clipboard", ids.noun));
    auto* copy = IdButton(group, ids.copy, QString(), Tip("Copy selected %1(s) to clipboard", ids.noun));
    auto* paste = IdButton(group, ids.paste, QString(), Tip("Paste %1(s) from clipboard into list", ids.noun));
    // Prefers the icon of the theme and falls back to a standard one of the style, as these
    // buttons have no text.
    const auto picture = [this](const char* name, QStyle::StandardPixmap fallback) {
      const QIcon themed = ui::ThemeIcon(QLatin1String(name));
      return themed.isNull() ? style()->standardIcon(fallback) : themed;
    };
    cut->setIcon(picture("edit-cut", QStyle::SP_DialogDiscardButton));
    copy->setIcon(picture("edit-copy", QStyle::SP_FileDialogContentsView));
    paste->setIcon(picture("edit-paste", QStyle::SP_DialogApplyButton));
    side->addWidget(add, 0, 0, 1, 3);
    side->addWidget(edit, 1, 0, 1, 3);
    side->addWidget(remove, 2, 0, 1, 3);
    side->addWidget(cut, 3, 0);
    side->addWidget(copy, 3, 1);
    side->addWidget(paste, 3, 2);
    row->addLayout(side);
    layout->addWidget(group);
    // l is captured by value, so a button keeps its own list number after the loop has moved on.
    connect(add, &QPushButton::clicked, this, [this, l] { Add(l); });
    connect(edit, &QPushButton::clicked, this, [this, l] { Edit(l); });
    connect(remove, &QPushButton::clicked, this, [this, l] { Delete(l); });
    connect(cut, &QPushButton::clicked, this, [this, l] { Cut(l); });
    connect(copy, &QPushButton::clicked, this, [this, l] { Copy(l); });
    connect(paste, &QPushButton::clicked, this, [this, l] { Paste(l); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, l] { Edit(l); });
    // Selecting in a list makes it the one that shortcuts and the context menu work on.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, l] { model_->activeList = l; });
    Fill(l);
  }
  layout->addWidget(Note("Use the buttons adjacent to each list to add, modify, or remove entries from the list. Use Save "
                         "Settings and Load Settings to save all metric settings and to load previously saved settings.",
                         this));
  auto* files = new QHBoxLayout;
  auto* load = IdButton(this, 1346, QStringLiteral("Load Settings..."),
                        QStringLiteral("Load metric settings from a previously saved file"));
  auto* save = IdButton(this, 1347, QStringLiteral("Save Settings..."),
                        QStringLiteral("Save the current metric settings to a file"));
  files->addWidget(load);
  files->addWidget(save);
  files->addStretch();
  layout->addLayout(files);
  connect(load, &QPushButton::clicked, this, &MetricsDlg::LoadSettings);
  connect(save, &QPushButton::clicked, this, &MetricsDlg::SaveSettings);
  layout->addLayout(HelpOkCancelRow(this, 1009, QStringLiteral("Open Build Metrics help topic"), L"Settings_weights.htm"));

  const std::pair<QKeySequence, void (MetricsDlg::*)(int)> keys[] = {
      {QKeySequence::Cut, &MetricsDlg::Cut}, {QKeySequence::Copy, &MetricsDlg::Copy}, {QKeySequence::Paste, &MetricsDlg::Paste}};
  for (const auto& [key, operation] : keys) {
    auto* shortcut = new QShortcut(key, this);
    // Limits the keys to times when the focus is in this dialog or one of its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The list is looked up when the key is pressed, not now. op copies the method pointer,
    // because the array is gone by then.
    connect(shortcut, &QShortcut::activated, this, [this, op = operation] { (this->*op)(model_->activeList); });
  }
}

// Defined where BuildMetricsModel is a complete type, which unique_ptr needs to delete it.
MetricsDlg::~MetricsDlg() = default;

// Redraws one box from the model. Signals are blocked meanwhile, so that clearing it does not
// report a selection change and make this list the active one.
void MetricsDlg::Fill(int list) {
  ui::ListBox* box = lists_[list];
  box->blockSignals(true);
  box->clear();
  for (const std::wstring& line : model_->Lines(list)) box->addItem(ui::Q(line));
  // A refilled list has no selection and its caret on the first entry.
  if (box->count() > 0) box->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  box->blockSignals(false);
}

// Walks the rows from the top, so the result is in ascending order; it is empty when nothing is
// selected.
std::vector<int> MetricsDlg::SelectedRows(int list) const {
  std::vector<int> rows;
  for (int r = 0; r < lists_[list]->count(); ++r)
    if (lists_[list]->item(r)->isSelected()) rows.push_back(r);
  return rows;
}

// Gives the caret's row, 0 if a filled list has no caret, and -1 if the list is empty. With 3
// entries and currentRow() at -1, the result is 0.
int MetricsDlg::Current(int list) const {
  return model_->Count(list) == 0 ? -1 : std::max(lists_[list]->currentRow(), 0);
}

// Takes the caret's row and passes it to the model with the new record; for an empty list that is
// -1. Cancelling returns before the model is changed.
void MetricsDlg::Add(int list) {
  const int current = Current(list);
  if (list == BuildMetricsModel::kObjectives) {
    MetricEntryDlg dialog(MetricEntryDlg::kObjective, project_, this);
    if (ui::RunModal(dialog) != QDialog::Accepted) return;
    // ProjectMetrics is read after the dialog has closed, because the user can change the metric
    // list inside it and the entry's place refers to the new list.
    model_->AddObjective(current, dialog.Objective().Record(ProjectMetrics(project_)));
  } else {
    MetricEntryDlg dialog(list == BuildMetricsModel::kBuildConds ? MetricEntryDlg::kBuildCondition
                                                                  : MetricEntryDlg::kTopCondition,
                          project_, this);
    if (ui::RunModal(dialog) != QDialog::Accepted) return;
    model_->AddCondition(list, current,
                         dialog.Condition().Record(ProjectMetrics(project_), list == BuildMetricsModel::kTopConds));
  }
  Fill(list);
}

// Works on the entry at the caret, even when several are selected, and does nothing for an empty
// list.
void MetricsDlg::Edit(int list) {
  const int current = Current(list);
  if (current < 0) return;
  // This copy of the metric list turns the stored entry into a place for the dialog. Record below
  // reads the list afresh, since the dialog may have changed it.
  const std::vector<std::int32_t> metrics = ProjectMetrics(project_);
  if (list == BuildMetricsModel::kObjectives) {
    MetricEntryDlg dialog(MetricEntryDlg::kObjective, project_, this);
    dialog.SetObjective(ObjectiveEntry::From(model_->objectives[current], metrics));
    if (ui::RunModal(dialog) != QDialog::Accepted) return;
    model_->ReplaceObjective(current, dialog.Objective().Record(ProjectMetrics(project_)));
  } else {
    const bool top = list == BuildMetricsModel::kTopConds;
    MetricEntryDlg dialog(top ? MetricEntryDlg::kTopCondition : MetricEntryDlg::kBuildCondition, project_, this);
    const FilterRule& rule = top ? model_->topConds[current] : model_->buildConds[current];
    dialog.SetCondition(ConditionEntry::From(rule, metrics));
    if (ui::RunModal(dialog) != QDialog::Accepted) return;
    model_->ReplaceCondition(list, current, dialog.Condition().Record(ProjectMetrics(project_), top));
  }
  Fill(list);
}

// Fill drops the selection, so the entry the model names as next is selected again and Delete can
// be pressed repeatedly. A negative number means there is nothing to select.
void MetricsDlg::Delete(int list) {
  const int next = model_->Delete(list, SelectedRows(list));
  Fill(list);
  if (next >= 0) {
    lists_[list]->setCurrentRow(next, QItemSelectionModel::NoUpdate);
    // Signals are on again here, so this selection also makes the list the active one.
    lists_[list]->item(next)->setSelected(true);
  }
}

// Entries are deleted only if copying them succeeded; otherwise they stay in the list.
void MetricsDlg::Cut(int list) {
  if (CopyMetricEntries(*model_, list, SelectedRows(list))) Delete(list);
}

void MetricsDlg::Copy(int list) { CopyMetricEntries(*model_, list, SelectedRows(list)); }

// Passes the caret's row as the position, -1 for an empty list, and redraws only if the paste
// reports success.
void MetricsDlg::Paste(int list) {
  if (PasteMetricEntries(*model_, list, Current(list))) Fill(list);
}

// Without a result from LoadMetricSettings the lists stay as they are. Otherwise the three lists
// are replaced together, in the model and not yet in the project's settings.
void MetricsDlg::LoadSettings() {
  if (const auto lists = LoadMetricSettings()) {
    model_->SetLists(*lists);
    for (int l = 0; l < 3; ++l) Fill(l);
  }
}

// Takes the lists from the model, so edits not yet confirmed with OK are in the file too.
void MetricsDlg::SaveSettings() { SaveMetricSettings(model_->Lists()); }

// Runs the menu and calls the matching operation on the active list; the click position only
// places the menu. Dismissing it yields a null action and does nothing.
void MetricsDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("menu_427"));
  // A null text marks the separator. The part after a tab is shown as the key, while the keys
  // themselves are handled by the shortcuts set up in the constructor.
  const std::pair<int, const char*> items[] = {{32880, "&Add Item"}, {32881, "&Edit Item"}, {32882, "&Delete Item(s)"},
                                               {0, nullptr},         {57635, "Cu&t\tCtrl+X"}, {57634, "&Copy\tCtrl+C"},
                                               {57637, "&Paste\tCtrl+V"}};
  for (const auto& [id, text] : items) {
    if (text == nullptr) {
      menu.addSeparator();
      continue;
    }
    menu.addAction(QLatin1String(text))->setObjectName(QStringLiteral("menu_%1").arg(id));
  }
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == nullptr) return;
  const int list = model_->activeList;
  // The command number is read back from the object name: "menu_32880" without its first 5
  // characters gives 32880. A change to that prefix must be made here as well.
  switch (chosen->objectName().mid(5).toInt()) {
    case 32880: Add(list); break;
    case 32881: Edit(list); break;
    case 32882: Delete(list); break;
    case 57635: Cut(list); break;
    case 57634: Copy(list); break;
    case 57637: Paste(list); break;
    default: break;
  }
}

// Here the edited lists reach the project's settings. markModified may be empty, hence the test
// before the call.
void MetricsDlg::accept() {
  model_->Apply(*project_.settings);
  if (project_.markModified) project_.markModified();  // also when nothing changed
  QDialog::accept();
}
