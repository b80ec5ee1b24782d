#pragma once
// "Build Metrics" (modal) over BuildMetricsModel: the build objectives, the
// build conditions and the Top Strategies conditions, each with add, edit,
// delete, cut, copy and paste; loading and saving the three lists as a
// metric-settings file. OK puts the lists into the project.

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "app/dialogs/BuildMetricsModel.h"
#include "app/dialogs/ProjectAccess.h"

namespace ui {
class ListBox;
}

class MetricsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit MetricsDlg(ProjectAccess project, QWidget* parent = nullptr);
  ~MetricsDlg() override;

  const BuildMetricsModel& Model() const { return *model_; }
  void accept() override;

  // The operations of one list, as its buttons and the context menu run them.
  void Add(int list);
  void Edit(int list);
  void Delete(int list);
  void Cut(int list);
  void Copy(int list);
  void Paste(int list);
  void LoadSettings();
  void SaveSettings();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Fill(int list);
  std::vector<int> SelectedRows(int list) const;
  // The caret entry, -1 when the list is empty.
  int Current(int list) const;

  ProjectAccess project_;
  std::unique_ptr<BuildMetricsModel> model_;
  std::array<ui::ListBox*, 3> lists_{};
};
