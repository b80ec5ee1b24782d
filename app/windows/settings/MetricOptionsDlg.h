#pragma once
// "Metric Options" (modal) over MetricOptionsModel: the ideal trades of the
// Ideal Matches metric. Writes into the given build settings on OK; Changed()
// tells the opener whether to refresh.

#include <QDialog>
#include <array>
#include <functional>

#include "app/dialogs/MetricOptionsModel.h"

class GPSettings;
class QComboBox;
class QLineEdit;
class QRadioButton;

class MetricOptionsDlg : public QDialog {
  Q_OBJECT
 public:
  MetricOptionsDlg(GPSettings& settings, std::function<void()> markModified, QWidget* parent = nullptr);
  bool Changed() const { return changed_; }
  void accept() override;

 private:
  void ShowMode();
  GPSettings& settings_;
  std::function<void()> markModified_;
  MetricOptionsModel model_;
  bool changed_ = false;
  QComboBox* sides_;
  QRadioButton *fixed_, *adaptive_;
  std::array<QLineEdit*, 4> reals_{};
  QLineEdit* length_;
};
