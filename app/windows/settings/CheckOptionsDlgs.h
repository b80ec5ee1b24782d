/*
 * Declares three pop-ups that edit parts of a project's settings through a common base,
 * SettingsPopup, each overriding Store to write its controls back.
 */
#pragma once
// The check-box pop-ups: "Neural Net Indicator", "Lock Options" and "Order
// Placing Options".

#include <array>

#include "app/dialogs/CheckOptionsModel.h"
#include "app/dialogs/NNIndicatorModel.h"
#include "app/dialogs/ProjectAccess.h"
#include "app/windows/settings/SettingsPopup.h"

class QCheckBox;
class QLineEdit;

class NNSettingsDlg : public SettingsPopup {
  Q_OBJECT
 public:
  NNSettingsDlg(ProjectAccess project, QWidget* parent = nullptr);

 protected:
  bool Store() override;

 private:
  bool ReadControls();
  void WriteControls();
  ProjectAccess project_;
  // Holds the values between arrow steps; ReadControls and WriteControls keep it and the controls
  // in step.
  NNIndicatorModel model_;
  QCheckBox* include_;
  QLineEdit* inputs_;
  QLineEdit* nodes_;
  QLineEdit* lookback_;
};

class LockOptionsDlg : public SettingsPopup {
  Q_OBJECT
 public:
  LockOptionsDlg(ProjectAccess project, QWidget* parent = nullptr);

 protected:
  bool Store() override;

 private:
  ProjectAccess project_;
  // Indexed like the model's locks, with the neural network lock last.
  std::array<QCheckBox*, 9> boxes_{};
};

class LimitOptionsDlg : public SettingsPopup {
  Q_OBJECT
 public:
  LimitOptionsDlg(ProjectAccess project, QWidget* parent = nullptr);

 protected:
  bool Store() override;

 private:
  ProjectAccess project_;
  // Same order as the model's flags.
  std::array<QCheckBox*, 5> boxes_{};
};
