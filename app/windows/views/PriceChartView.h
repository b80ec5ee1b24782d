#pragma once
// The price chart of one market: its bars above a volume pane, the selected
// strategy's trades as triangles, the ideal trades as brackets, and a tooltip
// per bar. It draws straight from the market's price series without copying
// them; the wheel zooms, Shift and the wheel scroll.

#include <QWidget>
#include <cstdint>

#include "app/views/PriceChartMarks.h"
#include "app/views/ResultsViewHost.h"

class ChartObject;
class CVarkelDoc;
class GPGenome;
class GPPrices;
class QMenu;

class PriceChartView : public QWidget {
  Q_OBJECT

 public:
  explicit PriceChartView(QWidget* parent = nullptr);

  void SetHost(ResultsViewHost host) { host_ = std::move(host); }
  // The market's prices (not owned) and the project.
  void SetPrices(GPPrices* prices) { prices_ = prices; }
  // The chart window's own copy of a chart record (not owned): the chart shows
  // its market with its settings, and writes a changed setting back into the
  // project's record with the same chart number.
  void SetChart(ChartObject* chart);
  // The market's symbol once the chart has a number: what the chart window's tab shows.
  const QString& FrameText() const { return frameText_; }
  void SetProject(CVarkelDoc* project) { project_ = project; }
  // The project's selected strategy, or null.
  void LinkSelectedStrategy();

  bool ShowTrades() const { return showTrades_; }
  bool ShowIdealTrades() const { return showIdeal_; }
  void SetShowTrades(bool show) { showTrades_ = show; }
  void SetShowIdealTrades(bool show) { showIdeal_ = show; }

  // Refreshes for a results-changed hint: 6 and 7 read the price data again,
  // 8 computes the ideal trades again.
  void UpdateChart(int hint);
  bool DataLoaded() const { return loaded_; }
  const QString& Title() const { return title_; }
  const ChartTrades& Trades() const { return trades_; }
  const std::vector<IdealTradeMarkerInfo>& IdealMarkers() const { return idealMarkers_; }
  // The strategy's network predictions on this chart's bars, as drawn.
  const std::vector<PredictionPoint>& PredictionPoints() const { return predictionLine_; }
  // The tooltip of the bar under x, empty outside the bars.
  QString TooltipAt(int x) const;
  int BarAt(int x) const;

  void RunCommand(int command);
  QMenu* MakeContextMenu(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool LoadChartData();
  // Copies the chart's settings, data file and dates into its own record and the project's.
  void WriteBackSettings();
  void MarkIdealTrades();
  void ShowPredictions();
  // Points the chart, and its record in the project, at another data file.
  void SelectPriceFile();
  QRect PricePane() const;
  QRect VolumePane() const;
  double BarX(double bar) const;
  double PriceY(double price, const PriceView& view) const;

  ResultsViewHost host_;
  GPPrices* prices_ = nullptr;
  ChartObject* chart_ = nullptr;
  CVarkelDoc* project_ = nullptr;
  const GPGenome* strategy_ = nullptr;
  std::int32_t strategyNumber_ = 0;
  bool showTrades_ = true, showIdeal_ = false;
  bool loaded_ = false;
  bool idealNoticeArmed_ = false;
  double lastClose_ = 0.0;
  QString title_;
  QString frameText_;
  ChartTrades trades_;
  std::vector<IdealTradeMarkerInfo> idealMarkers_;
  // A copy of the network's predictions, so that no run's replacement of the
  // strategy leaves the tooltip reading freed values.
  ChartPredictions predictions_;
  PredictionLink predictionLink_;
  std::vector<PredictionPoint> predictionLine_;
  double barPixels_ = 16.5;  // 33 pixels hold 2 bars
  std::int32_t lastBar_ = 0;  // the newest bar in view
};
