/*
 * Looks with hindsight for entries that reach a minimum profit at a later open before their
 * adverse excursion grows too large, and stores them as windows of entry and exit bars.
 * ComputeIdealTrades bounds the bars, then the scan walks forward, puts each bar it reaches to
 * TryIdealTrade and widens a hit over neighbouring entries. The thresholds are state shared by the
 * walk and the widening: fixed for the run, or set from the average true range at the bar being
 * tried. NoteLaterEntries comes last because it needs the finished list.
 */
#include <algorithm>
#include <cmath>

#include "data/GPSettings.h"
#include "data/IdealTrades.h"

namespace {

constexpr std::int32_t kLong = 0;
constexpr std::int32_t kShort = 1;
constexpr std::int32_t kLongShort = 2;

// The running low and high since the entry and the adverse excursion they give.
struct Excursion {
  double entryPrice, low, high, pointValue;
  std::int32_t side;

  void Take(const GPPrices& p, std::int32_t bar) {
    low = std::min(low, p.low[bar]);
    high = std::max(high, p.high[bar]);
  }
  // In money per unit: a long entry at 100 with a low of 97 and a point value of 50 gives 150.
  double MAE() const { return side == kLong ? pointValue * (entryPrice - low) : pointValue * (high - entryPrice); }
  double ProfitAt(double exitPrice) const {
    return side == kLong ? pointValue * (exitPrice - entryPrice) : pointValue * (entryPrice - exitPrice);
  }
};

// Average true range at every bar from `first` to `last` over `length` bars.
bool ComputeATR(const GPPrices& p, std::int32_t first, std::int32_t last, std::int32_t atrLength,
                GPArrayF<double>& atr) {
  const std::int32_t length = std::max(atrLength, 1);
  GPArrayF<double> trueRange;
  trueRange.SetSize(last + 1);
  atr.SetSize(last + 1);
  if (trueRange.count != last + 1 || atr.count != last + 1) return false;
  // Bar 0 has no previous close, so it counts as a range of 0 and lowers the averages that include
  // it.
  trueRange[0] = 0.0;
  for (std::int32_t i = 1; i <= last; ++i)
    trueRange[i] = std::max(p.high[i], p.close[i - 1]) - std::min(p.low[i], p.close[i - 1]);
  if (atrLength == 0 && last >= 1) trueRange[1] = 0.0;

  double sum = 0.0;
  // Needs first >= length - 1, or the index falls below 0. Run passes just that: a length of 3
  // gives first = 2, and bars 0 to 2 are summed.
  for (std::int32_t i = first - length + 1; i <= first; ++i) sum += trueRange[i];
  atr[first] = sum / length;
  for (std::int32_t i = first + 1; i <= last; ++i) {
    sum += trueRange[i] - trueRange[i - length];
    atr[i] = sum / length;
  }
  return true;
}

// Adjacent windows count as touching: exits 10..12 touch 13..15 but not 14..15.
bool ExitWindowsTouch(const IdealTrade& a, const IdealTrade& b) {
  return a.exitFirst <= b.exitLast + 1 && a.exitLast >= b.exitFirst - 1;
}

class IdealTradeScan {
 public:
  IdealTradeScan(const GPPrices& prices, std::int32_t last, const GPSettings& settings)
      : p_(prices), s_(settings), last_(last), adaptive_(settings.IdealAdaptive != 0) {}

  void Run(GPArrayF<IdealTrade>& out) {
    std::int32_t first = 0;
    if (adaptive_) {
      first = std::max(s_.IdealATRLength - 1, 0);
      if (first > last_) return;
      if (!ComputeATR(p_, first, last_, s_.IdealATRLength, atr_)) return;  // no thresholds, no ideal trades
    } else {
      minProfit_ = s_.IdealMinProfit;
      maxMAE_ = s_.IdealMaxMAE;
    }
    const std::int32_t firstSide = s_.IdealSides == kShort ? kShort : kLong;
    const bool bothSides = s_.IdealSides == kLongShort;

    std::int32_t d = first;
    // Entries stop before last_, because an entry there has no later open to exit at.
    while (d < last_) {
      if (adaptive_) SetThresholds(d);
      IdealTrade trade;
      // The short side is tried only when the long side fails, so one bar starts at most one
      // trade.
      if (!TryIdealTrade(p_, d, last_, minProfit_, maxMAE_, firstSide, trade) &&
          !(bothSides && TryIdealTrade(p_, d, last_, minProfit_, maxMAE_, kShort, trade))) {
        ++d;
        continue;
      }
      // With both sides, a bar before d may have gone to the opposite side and still suit this
      // one. With a single side, earlier bars have already been tried for it, so only the forward
      // pass is needed.
      if (bothSides) WidenEntries(trade, d, -1, first);
      WidenEntries(trade, d, +1, first);
      out.Add(trade);  // a refused growth drops this trade and is counted
      // entryLast is at least d, so the walk moves on, and the list ascends by entryLast, which
      // the binary search in MatchesIdealTrade depends on.
      d = trade.entryLast + 1;
    }
  }

