/*
 * Declares a pop-up that edits ranges in its own model and applies them to the project in Store.
 */
#pragma once
// The "Parameter Ranges" pop-up over ParamRangesModel.

#include <array>

#include "app/dialogs/ParamRangesModel.h"
#include "app/dialogs/ProjectAccess.h"
#include "app/windows/settings/SettingsPopup.h"

class QLineEdit;

class ParamRangesDlg : public SettingsPopup {
  Q_OBJECT
 public:
  ParamRangesDlg(ProjectAccess project, QWidget* parent = nullptr);

 protected:
  bool Store() override;

 private:
  void WriteControls();
  ProjectAccess project_;
  ParamRangesModel model_;
  // Both arrays are indexed by model row, then 0 for minimum and 1 for maximum.
  std::array<std::array<QLineEdit*, 2>, ParamRangesModel::kRealRows> reals_{};
  std::array<std::array<QLineEdit*, 2>, ParamRangesModel::kIntRows> ints_{};
  QLineEdit* probability_ = nullptr;
};
