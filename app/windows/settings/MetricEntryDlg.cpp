/*
 * Edits one objective or one condition on a metric from the project's list. The Kind given to the
 * constructor decides which controls exist, and the pointers for the others stay null, so the
 * methods branch on kind_ before using them. An entry comes in through SetObjective or
 * SetCondition and is shown by ShowFields. Radio clicks go into the entry at once, while numbers
 * are taken in accept, after which the caller reads Objective or Condition.
 */
#include "app/windows/settings/MetricEntryDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/MetricPickerModel.h"
#include "app/windows/settings/DialogRows.h"
#include "app/windows/settings/SelectMetricsDlg.h"
#include "platform/UserPrompts.h"
#include "results/MetricTable.h"
#include "ui/WideText.h"

namespace {

// id only names the widget, while index is the value the entry stores. Maximize has id 1024 and
// index 1, so a click on it sets objective_.kind to 1.
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, int index, const char* text) {
  auto* radio = new QRadioButton(QLatin1String(text), parent);
  radio->setObjectName(QStringLiteral("radio_%1").arg(id));
  group->addButton(radio, index);
  return radio;
}

QLineEdit* ValueEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QStringLiteral("edit_%1").arg(id));
  edit->setMaximumWidth(90);
  return edit;
}

// Changes the display without touching the entry: setChecked does not emit idClicked, so an index
// without a button stays in the entry until the user clicks one.
void Check(QButtonGroup* group, int index) {
  if (QAbstractButton* button = group->button(index)) {
    button->setChecked(true);
    return;
  }
  // No button stands for the index (a Target objective): none is shown set.
  group->setExclusive(false);
  // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
  // this loop and restored after it.
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

}  // namespace

