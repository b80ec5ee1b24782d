/*
 * Draws one market's price bars with volume, trade marks, predicted values and ideal-trade
 * brackets, and handles the chart's menu commands, wheel and tooltips. UpdateChart is the hub: it
 * reads the price file when the hint asks for it, rebuilds the marks from the prices and the
 * linked strategy, sets the title and requests a paint. Painting and tooltips then read what it
 * stored. LinkSelectedStrategy has to run before UpdateChart when the selection may have changed,
 * since UpdateChart works with the strategy last linked. The scroll position lastBar_ and the zoom
 * barPixels_ feed the shared mapping from bars to pixels.
 */
#include "app/windows/views/PriceChartView.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/frame/ChartWindowRules.h"
#include "app/frame/CommandIds.h"
#include "app/frame/ThemeColours.h"
#include "core/SharedGlobals.h"
#include "app/windows/settings/MetricOptionsDlg.h"
#include "data/DataFolders.h"
#include "data/GPPrices.h"
#include "data/GPPricesDerived.h"
#include "data/IdealTrades.h"
#include "files/CVarkelDoc.h"
#include "files/ChartObject.h"
#include "platform/EventLock.h"
#include "platform/UserPrompts.h"
#include "ui/ModalRun.h"
#include "ui/ThemePalette.h"
#include "ui/WideText.h"

namespace {

constexpr int kShowTrades = 32878;
constexpr int kShowIdealTrades = 32897;
constexpr int kReload = 542;
constexpr int kSelectPriceFile = 32890;
constexpr int kIdealTradeSettings = 32899;
constexpr int kTitleHeight = 20;
constexpr int kVolumeGap = 6;

}  // namespace

PriceChartView::PriceChartView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("priceChart"));
  setMouseTracking(true);
  title_ = QStringLiteral("Price data not available.");
}

// prices_ points into the chart record, so the record must outlive its use here. Null clears both
// pointers but leaves the two show flags as they were. Nothing is loaded or drawn until
// UpdateChart runs.
void PriceChartView::SetChart(ChartObject* chart) {
  chart_ = chart;
  prices_ = chart != nullptr ? &chart->prices : nullptr;
  if (chart == nullptr) return;
  showTrades_ = chart->showTrades != 0;
  showIdeal_ = chart->showIdeal != 0;
}

void PriceChartView::WriteBackSettings() {
  // Without a chart record nothing happens, not even the modified mark; RunCommand sets that mark
  // itself in this case.
  if (chart_ == nullptr) return;
  chart_->showTrades = showTrades_ ? 1 : 0;
  chart_->showIdeal = showIdeal_ ? 1 : 0;
  if (project_ == nullptr) return;
  // The project's record is found by chart number. If none matches, the copying is skipped but the
  // project is still marked as modified.
  if (ChartObject* record = FindChartRecord(project_->charts, chart_->chartNumber)) {
    record->showTrades = chart_->showTrades;
    record->showIdeal = chart_->showIdeal;
    record->prices.symbol = chart_->prices.symbol;
    record->prices.startDate = chart_->prices.startDate;
    record->prices.endDate = chart_->prices.endDate;
  }
  project_->modified = true;
}

void PriceChartView::LinkSelectedStrategy() {
  // Cleared first, so that a missing project or price series leaves no earlier strategy linked.
  strategy_ = nullptr;
  strategyNumber_ = 0;
  if (project_ == nullptr || prices_ == nullptr) return;
  strategy_ = project_->SelectedStrategy();
  // The selected index counts from 0 and the number in the title from 1: index 4 becomes strategy
  // 5.
  if (strategy_ != nullptr)
    strategyNumber_ = (project_->showBuildResults != 0 ? project_->selectedBuild : project_->selectedTop) + 1;
}

bool PriceChartView::LoadChartData() {
  if (prices_ == nullptr) return false;
  title_ = QStringLiteral("Loading data...");
  // repaint() draws at once, whereas update() would wait for the event loop, which the file read
  // below holds up, and the loading title would not be seen.
  repaint();
  const std::atomic<std::int32_t> noAbort{0};
  const bool ok = prices_->ReadPriceFile(0, &noAbort, DataFolderList, nullptr, nullptr) != 0;
  // The view jumps to the newest bar. A failed read or an empty series leaves the last close and
  // the scroll position at their earlier values.
  if (ok && prices_->barCount > 0) {
    lastClose_ = prices_->close[prices_->barCount - 1];
    lastBar_ = prices_->barCount - 1;
  }
  return ok;
}

