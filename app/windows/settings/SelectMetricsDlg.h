#pragma once
// "Change Performance Metrics" (modal) over MetricPickerModel: the available
// and the selected metrics side by side. OK closes with whatever is selected,
// an empty list too; the caller decides what to keep. "Options..." opens the
// metric options of the project, whose changes take effect at once.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/dialogs/MetricPickerModel.h"
#include "app/dialogs/ProjectAccess.h"

namespace ui {
class ListBox;
}

class SelectMetricsDlg : public QDialog {
  Q_OBJECT
 public:
  SelectMetricsDlg(std::vector<std::int32_t> list, ProjectAccess project, QWidget* parent = nullptr);
  const std::vector<std::int32_t>& Selected() const { return model_.Selected(); }

  void AddMetrics();
  void RemoveMetrics();
  void MoveUp();
  void MoveDown();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Fill();
  void Select(ui::ListBox* list, int current, const std::vector<int>& places);
  void OpenOptions();

  MetricPickerModel model_;
  ProjectAccess project_;
  ui::ListBox *available_, *selected_;
};

// Runs the picker over `from`; the picked list after OK, nothing after Cancel.
std::optional<std::vector<std::int32_t>> PickMetrics(const std::vector<std::int32_t>& from, const ProjectAccess& project,
                                                     QWidget* parent);
