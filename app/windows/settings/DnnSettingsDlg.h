#pragma once
// "DNN Settings" (modal) over DnnSettingsModel, and its "Genetic Optimization
// Settings". Only OK writes the project's settings; the weights folder chosen
// through "Select DNN..." reaches the program's options on OK as well.

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "app/dialogs/DnnSettingsModel.h"
#include "app/dialogs/ProjectAccess.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

class GeneticSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit GeneticSettingsDlg(const GeneticSettingsModel& values, QWidget* parent = nullptr);
  const GeneticSettingsModel& Values() const { return model_; }
  void accept() override;

 private:
  GeneticSettingsModel model_;
  QLineEdit *population_, *generations_;
  QSlider *crossover_, *mutation_;
};

class DnnSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  // The network selection: given the chosen path and folder, the new ones or none on Cancel.
  struct Selection {
    std::wstring path, folder;
  };
  using NetworkChooser = std::function<std::optional<Selection>(const Selection& current)>;

  // `programFolder` is the program's weights folder ("DNNFolder"); OK may change it
  // and then calls `storeFolder`.
  DnnSettingsDlg(ProjectAccess project, std::wstring& programFolder, std::function<void()> storeFolder,
                 NetworkChooser chooseNetwork, QWidget* parent = nullptr);

  const DnnSettingsModel& Model() const { return model_; }
  void accept() override;

 private:
  // All boxes into the model; false (after the prompt) when one holds no number.
  bool ReadBoxes();
  void ShowWeightCount();

  ProjectAccess project_;
  std::wstring& programFolder_;
  std::function<void()> storeFolder_;
  DnnSettingsModel model_;
  QLineEdit *inputs_, *lookback_, *batch_, *predict_, *nodes_, *layers_, *minChange_, *weightsFile_, *epochs_;
  QLabel *weightCount_, *dnnFile_;
  std::array<QCheckBox*, DnnSettingsModel::kMetrics> objective_{};
  std::array<QLineEdit*, DnnSettingsModel::kMetrics> weight_{};
  std::array<QCheckBox*, DnnSettingsModel::kMetrics> condition_{};
  std::array<QLineEdit*, DnnSettingsModel::kMetrics> value_{};
  QRadioButton *adam_, *genetic_;
  QCheckBox* include_;
};
