/*
 * Translates trades, ideal trades and network predictions into bar numbers, shapes and texts for a
 * price chart. MarkTrades yields marks for the triangles and events per bar, which BarTooltip
 * turns into lines through BarTradeText. Predictions go through FindPredictions, which copies
 * them, then LinkPredictions, which places them on the chart's bars; PredictionLine and BarTooltip
 * read the resulting link. That link points into the copied values, so it has to be made again
 * whenever they or the bars change. The remaining functions compute from their arguments alone.
 */
#include "app/views/PriceChartMarks.h"

#include <algorithm>
#include <cwctype>

#include "core/UtilitiesNumberText.h"
#include "data/BarTypes.h"
#include "data/GPPrices.h"
#include "genome/GPGenome.h"
#include "platform/WideString.h"

namespace {

constexpr std::int32_t kExitWindowCap = 50;

}  // namespace

std::wstring BarTradeText(const BarTradeInfo& event) {
  const std::wstring q = FormatSignificant(event.quantity, 6);
  // The side is that of the position, not of the order, so leaving a long position reads as a sale
  // and leaving a short one as a purchase.
  const wchar_t* format = event.isExit == 0 ? (event.side == 0 ? L"Buy %s at %.7g" : L"Sell short %s at %.7g")
                                            : (event.side == 0 ? L"Sell %s at %.7g" : L"Buy to cover %s at %.7g");
  return platform::FormatW(format, q.c_str(), event.price);
}

ChartTrades MarkTrades(const GPGenome& strategy, const GPPrices& prices) {
  ChartTrades out;
  const CMetric& combined = strategy.Results.metrics[ResultAllSegs];
  // Takes the smaller of the two counts so that the loop stays inside the stored trades.
  const std::int32_t count = std::min(combined.tradeCount, combined.trades.count);
  std::int32_t from = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const TradeData& trade = combined.trades[i];
    if (trade.symbol != prices.symbol.Symbol) continue;
    // from is the bar last matched for this symbol and is handed on to the next lookup; a trade
    // without an entry bar leaves it unchanged.
    const std::int32_t entry = prices.FindBarByDate(trade.entryDate, from);
    if (entry < 0) continue;
    const std::int32_t side = trade.direction == 0 ? 0 : 1;
    out.marks.push_back({entry, trade.entryPrice, side, 0});
    out.events[entry].push_back({0, side, trade.quantity, trade.entryPrice});
    const std::int32_t exit = prices.FindBarByDate(trade.exitDate, entry);
    // Without a closing bar, or with the trade still open, the entry mark stands alone and the
    // next lookup gets the entry bar instead of the exit bar.
    if (exit >= 0 && trade.isOpen == 0) {
      out.marks.push_back({exit, trade.exitPrice, side, 1});
      out.events[exit].push_back({1, side, trade.quantity, trade.exitPrice});
      from = exit;
    } else {
      from = entry;
    }
  }
  return out;
}

std::vector<IdealTradeMarkerInfo> IdealTradeMarkers(const GPPrices& prices) {
  std::vector<IdealTradeMarkerInfo> markers;
  const auto extreme = [&](std::int32_t first, std::int32_t last, bool lowest) {
    // The clamping affects just the price scan; the markers keep the window's own bar numbers.
    first = std::max(first, 0);
    last = std::min(last, prices.barCount - 1);
    double value = lowest ? prices.low[first] : prices.high[first];
    for (std::int32_t b = first; b <= last; ++b) value = lowest ? std::min(value, prices.low[b]) : std::max(value, prices.high[b]);
    return value;
  };
  for (const IdealTrade& ideal : prices.idealTrades) {
    // Checked before the first price is read, because extreme would otherwise index empty price
    // arrays.
    if (prices.barCount <= 0) break;
    const bool isLong = ideal.side == 0;
    markers.push_back({static_cast<double>(ideal.entryFirst), static_cast<double>(ideal.entryLast),
                       extreme(ideal.entryFirst, ideal.entryLast, isLong), ideal.side, 0, 0});
    // An exit window from bar 100 to bar 180 is cut to 100 to 150 and marked as capped. The price
    // extreme is then taken from the shortened window too.
    const std::int32_t last = std::min(ideal.exitLast, ideal.exitFirst + kExitWindowCap);
    markers.push_back({static_cast<double>(ideal.exitFirst), static_cast<double>(last),
                       extreme(ideal.exitFirst, last, !isLong), ideal.side, 1,
                       ideal.exitLast - ideal.exitFirst >= kExitWindowCap ? 1 : 0});
  }
  return markers;
}