void PriceChartView::MarkIdealTrades() {
  idealMarkers_.clear();
  if (!showIdeal_ || prices_ == nullptr) return;
  // A filled list is reused, so toggling the display does not compute it again. A computation that
  // finds no trades leaves the count at 0 and is repeated at the next refresh.
  if (prices_->idealTrades.count == 0 && project_ != nullptr && prices_->barCount > 0) {
    ComputeIdealTrades(*prices_, prices_->barCount - 1, project_->settings);
    // The notice is chosen with the flag as it stood before this computation; the flag is set only
    // afterwards, so the first computation can be told from later ones.
    const std::wstring notice = IdealTradeNotice(prices_->idealTrades.count, idealNoticeArmed_);
    if (!notice.empty())
      platform::ShowMessageBox(L"Chart Options", notice, platform::kMbOk,
                               prices_->idealTrades.count > kIdealMarkerWarning ? platform::kMbIconExclamation
                                                                               : platform::kMbIconInformation);
    idealNoticeArmed_ = true;
  }
  idealMarkers_ = IdealTradeMarkers(*prices_);
}

void PriceChartView::ShowPredictions() {
  predictions_ = {};
  predictionLink_ = {};
  predictionLine_.clear();
  if (strategy_ == nullptr || prices_ == nullptr) return;
  if (project_ != nullptr) {
    // Only FindPredictions reads the strategy, so the lock ends with this block; the linking below
    // works on the stored result.
    platform::EventLock lock(project_->resultsLock);
    predictions_ = FindPredictions(*strategy_, *prices_);
  } else {
    predictions_ = FindPredictions(*strategy_, *prices_);
  }
  predictionLink_ = LinkPredictions(predictions_, *prices_);
  predictionLine_ = PredictionLine(predictionLink_, predictions_.horizon, prices_->barCount);
}

// The hint decides how much is renewed. A negative one refreshes only the frame text; 3 and 4 keep
// the marks and renew the title; 6 and 7 read the prices first and then rebuild what depends on
// them. Other values, such as the 1 sent by the show commands, rebuild the marks from the prices
// in memory.
void PriceChartView::UpdateChart(int hint) {
  const bool numbered = chart_ == nullptr || chart_->chartNumber != 0;
  frameText_ = chart_ != nullptr && numbered ? ui::Q(chart_->prices.symbol.Symbol) : QString();
  if (hint < 0) return;
  if (hint == 6 || hint == 7) loaded_ = LoadChartData();
  // After a failed load the old marks stay in their members, but paintEvent and TooltipAt test
  // loaded_ before using them.
  if (loaded_ && hint != 3 && hint != 4) {
    trades_ = {};
    if (showTrades_ && strategy_ != nullptr && prices_ != nullptr) {
      // The trades are read under the lock: a run may be replacing them.
      if (project_ != nullptr) {
        platform::EventLock lock(project_->resultsLock);
        trades_ = MarkTrades(*strategy_, *prices_);
      } else {
        trades_ = MarkTrades(*strategy_, *prices_);
      }
    }
    // MarkIdealTrades computes only when the list is empty, so emptying it before that call forces
    // a new computation.
    if (hint == 8 && prices_ != nullptr) prices_->idealTrades.SetSize(0);
    MarkIdealTrades();
    ShowPredictions();
  }
  if (!numbered) {
    // A chart without a number keeps the title it had.
  } else if (!loaded_ || prices_ == nullptr) {
    title_ = ui::Q(PriceChartTitle(false, {}, 0.0, 0));
  } else {
    title_ = ui::Q(PriceChartTitle(true, GetDescription(*prices_), lastClose_, strategy_ != nullptr ? strategyNumber_ : 0));
  }
  // Hints above 4 scroll back to the newest bar. The show commands send 1 and so keep the user's
  // scroll position.
  if (hint > 4 && prices_ != nullptr && prices_->barCount > 0) lastBar_ = prices_->barCount - 1;
  update();
}

