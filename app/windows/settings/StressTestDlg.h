#pragma once
// The "Stress Testing" pop-up over StressTestModel. OK also ticks the ribbon's
// "Apply stress tests/Monte Carlo analysis" box through `stressTestsOn`.

#include <functional>

#include "app/dialogs/ProjectAccess.h"
#include "app/dialogs/StressTestModel.h"
#include "app/windows/settings/SettingsPopup.h"

class QCheckBox;
class QLineEdit;

class StressTestDlg : public SettingsPopup {
  Q_OBJECT
 public:
  StressTestDlg(ProjectAccess project, std::function<void(bool)> stressTestsOn, QWidget* parent = nullptr);

 protected:
  bool Store() override;

 private:
  bool ReadControls();
  void WriteControls();
  ProjectAccess project_;
  std::function<void(bool)> stressTestsOn_;
  StressTestModel model_;
  QLineEdit *iterations_, *confidence_, *priceProb_, *priceMax_, *inputProb_, *inputMax_, *startBarMax_;
  QCheckBox *prices_, *inputs_, *startBar_;
};