MetricEntryDlg::MetricEntryDlg(Kind kind, ProjectAccess project, QWidget* parent)
    : QDialog(parent), kind_(kind), project_(std::move(project)) {
  // Indexed by Kind, so the order must follow the enum: kObjective takes 351, kBuildCondition 353
  // and kTopCondition 352.
  const int templates[] = {351, 353, 352};
  setObjectName(QStringLiteral("dialog_%1").arg(templates[kind]));
  setWindowTitle(kind == kObjective        ? QStringLiteral("Build Objective")
                 : kind == kBuildCondition ? QStringLiteral("Build Condition")
                                           : QStringLiteral("\"Top Strategies\" Condition"));
  auto* layout = new QVBoxLayout(this);
  metric_ = new QComboBox(this);
  metric_->setObjectName(QStringLiteral("combo_1262"));
  auto* top = new QHBoxLayout;
  top->addWidget(metric_, 1);
  auto* change = IdButton(this, 1016, QStringLiteral("Change List of Metrics..."));
  top->addWidget(change);
  layout->addLayout(top);
  connect(change, &QPushButton::clicked, this, &MetricEntryDlg::ChangeMetricList);

  if (kind == kObjective) {
    kind_group_ = new QButtonGroup(this);
    auto* row = new QHBoxLayout;
    row->addWidget(Radio(this, kind_group_, 1022, 0, "Minimize"));
    row->addWidget(Radio(this, kind_group_, 1024, 1, "Maximize"));
    row->addWidget(new QLabel(QStringLiteral("with weight"), this));
    weight_ = ValueEdit(this, 1153);
    row->addWidget(weight_);
    layout->addLayout(row);
    connect(kind_group_, &QButtonGroup::idClicked, this, [this](int id) { objective_.kind = id; });
    // activated fires for a choice by the user, not for the setCurrentIndex call in FillMetrics.
    // ChooseMetric works on the entry itself, so the radios are redrawn from its kind afterwards.
    connect(metric_, &QComboBox::activated, this, [this](int place) {
      objective_.ChooseMetric(place, ProjectMetrics(project_));
      Check(kind_group_, objective_.kind);
    });
  } else {
    operators_ = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    const int valueIds[5] = {1154, 1155, 1156, 1157, 1158};
    // Five boxes serve four operators: operators 0 to 2 have the box of the same index beside
    // them, and Between (3) has boxes 3 and 4.
    for (int i = 0; i < 5; ++i) values_[i] = ValueEdit(this, valueIds[i]);
    grid->addWidget(Radio(this, operators_, 1250, 0, "Greater than/equal to"), 0, 0);
    grid->addWidget(values_[0], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(>=)"), this), 0, 2);
    grid->addWidget(Radio(this, operators_, 1024, 1, "Less than/equal to"), 1, 0);
    grid->addWidget(values_[1], 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(<=)"), this), 1, 2);
    grid->addWidget(Radio(this, operators_, 1025, 2, "Equal to"), 2, 0);
    grid->addWidget(values_[2], 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("(=)"), this), 2, 2);
    grid->addWidget(Radio(this, operators_, 1026, 3, "Between"), 3, 0);
    grid->addWidget(values_[3], 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("and"), this), 3, 2);
    grid->addWidget(values_[4], 3, 3);
    layout->addLayout(grid);
    connect(operators_, &QButtonGroup::idClicked, this, [this](int id) { condition_.op = id; });
    // Build conditions get no segment choice; segments_ then stays null, which ShowFields tests.
    if (kind == kTopCondition) {
      segments_ = new QButtonGroup(this);
      layout->addWidget(new QLabel(QStringLiteral("Evaluate condition on:"), this));
      layout->addWidget(Radio(this, segments_, 1159, 0, "Training segment"));
      layout->addWidget(Radio(this, segments_, 1028, 1, "Test segment"));
      layout->addWidget(Radio(this, segments_, 1328, 2, "Validation segment"));
      layout->addWidget(Radio(this, segments_, 1160, 3, "All segments (training, test, and validation combined)"));
      connect(segments_, &QButtonGroup::idClicked, this, [this](int id) { condition_.segment = id; });
    }
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  // Without this, moving the focus to Cancel would make it the button that Enter presses.
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &MetricEntryDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &MetricEntryDlg::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Shows the default entry, so a dialog for a new entry can run without a call to SetObjective or
  // SetCondition.
  ShowFields();
}

void MetricEntryDlg::SetObjective(const ObjectiveEntry& entry) {
  objective_ = entry;
  ShowFields();
}

void MetricEntryDlg::SetCondition(const ConditionEntry& entry) {
  condition_ = entry;
  ShowFields();
}

// Falls back to the first metric when place is outside the list, and to -1 when the list is empty:
// with 4 metrics, place 6 selects row 0. The entry's own place is not changed here.
void MetricEntryDlg::FillMetrics(int place) {
  metric_->clear();
  for (std::int32_t id : ProjectMetrics(project_)) metric_->addItem(ui::Q(MetricName(id)));
  metric_->setCurrentIndex(place >= 0 && place < metric_->count() ? place : (metric_->count() > 0 ? 0 : -1));
}

void MetricEntryDlg::ShowFields() {
  if (kind_ == kObjective) {
    FillMetrics(objective_.place);
    Check(kind_group_, objective_.kind);
    weight_->setText(QString::fromStdWString(ShortestRealText(objective_.weight)));
  } else {
    FillMetrics(condition_.place);
    Check(operators_, condition_.op);
    for (int i = 0; i < 5; ++i) values_[i]->setText(QString::fromStdWString(ShortestRealText(condition_.values[i])));
    if (segments_ != nullptr) Check(segments_, condition_.segment);
  }
}

// A place is an index into the list and loses its meaning when the list changes. The metric's id
// is therefore looked up in the old list first: place 2 in {5, 8, 9} is metric 9, and that id is
// what PlaceAfterListChange searches with.
void MetricEntryDlg::ChangeMetricList() {
  const std::vector<std::int32_t> before = ProjectMetrics(project_);
  // The metric as last taken from the box: in the objective dialog the one last
  // picked, in the condition dialogs the one the dialog opened with.
  const int place = kind_ == kObjective ? objective_.place : condition_.place;
  const std::int32_t remembered = MetricAtPlace(before, place);
  const auto picked = PickMetrics(before, project_, this);
  if (!picked) return;
  StorePickedMetrics(*picked, project_);
  // The list is read again because StorePickedMetrics has just changed it.
  const int newPlace = PlaceAfterListChange(ProjectMetrics(project_), remembered);
  (kind_ == kObjective ? objective_.place : condition_.place) = newPlace;
  // Refills the metric box alone, so numbers already typed in the other boxes stay.
  FillMetrics(newPlace);
}

// Reads into a copy and assigns it once the numbers have passed, so a refusal leaves the entry as
// it was and the dialog open. The lambda returns true when it has refused a box.
void MetricEntryDlg::accept() {
  auto refused = [this](QLineEdit* edit, double& value) {
    const std::wstring prompt = CheckNumber(edit->text().toStdWString(), value);
    if (prompt.empty()) return false;
    platform::ShowMessageBox(windowTitle().toStdWString(), prompt, platform::kMbOk, platform::kMbIconExclamation);
    edit->setFocus();
    return true;
  };
  if (kind_ == kObjective) {
    ObjectiveEntry read = objective_;
    if (refused(weight_, read.weight)) return;
    read.place = metric_->currentIndex();
    objective_ = read;
  } else {
    ConditionEntry read = condition_;
    // The five boxes are checked whichever operator is chosen, and the first refusal ends the
    // loop.
    for (int i = 0; i < 5; ++i)
      if (refused(values_[i], read.values[i])) return;
    read.place = metric_->currentIndex();
    condition_ = read;
  }
  QDialog::accept();
}
