#pragma once
// "Build Objective", "Build Condition" and the "Top Strategies" Condition
// dialog (modal) over ObjectiveEntry / ConditionEntry. The metric comes from
// the project's metric list; "Change List of Metrics..." changes that list in
// the project at once (it stays after Cancel).

#include <QDialog>
#include <array>

#include "app/dialogs/MetricEntryModel.h"
#include "app/dialogs/ProjectAccess.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

class MetricEntryDlg : public QDialog {
  Q_OBJECT
 public:
  enum Kind { kObjective, kBuildCondition, kTopCondition };

  MetricEntryDlg(Kind kind, ProjectAccess project, QWidget* parent = nullptr);
  void SetObjective(const ObjectiveEntry& entry);
  void SetCondition(const ConditionEntry& entry);
  const ObjectiveEntry& Objective() const { return objective_; }
  const ConditionEntry& Condition() const { return condition_; }

  void accept() override;
  void ChangeMetricList();

 private:
  void FillMetrics(int place);
  void ShowFields();

  Kind kind_;
  ProjectAccess project_;
  ObjectiveEntry objective_;
  ConditionEntry condition_;
  QComboBox* metric_;
  QButtonGroup* kind_group_ = nullptr;
  QButtonGroup* operators_ = nullptr;
  QButtonGroup* segments_ = nullptr;
  QLineEdit* weight_ = nullptr;
  std::array<QLineEdit*, 5> values_{};
};
