#pragma once
// "Program Options" (modal) over ProgramOptionsModel. The metric picker and the
// data-file folder dialog come from their own windows through the two choosers;
// without one its button is disabled.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "app/dialogs/ProgramOptionsModel.h"

class QCheckBox;
class QLineEdit;

class ProgramOptionsDlg : public QDialog {
  Q_OBJECT
 public:
  using MetricChooser = std::function<std::optional<std::vector<std::int32_t>>(const std::vector<std::int32_t>& from)>;
  using FolderChooser = std::function<std::optional<std::vector<std::wstring>>(const std::vector<std::wstring>& from)>;

  ProgramOptionsDlg(AppOptions& options, GPArrayF<std::int32_t>* projectMetrics, MetricChooser chooseMetrics,
                    FolderChooser chooseFolders, QWidget* parent = nullptr);

  // True after OK when the metric list changed (the caller marks the project
  // and refreshes the results).
  bool MetricsChanged() const { return metricsChanged_; }
  void accept() override;

 private:
  bool ReadProcesses();
  AppOptions& options_;
  GPArrayF<std::int32_t>* projectMetrics_;
  ProgramOptionsModel model_;
  bool metricsChanged_ = false;
  QLineEdit *processes_, *wait_, *tries_;
  QCheckBox* autoSave_;
};
