/*
 * Moves metrics between an available and a selected list and lets the user order the selected
 * ones. A MetricPickerModel holds both lists; the list boxes only mirror it. Each operation
 * follows the same path: read the highlighted rows, change the model, rebuild both boxes with
 * Fill, then restore caret and highlight with Select. The order matters, because Fill clears the
 * rows the first step needs and the highlight the last one sets. PickMetrics runs the dialog and
 * returns the list after OK.
 */
#include "app/windows/settings/SelectMetricsDlg.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/windows/settings/DialogRows.h"
#include "app/windows/settings/MetricOptionsDlg.h"
#include "results/MetricTable.h"
#include "ui/ListBox.h"
#include "ui/ModalRun.h"
#include "ui/WideText.h"

namespace {

// Gives the highlighted rows in ascending order, whatever order the user clicked them in.
std::vector<int> SelectedRows(const ui::ListBox* list) {
  std::vector<int> rows;
  for (int r = 0; r < list->count(); ++r)
    if (list->item(r)->isSelected()) rows.push_back(r);
  return rows;
}

void FillList(ui::ListBox* list, const std::vector<std::int32_t>& ids) {
  // Must be read before clear(), which drops the current row. It is then clamped to the new size:
  // 7 in a list that now has 5 entries becomes 4, and -1 becomes 0. An empty list skips this,
  // since clamp needs an upper bound no lower than 0.
  const int current = list->currentRow();
  list->clear();
  for (std::int32_t id : ids) list->addItem(ui::Q(MetricName(id)));
  // A filled list has its caret on an entry, the first one at the start.
  if (list->count() > 0) list->setCurrentRow(std::clamp(current, 0, list->count() - 1), QItemSelectionModel::NoUpdate);
}

}  // namespace