std::wstring IdealTradeNotice(std::int32_t count, bool armed) {
  // The warning ignores armed, so a large count is announced even when no notice was asked for.
  if (count > kIdealMarkerWarning)
    return platform::FormatW(L"%d ideal trades will be displayed on the chart.", count) +
           L" WARNING: A large number of ideal trade markers may negatively impact the responsiveness of the "
           L"program. Consider changing the settings to reduce the number of ideal trades.";
  if (!armed) return {};
  return platform::FormatW(L"%d ideal trades will be displayed on the chart.", count);
}

std::array<ChartPoint, 3> TradeTriangle(double x, double y, double size, std::int32_t side, std::int32_t isExit) {
  double left = x, top = y;
  if (isExit == 0) {
    left -= size;
    if (side != 0) top -= size;
  } else if (side == 0) {
    top -= size;
  }
  // One corner is the trade's own point in all four cases. For a long entry at (100, 50) with size
  // 8 the box spans 92 to 100 and 50 to 58, and its right top corner is the point; a long exit
  // there spans 100 to 108 and 42 to 50 and touches it with its left bottom corner.
  const double L = left, R = left + size, T = top, B = top + size;
  if (isExit == 0) return side == 0 ? std::array<ChartPoint, 3>{{{L, T}, {R, T}, {L, B}}}
                                    : std::array<ChartPoint, 3>{{{L, T}, {R, B}, {L, B}}};
  return side == 0 ? std::array<ChartPoint, 3>{{{L, B}, {R, T}, {R, B}}}
                   : std::array<ChartPoint, 3>{{{L, T}, {R, T}, {R, B}}};
}

Colour TradeMarkerColour(std::int32_t side, std::int32_t isExit) {
  if (isExit != 0) return Rgb(0, 0, 0);
  return side == 0 ? Rgb(0, 128, 0) : Rgb(255, 0, 0);
}

std::vector<ChartPoint> IdealBracket(double left, double right, double y, double depth, std::int32_t kind,
                                     std::int32_t isExit, std::int32_t capped) {
  // True for long entries and short exits, whose prices are lows; their bracket hangs under the
  // bars, and the other two stand above the highs.
  const bool below = (isExit == 0) == (kind == 0);
  const double T = below ? y : y - depth, B = below ? y + depth : y, L = left, R = right;
  // A window without width or depth draws nothing, so a window of one bar must be given a right
  // edge beyond its left.
  if (R <= L || depth <= 0.0) return {};
  if (isExit == 0) {
    // The points run around three sides and leave open the one facing the price: at y = 200 and
    // depth 6 the ends lie at 200 and the base at 206.
    if (kind == 0) return {{L, T}, {L, B}, {R, B}, {R, T}};
    return {{L, B}, {L, T}, {R, T}, {R, B}};
  }
  std::vector<ChartPoint> points = kind == 0 ? std::vector<ChartPoint>{{L, B}, {L, T}, {R, T}}
                                             : std::vector<ChartPoint>{{L, T}, {L, B}, {R, B}};
  // The last point is the closing tick; leaving it out shows that the window goes on past the
  // bracket.
  if (capped == 0) points.push_back(kind == 0 ? ChartPoint{R, B} : ChartPoint{R, T});
  return points;
}

Colour IdealMarkerColour(std::int32_t kind, std::int32_t isExit, int visualThemeId) {
  if (isExit == 0) return kind == 0 ? Rgb(0, 128, 0) : Rgb(255, 0, 0);
  const bool black = visualThemeId == 17 || visualThemeId == 28 || visualThemeId == 35;
  return black ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
}

std::wstring PriceChartTitle(bool loaded, const std::wstring& description, double lastClose, std::int32_t strategy) {
  if (!loaded) return L"Price data not available.";
  if (strategy < 1) return platform::FormatW(L"%s, Last: %.7g", description.c_str(), lastClose);
  return platform::FormatW(L"%s, Last: %.7g, Strategy #%d", description.c_str(), lastClose, strategy);
}

std::wstring BarTooltip(const GPPrices& prices, std::int32_t bar, const std::vector<BarTradeInfo>* events,
                        const PredictionLink& p) {
  if (bar < 0 || bar >= prices.barCount) return {};
  std::wstring text = platform::FormatW(L"%s\nO: %.7g\nH: %.7g\nL: %.7g\nC: %.7g",
                                        prices.dates[bar].Format(L"%m/%d/%Y %H:%M").c_str(), prices.open[bar],
                                        prices.high[bar], prices.low[bar], prices.close[bar]);
  if (p.values != nullptr && p.firstBar >= 0) {
    // f is the prediction that stands on this bar and s the one made the horizon earlier that
    // lands on it. With the first bar at 100 and a horizon of 5, bar 107 shows values 7 and 2,
    // while bars 100 to 104 have just the first of them.
    const std::int32_t f = bar - p.firstBar, s = bar - p.offsetBar;
    if (bar >= p.firstBar && bar < p.offsetBar && f < p.count) {
      text += platform::FormatW(L"\nDNN Predict: %.7g", static_cast<double>(p.values[f]));
    } else if (bar >= p.offsetBar && f < p.count && s < p.count) {
      text += platform::FormatW(L"\nDNN Predict: %.7g\nDNN Close: %.7g", static_cast<double>(p.values[f]),
                                static_cast<double>(p.values[s]));
    }
  }
  if (events != nullptr && !events->empty()) {
    for (const BarTradeInfo& event : *events) text += L"\n" + BarTradeText(event);
  }
  return text;
}

