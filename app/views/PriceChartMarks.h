#pragma once
// What the price chart draws over a market's bars, in chart terms and in
// pixels: the strategy's trades matched to bars (triangles at entry and exit),
// the ideal trades' windows (brackets), the title and the tooltip of a bar,
// and the dialog that points the chart at another data file.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/UserPrompts.h"
#include "ui/model/VisualThemes.h"

class GPGenome;
class GPPrices;

// One trade event on a bar.
struct BarTradeInfo {
  std::int32_t isExit = 0;
  std::int32_t side = 0;  // 0 long, 1 short
  double quantity = 0.0;
  double price = 0.0;
};
// "Buy 100 at 12.5", "Sell short …", "Sell …", "Buy to cover …".
std::wstring BarTradeText(const BarTradeInfo& event);

struct TradeMark {
  std::int32_t bar = 0;
  double price = 0.0;
  std::int32_t side = 0;
  std::int32_t isExit = 0;
};

struct ChartTrades {
  std::vector<TradeMark> marks;
  std::map<std::int32_t, std::vector<BarTradeInfo>> events;  // by bar, in trade order
};
// The strategy's trades of this market's symbol matched to its bars by date;
// an open trade has no exit, a trade whose entry matches no bar is left out.
ChartTrades MarkTrades(const GPGenome& strategy, const GPPrices& prices);

struct IdealTradeMarkerInfo {
  double firstBar = 0.0, lastBar = 0.0, price = 0.0;
  std::int32_t kind = 0;  // 0 long, 1 short
  std::int32_t isExit = 0;
  std::int32_t capped = 0;  // the exit window was cut to 50 bars
};
// Two per ideal trade: the entry window at its extreme low (long) or high
// (short), then the exit window, at most 50 bars past its first bar.
std::vector<IdealTradeMarkerInfo> IdealTradeMarkers(const GPPrices& prices);
// Above this many ideal trades the count comes with a warning.
inline constexpr std::int32_t kIdealMarkerWarning = 5000;
// The notice shown after ideal trades were computed; empty when none is due.
std::wstring IdealTradeNotice(std::int32_t count, bool armed);

// Pixels; y grows downwards.
struct ChartPoint {
  double x = 0.0, y = 0.0;
};
// The triangle of a trade marker whose box has its top-left corner at the
// trade's point (x, y): entries left of the bar, exits right of it; a long
// entry hangs below the price, a long exit stands above it, shorts the other way.
std::array<ChartPoint, 3> TradeTriangle(double x, double y, double size, std::int32_t side, std::int32_t isExit);
Colour TradeMarkerColour(std::int32_t side, std::int32_t isExit);
// The open bracket of an ideal-trade window from `left` to `right` at the
// price's y, `depth` deep; a capped exit lacks its closing tick.
std::vector<ChartPoint> IdealBracket(double left, double right, double y, double depth, std::int32_t kind,
                                     std::int32_t isExit, std::int32_t capped);
Colour IdealMarkerColour(std::int32_t kind, std::int32_t isExit, int visualThemeId);

// "<desc>, Last: <%.7g>, Strategy #n", without the strategy part when none is
// linked (number below 1); "Price data not available." when not loaded.
std::wstring PriceChartTitle(bool loaded, const std::wstring& description, double lastClose, std::int32_t strategy);

// The tooltip text of bar i: the date, the four prices, the network's
// predictions when linked, then the bar's trade events.
struct PredictionLink {
  const float* values = nullptr;
  std::int32_t count = 0;
  std::int32_t firstBar = -1;   // bar of the first prediction
  std::int32_t offsetBar = -1;  // first bar plus the prediction horizon
};
std::wstring BarTooltip(const GPPrices& prices, std::int32_t bar, const std::vector<BarTradeInfo>* events,
                        const PredictionLink& predictions);

// The predictions of the strategy's network for the chart's market: the record
// of the same symbol and bar type (and, for minute bars, bar size), copied, with
// the network's horizon; no values when the strategy has no such record.
struct ChartPredictions {
  std::vector<float> values;
  platform::DateTime firstDate;  // the date of the first prediction
  std::int32_t horizon = 0;
};
ChartPredictions FindPredictions(const GPGenome& strategy, const GPPrices& prices);
// Links them to the chart's bars: the first prediction stands on the bar of its
// date (the bar count when no bar has it), each one `horizon` bars later on the
// bar it predicts. `values` must outlive the link.
PredictionLink LinkPredictions(const ChartPredictions& predictions, const GPPrices& prices);
// The prediction line: prediction k on bar offsetBar + k, while that bar exists
// and k < count - horizon; no points unless the offset bar lies inside the bars.
struct PredictionPoint {
  std::int32_t bar = 0;
  double value = 0.0;
};
std::vector<PredictionPoint> PredictionLine(const PredictionLink& link, std::int32_t horizon, std::int32_t barCount);

// The bars and price range a chart of `width` pixels shows, `barPixels` wide
// each, ending at `lastBar`.
struct PriceView {
  std::int32_t firstBar = 0, lastBar = -1;
  double low = 0.0, high = 0.0;
};
PriceView VisibleBars(const GPPrices& prices, std::int32_t lastBar, int width, double barPixels);

// "Select Price File": an open dialog on the chart's data file, starting on the
// filter of its extension (".csv" the second, anything else the first).
platform::FileDialogRequest PriceFileRequest(const std::wstring& fileName);