SelectMetricsDlg::SelectMetricsDlg(std::vector<std::int32_t> list, ProjectAccess project, QWidget* parent)
    : QDialog(parent), model_(std::move(list)), project_(std::move(project)) {
  setObjectName(QStringLiteral("dialog_340"));
  setWindowTitle(QStringLiteral("Change Performance Metrics"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  available_ = new ui::ListBox(this);
  available_->setObjectName(QStringLiteral("list_1128"));
  selected_ = new ui::ListBox(this);
  selected_->setObjectName(QStringLiteral("list_1088"));
  grid->addWidget(new QLabel(QStringLiteral("Available Metrics"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Selected Metrics*"), this), 0, 2);
  grid->addWidget(available_, 1, 0);
  grid->addWidget(selected_, 1, 2);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  auto* add = IdButton(this, 1015, QStringLiteral("Add -->"));
  auto* remove = IdButton(this, 1129, QStringLiteral("<-- Remove"));
  auto* up = IdButton(this, 1241, QStringLiteral("Move Up"));
  auto* down = IdButton(this, 1161, QStringLiteral("Move Dn"));
  auto* options = IdButton(this, 1359, QStringLiteral("Options..."),
                           QStringLiteral("Define the ideal trades used in calculating the Ideal Matches metric"));
  for (QPushButton* b : {add, remove, up, down, options}) middle->addWidget(b);
  middle->addStretch();
  grid->addLayout(middle, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("* At least one metric required"), this), 2, 2);
  layout->addLayout(grid);
  layout->addLayout(HelpOkCancelRow(this, 1131, QStringLiteral("Open Change Performance Metrics help topic"),
                                    L"Settings_weights.htm"));
  connect(add, &QPushButton::clicked, this, &SelectMetricsDlg::AddMetrics);
  connect(remove, &QPushButton::clicked, this, &SelectMetricsDlg::RemoveMetrics);
  connect(up, &QPushButton::clicked, this, &SelectMetricsDlg::MoveUp);
  connect(down, &QPushButton::clicked, this, &SelectMetricsDlg::MoveDown);
  connect(options, &QPushButton::clicked, this, &SelectMetricsDlg::OpenOptions);
  Fill();
}

void SelectMetricsDlg::Fill() {
  FillList(available_, model_.Available());
  FillList(selected_, model_.Selected());
}

// Places the caret with NoUpdate so that moving it doesn't highlight its row; the highlight comes
// from places alone. Rows outside the list are skipped, and a current of -1 leaves the caret where
// Fill put it.
void SelectMetricsDlg::Select(ui::ListBox* list, int current, const std::vector<int>& places) {
  list->clearSelection();
  if (current >= 0 && current < list->count()) list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
  for (int p : places)
    if (p >= 0 && p < list->count()) list->item(p)->setSelected(true);
}

void SelectMetricsDlg::AddMetrics() {
  const auto chosen = SelectedRows(available_);
  if (chosen.empty()) return;
  // Passes -1 when nothing is selected yet, so the model isn't given a caret row for an empty
  // list.
  const int selectedCurrent = model_.Selected().empty() ? -1 : selected_->currentRow();
  const MetricPickerModel::Selection next = model_.Add(chosen, selectedCurrent);
  Fill();
  // The highlight returns to the available list, where the user was working; the selected list is
  // left without one.
  Select(available_, next.current, next.selected);
}

void SelectMetricsDlg::RemoveMetrics() {
  const auto chosen = SelectedRows(selected_);
  if (chosen.empty()) return;
  const MetricPickerModel::Selection next = model_.Remove(chosen);
  Fill();
  Select(selected_, next.current, next.selected);
}

void SelectMetricsDlg::MoveUp() {
  const auto chosen = SelectedRows(selected_);
  if (chosen.empty()) return;
  const auto places = model_.MoveUp(chosen);
  Fill();
  // The caret goes to the first moved row, and in MoveDown to the last, so it leads in the
  // direction of travel. If the rows land on 3 and 4, it is on 3 here and on 4 there.
  Select(selected_, places.empty() ? -1 : places.front(), places);
}

void SelectMetricsDlg::MoveDown() {
  const auto chosen = SelectedRows(selected_);
  if (chosen.empty()) return;
  const auto places = model_.MoveDown(chosen);
  Fill();
  Select(selected_, places.empty() ? -1 : places.back(), places);
}

// Does nothing without project settings. The project is told of changed ideal trades as soon as
// the options dialog is accepted, so a later Cancel in this picker doesn't hold that back.
void SelectMetricsDlg::OpenOptions() {
  if (project_.settings == nullptr) return;
  MetricOptionsDlg options(*project_.settings, project_.markModified, this);
  if (ui::RunModal(options) == QDialog::Accepted && options.Changed() && project_.idealTradesChanged)
    project_.idealTradesChanged();
}

void SelectMetricsDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("menu_358"));
  const std::pair<int, const char*> items[] = {
      {32820, "Add Metric(s)"}, {32821, "Remove Metric(s)"}, {32822, "Move Up"}, {32823, "Move Down"}};
  for (const auto& [id, text] : items) menu.addAction(QLatin1String(text))->setObjectName(QStringLiteral("menu_%1").arg(id));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == nullptr) return;
  // Recovers the command from the object name: mid(5) strips "menu_", so "menu_32821" gives 32821.
  // The final else below can only be 32823, the one remaining item.
  const int id = chosen->objectName().mid(5).toInt();
  if (id == 32820) AddMetrics();
  else if (id == 32821) RemoveMetrics();
  else if (id == 32822) MoveUp();
  else MoveDown();
}

// Works on a copy of the given list, so the caller's stays unchanged. Cancel gives nullopt, which
// the caller can tell apart from a returned list.
std::optional<std::vector<std::int32_t>> PickMetrics(const std::vector<std::int32_t>& from, const ProjectAccess& project,
                                                     QWidget* parent) {
  SelectMetricsDlg picker(from, project, parent);
  if (ui::RunModal(picker) != QDialog::Accepted) return std::nullopt;
  return picker.Selected();
}
