/*
 * Edits the stress-test settings through a grid of number boxes, arrows and check boxes. model_
 * sits between the controls and the project: ReadControls fills it from the boxes, WriteControls
 * shows it again, and an arrow click does both around one step of the model. The project's
 * settings change only in Store, after a complete read.
 */
#include "app/windows/settings/StressTestDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/SettingsWrite.h"

StressTestDlg::StressTestDlg(ProjectAccess project, std::function<void(bool)> stressTestsOn, QWidget* parent)
    : SettingsPopup(403, QStringLiteral("Settings_StressTest.htm"), QStringLiteral("Open Stress Testing help topic"),
                    parent),
      project_(std::move(project)),
      stressTestsOn_(std::move(stressTestsOn)) {
  model_.Load(*project_.settings);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Stress Testing/Monte Carlo Analysis"), this);
  auto* grid = new QGridLayout(group);
  int row = 0;
  // Adds one labelled row and returns its box. `step` is the model method the arrows call: the up
  // arrow beside the iterations runs StepIterations(1), the down arrow StepIterations(-1).
  auto addEdit = [&](const char* label, int editId, int spinId, void (StressTestModel::*step)(int)) {
    QLineEdit* edit = Edit(editId);
    grid->addWidget(new QLabel(QLatin1String(label), group), row, 0);
    grid->addWidget(edit, row, 1);
    if (spinId != 0)
      grid->addWidget(MakeArrows(group, spinId, [this, step](int d) {
                        // Reading first makes the step start from what was typed, not from the
                        // last stored value. If a box is refused nothing is stepped, and the boxes
                        // are then redrawn from model_.
                        if (ReadControls()) (model_.*step)(d);
                        WriteControls();
                      }),
                      row, 2);
    ++row;
    return edit;
  };
  auto addCheck = [&](const char* label, int id) {
    QCheckBox* box = Check(id, QLatin1String(label));
    grid->addWidget(box, row++, 0, 1, 3);
    return box;
  };
  iterations_ = addEdit("Number of Monte Carlo Iterations:", 1180, 1170, &StressTestModel::StepIterations);
  confidence_ = addEdit("Confidence Level:", 1171, 1172, &StressTestModel::StepConfidence);
  prices_ = addCheck("Randomize Prices", 1173);
  priceProb_ = addEdit("Probability of Price Change:", 1251, 1174, &StressTestModel::StepPriceChangeProb);
  priceMax_ = addEdit("Max Price Change (% of ATR):", 1252, 1175, &StressTestModel::StepMaxPriceChange);
  inputs_ = addCheck("Randomize Strategy Inputs", 1176);
  inputProb_ = addEdit("Probability of Input Change:", 1253, 1177, &StressTestModel::StepInputChangeProb);
  inputMax_ = addEdit("Max Input Change (% of Range):", 1254, 1178, &StressTestModel::StepMaxInputChange);
  startBar_ = addCheck("Randomize Starting Bar", 1179);
  // A spin id of 0 leaves out the arrows, so the null step method is not called.
  startBarMax_ = addEdit("Max Change in Starting Bar:", 1255, 0, nullptr);
  layout->addWidget(group);
  AddButtonRow(layout, 1010);
  // Has to follow the rows above, because WriteControls goes through box pointers that are set
  // only there.
  WriteControls();
}

bool StressTestDlg::ReadControls() {
  model_.randomizePrices = prices_->isChecked() ? 1 : 0;
  model_.randomizeInputs = inputs_->isChecked() ? 1 : 0;
  model_.randomizeStartBar = startBar_->isChecked() ? 1 : 0;
  // The chain ends at the first refused box, after its prompt. The boxes behind it are not read,
  // and their model values stay as they were.
  return ReadInt(iterations_, model_.iterations) && ReadInt(confidence_, model_.confidence) &&
         ReadInt(priceProb_, model_.priceChangeProb) && ReadInt(priceMax_, model_.maxPriceChange) &&
         ReadInt(inputProb_, model_.inputChangeProb) && ReadInt(inputMax_, model_.maxInputChange) &&
         ReadInt(startBarMax_, model_.maxStartBarChange);
}

void StressTestDlg::WriteControls() {
  SetInt(iterations_, model_.iterations);
  SetInt(confidence_, model_.confidence);
  SetInt(priceProb_, model_.priceChangeProb);
  SetInt(priceMax_, model_.maxPriceChange);
  SetInt(inputProb_, model_.inputChangeProb);
  SetInt(inputMax_, model_.maxInputChange);
  SetInt(startBarMax_, model_.maxStartBarChange);
  prices_->setChecked(model_.randomizePrices != 0);
  inputs_->setChecked(model_.randomizeInputs != 0);
  startBar_->setChecked(model_.randomizeStartBar != 0);
}

bool StressTestDlg::Store() {
  if (!ReadControls()) return false;
  SettingsWrite write(project_.markModified);
  // The settings are applied before the callback runs, so a listener that looks at the project
  // finds the new values. The callback gets the state Apply returns, whether or not it changed.
  const bool on = model_.Apply(*project_.settings, write) != 0;
  if (stressTestsOn_) stressTestsOn_(on);
  return true;
}
