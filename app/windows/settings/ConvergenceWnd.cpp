/*
 * Shows a model's points as a line chart in a tool window and reports user actions to its owner
 * through signals. Attach stores what to watch, and UpdateChart passes it to the model, which says
 * whether the chart must repaint. The chart keeps a reference to the window's own model, so a
 * repaint draws whatever points the model holds at that moment. Close and Esc only emit
 * closeRequested; the window does not close itself.
 */
#include "app/windows/settings/ConvergenceWnd.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/HelpButton.h"
#include "ui/WideText.h"

using ui::Q;

// One line series with its title and axis titles, scaled to the points.
class ConvergenceChart : public QWidget {
 public:
  explicit ConvergenceChart(const ConvergenceModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("chart_1273"));
    setMinimumSize(100, 100);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    p.drawText(QRect(0, 2, width(), fm.height()), Qt::AlignHCenter, Q(model_.title));
    // The margins grow with the font: three text heights plus 8 on the left for the turned axis
    // title, and room below for the step numbers and the "Step" line.
    const QRect plot(fm.height() * 3 + 8, fm.height() + 10, width() - fm.height() * 3 - 18,
                     height() - fm.height() * 3 - 16);
    p.drawRect(plot);
    p.drawText(QRect(plot.left(), plot.bottom() + fm.height() + 2, plot.width(), fm.height()), Qt::AlignHCenter,
               QStringLiteral("Step"));
    p.save();
    // The origin moves to the middle of the left edge before turning, so a rectangle running from
    // minus half to plus half the plot height centres the title beside the plot.
    p.translate(4, plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignHCenter,
               QStringLiteral("Training Error"));
    p.restore();
    const auto& v = model_.points;
    // Without points only the frame and titles are drawn; minmax_element below would return end
    // iterators that must not be dereferenced.
    if (v.empty()) return;
    auto [low, high] = std::minmax_element(v.begin(), v.end());
    double lo = *low, hi = *high;
    // Widening also keeps the division in at() away from zero: a flat 0.3 gives the range -0.2 to
    // 0.8, so it lands at half height.
    if (hi - lo < 1e-12) {  // a flat series sits in the middle
      lo -= 0.5;
      hi += 0.5;
    }
    // At least 2, so that a single point does not divide by zero; it then sits on the left edge.
    // With 5 points, index 4 gives 4/4 and reaches the right edge.
    const double steps = std::max<double>(static_cast<double>(v.size()), 2.0);
    auto at = [&](std::size_t i) {
      return QPointF(plot.left() + plot.width() * (static_cast<double>(i) + 1.0 - 1.0) / (steps - 1.0),
                     plot.bottom() - plot.height() * (v[i] - lo) / (hi - lo));
    };
    p.setPen(QPen(Qt::blue, 2));
    p.setRenderHint(QPainter::Antialiasing);
    // One point makes no line segment, so it gets a small circle instead.
    if (v.size() == 1) p.drawEllipse(at(0), 2, 2);
    for (std::size_t i = 1; i < v.size(); ++i) p.drawLine(at(i - 1), at(i));
    p.setPen(Qt::black);
    p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), fm.height()), Qt::AlignLeft,
               QString::asprintf("%.0f", 1.0));
    p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), fm.height()), Qt::AlignRight,
               QString::asprintf("%.0f", static_cast<double>(v.size())));
  }

 private:
  const ConvergenceModel& model_;
};

ConvergenceWnd::ConvergenceWnd(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("dialog_406"));
  setWindowTitle(Q(ConvergenceModel::kCaption));
  chart_ = new ConvergenceChart(model_, this);
  auto* help = ui::MakeHelpButton(this, QStringLiteral("Open help topic DNN Training Convergence window"), L"Results_BuildProgress.htm");
  help->setObjectName(QStringLiteral("button_help"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("button_close"));
  close->setToolTip(QStringLiteral("Close window. To open again, go to View menu."));
  connect(close, &QPushButton::clicked, this, [this] { emit closeRequested(1); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(4);
  layout->addWidget(chart_, 1);
  layout->addLayout(buttons);
  resize(480, 360);
  // Runs before Attach, so the model's Update first sees a null lock and null errors.
  UpdateChart(true);
}

void ConvergenceWnd::Attach(platform::Event* populationLock, std::int32_t memberNumber,
                            const GPArrayF<float>* errors) {
  // Only stores the pointers; the chart changes at the next UpdateChart.
  lock_ = populationLock;
  member_ = memberNumber;
  errors_ = errors;
}

void ConvergenceWnd::UpdateChart(bool reset) {
  if (model_.Update(reset, lock_, member_, errors_)) chart_->update();
}

void ConvergenceWnd::keyPressEvent(QKeyEvent* event) {
  // A plain QWidget, unlike QDialog, has no Esc handling of its own.
  if (event->key() == Qt::Key_Escape) {
    emit closeRequested(2);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ConvergenceWnd::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // geometry() leaves out the window frame, so it pairs with setGeometry() when restored.
  emit placementChanged(geometry());
}

void ConvergenceWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit placementChanged(geometry());
}