 private:
  void SetThresholds(std::int32_t d) {
    minProfit_ = atr_[d] * s_.IdealMinProfitATR * p_.symbol.PointValue;
    maxMAE_ = atr_[d] * s_.IdealMaxMAEATR * p_.symbol.PointValue;
  }

  // Takes neighbouring entries of the same side whose exits touch the trade's,
  // backwards (step -1, down to `first`) or forwards (step +1, up to last).
  void WidenEntries(IdealTrade& trade, std::int32_t d, std::int32_t step, std::int32_t first) {
    for (std::int32_t i = d + step; step < 0 ? i >= first : i <= last_; i += step) {
      // The thresholds still belong to bar d, so neighbours are taken only while their average
      // true range is within one tick of its own.
      if (adaptive_ && std::fabs(atr_[d] - atr_[i]) > p_.symbol.TickSize) return;
      IdealTrade other;
      if (!TryIdealTrade(p_, i, last_, minProfit_, maxMAE_, trade.side, other) || !ExitWindowsTouch(other, trade))
        return;
      if (step < 0)
        trade.entryFirst = i;
      else
        trade.entryLast = i;
      trade.exitFirst = std::min(trade.exitFirst, other.exitFirst);
      trade.exitLast = std::max(trade.exitLast, other.exitLast);
    }
  }

  const GPPrices& p_;
  const GPSettings& s_;
  const std::int32_t last_;
  const bool adaptive_;
  GPArrayF<double> atr_;
  double minProfit_ = 0.0;
  double maxMAE_ = 0.0;
};

}  // namespace

bool TryIdealTrade(const GPPrices& p, std::int32_t entry, std::int32_t last, double minProfit, double maxMAE,
                   std::int32_t side, IdealTrade& out) {
  Excursion run{p.open[entry], p.low[entry], p.high[entry], p.symbol.PointValue, side};
  // The entry bar's own range counts too, so a trade can fail before any exit is tried.
  if (run.MAE() > maxMAE) return false;
  std::int32_t x = entry + 1;
  double profit = 0.0;
  while (profit < minProfit && x <= last) {
    // The range of bar x - 1 is taken before the open of x is tested, since it precedes that exit;
    // bar x's own range is left out. A breach rejects the trade even if this open reaches the
    // profit.
    run.Take(p, x - 1);
    profit = run.ProfitAt(p.open[x]);
    ++x;
    if (run.MAE() > maxMAE) return false;
  }
  if (profit < minProfit) return false;  // the data ended first

  const std::int32_t exit = x - 1;
  out = IdealTrade{side, entry, entry, exit, exit, minProfit, maxMAE};
  // Only the excursion is tested here, so later opens in the exit window may yield less than
  // minProfit.
  for (std::int32_t b = exit + 1; b <= last; ++b) {
    run.Take(p, b - 1);
    if (run.MAE() > maxMAE) break;
    out.exitLast = b;
  }
  return true;
}

void ComputeIdealTrades(GPPrices& prices, std::int32_t last, const GPSettings& settings) {
  prices.idealTrades.RemoveAll();
  std::int32_t bars = prices.barCount;
  // The shortest series sets the limit, so that no bar index runs past the end of any of the four.
  for (const auto* series : {&prices.open, &prices.high, &prices.low, &prices.close})
    bars = std::min(bars, series->count);
  last = std::min(last, bars - 1);
  if (last < 0) return;
  IdealTradeScan(prices, last, settings).Run(prices.idealTrades);
  NoteLaterEntries(prices.idealTrades);
}