// The plot leaves room for the title above, 60 pixels for the price axis on the right and 20
// below; prices take three quarters of its height. A 660 by 440 widget gives a plot of 600 by 400
// and a price pane 300 high, from y 20 to 319.
QRect PriceChartView::PricePane() const {
  const QRect plot = rect().adjusted(0, kTitleHeight, -60, -20);
  return QRect(plot.left(), plot.top(), plot.width(), plot.height() * 3 / 4);
}

QRect PriceChartView::VolumePane() const {
  const QRect price = PricePane();
  const QRect plot = rect().adjusted(0, kTitleHeight, -60, -20);
  // QRect::bottom() is the last row inside the rectangle. With the price pane ending at 319 and
  // the plot at 419, the volume pane starts at 325 and is 94 high.
  return QRect(plot.left(), price.bottom() + kVolumeGap, plot.width(), plot.bottom() - price.bottom() - kVolumeGap);
}

// Bars are laid out leftwards from the right edge, and the half puts x at the middle of a bar's
// slot. At 16.5 pixels a bar, the newest one in view sits 8.25 pixels from the edge and the one
// before it 24.75. The bar may be fractional: the ideal brackets pass half bars to reach slot
// edges.
double PriceChartView::BarX(double bar) const {
  const QRect pane = PricePane();
  return pane.right() - (lastBar_ - bar + 0.5) * barPixels_;
}

double PriceChartView::PriceY(double price, const PriceView& view) const {
  const QRect pane = PricePane();
  // A flat price range would divide by zero below, so it is drawn at mid-height.
  if (view.high <= view.low) return pane.center().y();
  return pane.bottom() - (price - view.low) / (view.high - view.low) * pane.height();
}

int PriceChartView::BarAt(int x) const {
  if (prices_ == nullptr || prices_->barCount == 0) return -1;
  const int bar = static_cast<int>(std::floor(lastBar_ - (PricePane().right() - x) / barPixels_ + 0.5));
  // A result outside the series becomes -1, which TooltipAt turns into an empty text.
  return bar >= 0 && bar < prices_->barCount ? bar : -1;
}

QString PriceChartView::TooltipAt(int x) const {
  const int bar = BarAt(x);
  if (bar < 0 || !loaded_) return {};
  const auto found = trades_.events.find(bar);
  // A bar without trade events passes null, so the tooltip is still built from its prices and
  // predictions.
  return ui::Q(BarTooltip(*prices_, bar, found != trades_.events.end() ? &found->second : nullptr, predictionLink_));
}

void PriceChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const ThemeColours& theme = CurrentThemeColours();
  p.fillRect(rect(), ToQColor(theme.WindowBackColour));
  p.setPen(ToQColor(theme.PaneTextColour));
  p.drawText(QRect(5, 0, width() - 10, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, title_);
  // The title is drawn before this exit, so the loading and not-available texts show even when
  // there are no bars.
  if (!loaded_ || prices_ == nullptr || prices_->barCount == 0) return;
  const QRect pane = PricePane(), volumePane = VolumePane();
  const PriceView view = VisibleBars(*prices_, lastBar_, pane.width(), barPixels_);
  double maxVolume = 0.0;
  // Volume is scaled to the largest one in view, so the columns change height while scrolling: 500
  // beside a maximum of 1000 fills half the pane. If the maximum is 0, the columns are skipped,
  // which also avoids dividing by it.
  for (std::int32_t b = view.firstBar; b <= view.lastBar; ++b) maxVolume = std::max(maxVolume, prices_->volume[b]);
  p.save();
  // Wicks, markers and brackets can reach past the panes; the clip keeps them off the title and
  // the price axis.
  p.setClipRect(pane.united(volumePane));
  // A body fills 70 percent of its slot, about 11.6 pixels at 16.5 a bar. The lower limit keeps it
  // 2 pixels wide when zoomed far out.
  const double half = std::max(1.0, barPixels_ * 0.35);
  for (std::int32_t b = view.firstBar; b <= view.lastBar; ++b) {
    const double x = BarX(b);
    // A bar that closes at its open counts as up.
    const bool up = prices_->close[b] >= prices_->open[b];
    p.setPen(QPen(ToQColor(theme.PaneTextColour), barPixels_ > 5.0 ? 1 : 2));
    p.drawLine(QPointF(x, PriceY(prices_->high[b], view)), QPointF(x, PriceY(prices_->low[b], view)));
    const QRectF body(QPointF(x - half, PriceY(std::max(prices_->open[b], prices_->close[b]), view)),
                      QPointF(x + half, PriceY(std::min(prices_->open[b], prices_->close[b]), view)));
    p.fillRect(body, up ? QColor(66, 169, 127) : QColor(204, 76, 51));
    if (maxVolume > 0.0) {
      const double h = prices_->volume[b] / maxVolume * volumePane.height();
      p.fillRect(QRectF(x - half, volumePane.bottom() - h, 2 * half, h), QColor(120, 120, 160));
    }
  }
  p.setPen(ToQColor(theme.PaneTextColour));
  p.drawText(volumePane.left() + 5, volumePane.top() + 12, QStringLiteral("Volume"));
  for (const TradeMark& mark : trades_.marks) {
    if (mark.bar < view.firstBar || mark.bar > view.lastBar) continue;
    const auto triangle = TradeTriangle(BarX(mark.bar), PriceY(mark.price, view), 10.0, mark.side, mark.isExit);
    QPainterPath path;
    path.moveTo(triangle[0].x, triangle[0].y);
    path.lineTo(triangle[1].x, triangle[1].y);
    path.lineTo(triangle[2].x, triangle[2].y);
    path.closeSubpath();
    p.fillPath(path, ToQColor(TradeMarkerColour(mark.side, mark.isExit)));
  }
  // The network's predictions, each on the bar it was made for.
  QPainterPath predicted;
  // A point out of view breaks the line, so the next visible one starts a new piece instead of
  // being joined across the gap.
  bool started = false;
  for (const PredictionPoint& point : predictionLine_) {
    if (point.bar < view.firstBar || point.bar > view.lastBar) {
      started = false;
      continue;
    }
    const QPointF at(BarX(point.bar), PriceY(point.value, view));
    if (started) predicted.lineTo(at);
    else predicted.moveTo(at);
    started = true;
  }
  p.setPen(QPen(ToQColor(theme.ListMark2Colour), 2));
  p.drawPath(predicted);
  for (const IdealTradeMarkerInfo& marker : idealMarkers_) {
    // This tests for overlap: with bars 100 to 150 in view, a marker over 90 to 105 is still drawn
    // and the clip trims it.
    if (marker.lastBar < view.firstBar || marker.firstBar > view.lastBar) continue;
    const auto points = IdealBracket(BarX(marker.firstBar - 0.5), BarX(marker.lastBar + 0.5), PriceY(marker.price, view),
                                     5.0, marker.kind, marker.isExit, marker.capped);
    QPen pen(ToQColor(IdealMarkerColour(marker.kind, marker.isExit, theme.VisualThemeId)), 1,
             marker.isExit != 0 ? Qt::DashLine : Qt::SolidLine);
    p.setPen(pen);
    for (std::size_t i = 1; i < points.size(); ++i)
      p.drawLine(QPointF(points[i - 1].x, points[i - 1].y), QPointF(points[i].x, points[i].y));
  }
  // The axis labels lie to the right of the panes, so the clip must be gone before they are drawn.
  p.restore();
  // The price axis on the right.
  p.setPen(ToQColor(theme.PaneTextColour));
  // Five evenly spaced labels: a range of 10 to 20 gives 10, 12.5, 15, 17.5 and 20.
  for (int k = 0; k <= 4; ++k) {
    const double price = view.low + (view.high - view.low) * k / 4.0;
    p.drawText(pane.right() + 4, static_cast<int>(PriceY(price, view)) + 4, QString::number(price, 'g', 7));
  }
}

void PriceChartView::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for one notch of a usual wheel. Smaller movements divide to 0 and are ignored;
  // they are not added up.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0 || prices_ == nullptr) return;
  if (event->modifiers() & Qt::ShiftModifier) {
    // Each notch moves ten bars, towards older ones for a positive turn. The inner max keeps the
    // upper bound from falling below 0 on an empty series, as std::clamp requires.
    lastBar_ = std::clamp(lastBar_ - steps * 10, 0, std::max(0, prices_->barCount - 1));
  } else {
    // Only the direction counts here, not the number of notches. The factors cancel out, 16.5 to
    // 20.625 and back, except where a limit cuts in.
    barPixels_ = std::clamp(barPixels_ * (steps > 0 ? 1.25 : 0.8), 1.0, 80.0);
  }
  update();
}

