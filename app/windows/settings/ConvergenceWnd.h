#pragma once
// "DNN Training Convergence" (modeless): the training error of one population
// member's network as a line chart over the training steps. The main frame
// attaches the project's population lock and the member, calls UpdateChart on
// its pane refreshes and on idle, and destroys the window when it asks to close.

#include <QWidget>
#include <functional>

#include "app/dialogs/ConvergenceModel.h"

class ConvergenceChart;

class ConvergenceWnd : public QWidget {
  Q_OBJECT
 public:
  explicit ConvergenceWnd(QWidget* parent = nullptr);

  // What is shown: the population lock and the member's number and errors
  // (null errors: no member). The errors must outlive the attachment.
  void Attach(platform::Event* populationLock, std::int32_t memberNumber, const GPArrayF<float>* errors);
  void UpdateChart(bool reset);
  const ConvergenceModel& Model() const { return model_; }

 signals:
  // 1: the Close button, 2: Esc.
  void closeRequested(int how);
  // The window moved or changed size: its geometry, for the main frame to keep.
  void placementChanged(const QRect& geometry);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ConvergenceModel model_;
  ConvergenceChart* chart_;
  platform::Event* lock_ = nullptr;
  std::int32_t member_ = 0;
  const GPArrayF<float>* errors_ = nullptr;
};
