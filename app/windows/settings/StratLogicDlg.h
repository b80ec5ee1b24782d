/*
 * Edits the project's trading-logic options in a pop-up whose controls are filled once, on
 * construction, and read back on OK.
 */
#pragma once
// The "Strategy Logic" pop-up over StrategyLogicModel.

#include "app/dialogs/ProjectAccess.h"
#include "app/dialogs/StrategyLogicModel.h"
#include "app/windows/settings/SettingsPopup.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimeEdit;

class StratLogicDlg : public SettingsPopup {
  Q_OBJECT
 public:
  StratLogicDlg(ProjectAccess project, QWidget* parent = nullptr);

 protected:
  bool Store() override;

 private:
  ProjectAccess project_;
  // A working copy: edits collect here and reach the project's settings only through Apply in
  // Store.
  StrategyLogicModel model_;
  QCheckBox *limitEntries_, *entryWindow_, *exitAtTime_, *waitForExit_, *stopsOnEntryBar_, *symmetry_, *nested_,
      *tryBarSizes_;
  QLineEdit *entriesPerDay_, *barFrom_, *barTo_, *barStep_;
  QTimeEdit *entryStart_, *entryEnd_, *exitTime_;
  QComboBox* exitDay_;
};
