/*
 * Declares a dialog that holds a BuildOptionsModel between its controls and the project's
 * settings: WriteControls shows the model, ReadControls takes the controls back into it, and Store
 * applies it.
 */
#pragma once
// The "GP Settings" pop-up over BuildOptionsModel.

#include "app/dialogs/BuildOptionsModel.h"
#include "app/dialogs/ProjectAccess.h"
#include "app/windows/settings/SettingsPopup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class GPOptionsDlg : public SettingsPopup {
  Q_OBJECT
 public:
  GPOptionsDlg(ProjectAccess project, QWidget* parent = nullptr);

 protected:
  bool Store() override;

 private:
  bool ReadControls();
  void WriteControls();
  ProjectAccess project_;
  BuildOptionsModel model_;
  // The widget pointers have no initial value, so they may be used only once the constructor has
  // set them.
  QLineEdit *popSize_, *subpops_, *mixEvery_, *topStrats_, *treeDepth_, *tournSize_;
  QSlider *crossover_, *mutation_;
  QLabel *crossoverText_, *mutationText_, *comparison_;
  QCheckBox *resetOnBuild_, *saveBest_, *restartOnDecline_, *restartOnMetric_, *stopOnDecline_, *stopBelowMA_;
  QLineEdit *ruleGeneration_, *restartMAPeriod_, *restartDeclineGens_, *restartTopN_, *threshold_;
  QComboBox* metric_;
  QLineEdit *minGens_, *maxGens_, *stopDeclineGens_, *stopMALength_;
};