ChartPredictions FindPredictions(const GPGenome& strategy, const GPPrices& prices) {
  ChartPredictions out;
  for (const PriceResults& record : strategy.NeuralNet.results.priceResults) {
    const GPPrices& market = record.prices;
    if (market.symbol.Symbol != prices.symbol.Symbol || market.barType != prices.barType) continue;
    // Bar size matters for intraday bars alone; for other types the bar type settles the match.
    // The first matching record wins.
    if (prices.barType == kBarIntraday && market.barSize != prices.barSize) continue;
    out.values.assign(record.predicted.begin(), record.predicted.end());
    out.firstDate = record.firstDate;
    out.horizon = strategy.NeuralNet.horizon;
    break;
  }
  return out;
}

PredictionLink LinkPredictions(const ChartPredictions& predictions, const GPPrices& prices) {
  PredictionLink link;
  // The default link has null values, which both readers take as no predictions.
  if (predictions.values.empty()) return link;
  link.values = predictions.values.data();
  link.count = static_cast<std::int32_t>(predictions.values.size());
  const std::int32_t first = prices.FindBarByDate(predictions.firstDate, 0);
  // With no bar for the date, the bar count puts the start past the last bar, so the tooltip's
  // range checks fail for every bar.
  link.firstBar = first >= 0 ? first : prices.barCount;
  link.offsetBar = link.firstBar + predictions.horizon;
  return link;
}

std::vector<PredictionPoint> PredictionLine(const PredictionLink& link, std::int32_t horizon, std::int32_t barCount) {
  std::vector<PredictionPoint> points;
  if (link.values == nullptr || link.offsetBar <= 0 || link.offsetBar >= barCount) return points;
  // Stops at whichever limit comes first. With 200 bars, offset 105, 100 values and a horizon of
  // 5, both end together: k runs to 94, on bar 199.
  for (std::int32_t k = 0; link.offsetBar + k < barCount && k < link.count - horizon; ++k)
    points.push_back({link.offsetBar + k, static_cast<double>(link.values[k])});
  return points;
}

PriceView VisibleBars(const GPPrices& prices, std::int32_t lastBar, int width, double barPixels) {
  PriceView view;
  // The view returned here ends at bar -1, before its first bar, so a loop over it runs zero
  // times.
  if (prices.barCount <= 0 || barPixels <= 0.0) return view;
  view.lastBar = std::clamp(lastBar, 0, prices.barCount - 1);
  // A bar that fits only in part is not counted, but at least one is shown. A width of 800 at 6
  // pixels gives 133 bars, so a last bar of 500 makes 368 the first.
  const auto shown = static_cast<std::int32_t>(std::max(1.0, width / barPixels));
  view.firstBar = std::max(0, view.lastBar - shown + 1);
  view.low = prices.low[view.firstBar];
  view.high = prices.high[view.firstBar];
  for (std::int32_t b = view.firstBar; b <= view.lastBar; ++b) {
    view.low = std::min(view.low, prices.low[b]);
    view.high = std::max(view.high, prices.high[b]);
  }
  return view;
}

platform::FileDialogRequest PriceFileRequest(const std::wstring& fileName) {
  platform::FileDialogRequest request;
  request.title = L"Select Price File";
  request.fileName = fileName;
  request.defaultExtension = L"txt";
  request.filter = L"Text Files (*.txt)|*.txt|Comma Separated Files (*.csv)|*.csv|All Files (*.*)|*.*||";
  const std::size_t slash = fileName.find_last_of(L"/\\");
  const std::size_t dot = fileName.rfind(L'.');
  std::wstring extension;
  // A dot counts only after the last slash; otherwise a folder such as "data.v2" would lend its
  // ending to a file without one.
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) extension = fileName.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(), ::towlower);
  // Filter indexes start at 0 here, so 1 is the CSV entry; lower-casing beforehand lets ".CSV"
  // match as well.
  request.selectedFilter = extension == L"csv" ? 1 : 0;
  return request;
}