bool PriceChartView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = TooltipAt(help->pos().x());
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, this);
    // The event counts as handled even without a text, so the base class does not process it as
    // well.
    return true;
  }
  return QWidget::event(event);
}

void PriceChartView::RunCommand(int command) {
  switch (command) {
    case kShowTrades:
      showTrades_ = !showTrades_;
      WriteBackSettings();
      if (chart_ == nullptr && project_ != nullptr) project_->modified = true;
      // Linked again before the refresh, because UpdateChart marks the trades of whichever
      // strategy is stored.
      LinkSelectedStrategy();
      UpdateChart(1);
      break;
    case kShowIdealTrades:
      showIdeal_ = !showIdeal_;
      WriteBackSettings();
      if (chart_ == nullptr && project_ != nullptr) project_->modified = true;
      UpdateChart(1);
      break;
    case cmd::kTradingOrders: host_.RunCommand(cmd::kTradingOrders); break;
    case kReload:
      if (project_ == nullptr || project_->buildRunning != 0 || project_->evalRunning != 0) break;
      // Dates pulled onto the data file's own range are kept in the project's record.
      if (chart_ != nullptr && chart_->prices.ClampDatesToFile(DataFolderList) != 0) WriteBackSettings();
      // This must come before the evaluation below, which depends on the loaded_ value it sets.
      UpdateChart(6);
      // The shown trades are evaluated again on the reloaded data.
      if (showTrades_ && loaded_ && strategy_ != nullptr) host_.RunCommand(cmd::kEvaluate);
      break;
    case kIdealTradeSettings: {
      if (project_ == nullptr) break;
      CVarkelDoc* project = project_;
      MetricOptionsDlg dialog(project->settings, [project] { project->modified = true; }, this);
      // Accepting the dialog without a change keeps the ideal trades already computed.
      if (ui::RunModal(dialog) != QDialog::Accepted || !dialog.Changed()) break;
      idealNoticeArmed_ = true;
      UpdateChart(8);
      break;
    }
    case kSelectPriceFile: SelectPriceFile(); break;
    default: break;
  }
}

void PriceChartView::SelectPriceFile() {
  if (chart_ == nullptr) return;
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(PriceFileRequest(chart_->prices.symbol.FileName));
  if (chosen.empty()) return;
  const std::wstring name = AddDataFolder(chosen.front(), DataFolderList);
  // Choosing the file already in use ends here, without a reload or a modified mark.
  if (name == chart_->prices.symbol.FileName) return;
  chart_->prices.symbol.FileName = name;
  // Written back before the reload, so the project's record names the new file even if reading it
  // fails.
  WriteBackSettings();
  UpdateChart(6);
}

QMenu* PriceChartView::MakeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("ChartPopup"));
  const auto add = [&](int command, const QString& text, bool enabled, bool checkable, bool checked) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QStringLiteral("command_%1").arg(command));
    action->setEnabled(enabled);
    // Must precede setChecked, which Qt ignores on an action that is not checkable.
    action->setCheckable(checkable);
    action->setChecked(checked);
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  };
  const bool running = project_ != nullptr && (project_->buildRunning != 0 || project_->evalRunning != 0);
  add(kShowTrades, QStringLiteral("Show &Trades"), prices_ != nullptr, true, showTrades_);
  add(kShowIdealTrades, QStringLiteral("Show &Ideal Trades"), prices_ != nullptr, true, showIdeal_);
  add(kIdealTradeSettings, QStringLiteral("Ideal Trade &Settings..."), prices_ != nullptr, false, false);
  add(cmd::kTradingOrders, QStringLiteral("Show &Orders"), true, true, host_.TradingOrdersOpen());
  add(kReload, QStringLiteral("&Reload"), project_ != nullptr && !running, false, false);
  add(kSelectPriceFile, QStringLiteral("Select Price &File..."), chart_ != nullptr && project_ != nullptr && !running,
      false, false);
  return menu;
}

void PriceChartView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu(this);
  // popup() returns at once, so the menu has to delete itself; otherwise each right click would
  // leave another child on the view.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
