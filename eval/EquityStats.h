#pragma once
// Follows the account equity of one metric set bar by bar during the results
// pass: highs and lows, drawdowns with their depth, length and trades, the
// longest flat period and the monthly returns; writes the drawdown, equity,
// Sharpe and Sortino metrics when the pass ends.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/GPArray.h"
#include "platform/DateTime.h"
#include "results/CMetric.h"
#include "results/MetricIds.h"
#include "results/TradeData.h"

// A length of time in days; null or invalid spans take part in no comparison.
struct DaySpan {
  static constexpr double kLimit = platform::DateTimeSpan::MaxDays;  // beyond it a span is invalid
  double days = 0.0;
  std::int32_t status = 0;  // 0 valid, 1 invalid, 2 null
  static DaySpan Checked(double days) { return DaySpan{days, days < -kLimit || days > kLimit ? 1 : 0}; }
  static DaySpan Between(const platform::DateTime& from, const platform::DateTime& to) {
    using platform::DateTime;
    if (from.GetStatus() == DateTime::Null || to.GetStatus() == DateTime::Null) return DaySpan{0.0, 2};
    if (from.GetStatus() != DateTime::Valid || to.GetStatus() != DateTime::Valid) return DaySpan{0.0, 1};
    return Checked(to.Value() - from.Value());
  }
  // Inline: each drawdown's end adds its length to the sum of them.
  DaySpan operator+(const DaySpan& other) const {
    if (status == 2 || other.status == 2) return DaySpan{0.0, 2};
    if (status == 1 || other.status == 1) return DaySpan{0.0, 1};
    return Checked(days + other.days);
  }
  bool Valid() const { return status == 0; }
};

// The calendar month of a date as one number, year * 12 + month (-13 where
// the date has no calendar fields). The dates asked for mostly follow each
// other in time, so the month last found is kept with its span of days, and
// the month after it is found from that span's end without the fields.
class MonthFinder {
 public:
  static constexpr std::int32_t kNone = -13;
  std::int32_t KeyOf(const platform::DateTime& t) {
    const double v = t.Value();
    if (t.GetStatus() == platform::DateTime::Valid && v >= inFrom_ && v < inTo_) return key_;
    return Find(t);
  }
  // The same, with the date's status added to `statuses` and its day (NaN
  // where the date is not valid) into `day`.
  std::int32_t KeyOf(const platform::DateTime& t, std::int32_t& statuses, double& day) {
    const double v = t.Value();
    if (t.GetStatus() == platform::DateTime::Valid && v >= inFrom_ && v < inTo_) {
      day = v;
      return key_;
    }
    statuses |= t.GetStatus();
    day = t.GetStatus() == platform::DateTime::Valid ? v : std::numeric_limits<double>::quiet_NaN();
    return Find(t);
  }
  // Whether KeyOf gives the month kept for `t` without a look at its fields.
  bool Keeps(const platform::DateTime& t) const {
    return t.GetStatus() == platform::DateTime::Valid && t.Value() >= inFrom_ && t.Value() < inTo_;
  }
  // Whether the month kept is `key` and starts no later than `day`: a valid
  // date from `day` on and before KeptEnd() is in it.
  bool KeepsFrom(std::int32_t key, double day) const { return key_ == key && day >= inFrom_; }
  double KeptEnd() const { return inTo_; }
  // KeyOf for a date past the month kept: the month after it is found
  // inline, without the registers a call to Find would save.
  [[gnu::always_inline]] std::int32_t KeyOfPastKept(const platform::DateTime& t, std::int32_t& statuses,
                                                    double& day) {
    if (t.GetStatus() == platform::DateTime::Valid && KeepNextFor(t.Value())) {
      day = t.Value();
      return key_;
    }
    return KeyOf(t, statuses, day);
  }

 private:
  // The span kept ends a second clear of the month's end, as the fields
  // round to the nearest second, and starts at the month's start (a whole
  // day number, from which no date rounds to an earlier month).
  static constexpr double kSecond = 1.0 / 86400.0;
  // Keeps the month after the one kept where day `v` lies in it; returns
  // whether it did.
  [[gnu::always_inline]] bool KeepNextFor(double v) {
    if (!(nextStart_ > 0.0 && v >= nextStart_)) return false;
    const std::int32_t key = key_ + 1, year = (key - 1) / 12, month = (key - 1) % 12 + 1;
    const std::int32_t afterYear = month == 12 ? year + 1 : year;
    if (!(afterYear >= 100 && afterYear <= 9999)) return false;
    const double after = nextStart_ + platform::DaysInMonth(year, month);
    if (!(v < after - kSecond)) return false;
    inFrom_ = nextStart_;
    inTo_ = after - kSecond;
    nextStart_ = after;
    key_ = key;
    return true;
  }
  std::int32_t Find(const platform::DateTime& t);
  [[gnu::noinline]] std::int32_t FindByFields(const platform::DateTime& t);
  double inFrom_ = 0.0, inTo_ = 0.0;
  double nextStart_ = 0.0;  // where the month after the kept one starts; 0 none
  std::int32_t key_ = kNone;
};

// One event of the results pass as every metric set sees it: equity before
// it, its money change, its favourable and adverse excursions (from the
// equity before), the bar's date, day (NaN where the date is not valid) and
// month, market and place in the merged bars, the trade behind it (-1 none)
// and that trade again where it is sized, the one a drawdown counts.
struct EquityEvent {
  double before = 0.0, change = 0.0, favourable = 0.0, adverse = 0.0;
  platform::DateTime date;
  double day = std::numeric_limits<double>::quiet_NaN();
  std::int32_t month = MonthFinder::kNone;
  std::int32_t market = -1, barIndex = -1, sizedTrade = -1;

  // An event without a trade or figures yet, for updates given the date apart.
  static EquityEvent Apart(double day, std::int32_t month, std::int32_t market, std::int32_t barIndex) {
    EquityEvent e;
    e.day = day;
    e.month = month;
    e.market = market;
    e.barIndex = barIndex;
    return e;
  }
  // An event on `date` without a trade or figures yet.
  static EquityEvent At(const platform::DateTime& date, std::int32_t month, std::int32_t market,
                        std::int32_t barIndex) {
    EquityEvent e = Apart(
        date.GetStatus() == platform::DateTime::Valid ? date.Value() : std::numeric_limits<double>::quiet_NaN(),
        month, market, barIndex);
    e.date = date;
    return e;
  }
  // `place` is the place of the event's trade in `trades` (-1 none).
  void SetTrade(std::int32_t place, const GPArray<TradeData>& trades) {
    sizedTrade = place >= 0 && market >= 0 && place < trades.count && trades[place].quantity > 0.0f ? place : -1;
  }
};

class EquityStats {
 public:
  EquityStats() = default;
  explicit EquityStats(std::int32_t marketCount) { Start(marketCount); }
  // Ready for a new pass over `marketCount` markets; keeps its storage.
  void Start(std::int32_t marketCount);

  // One event. Inline: the results pass makes about three updates per event.
  template <bool kNoteDate = true>
  [[gnu::always_inline]] void Update(const EquityEvent& event, CMetric& metric) {
    bool noted = false;
    Update<kNoteDate>(event, event.date, metric, noted);
  }
  struct NoTurn {
    void operator()() const {}
  };
  // The same with the event's date given apart (the event's own unread),
  // where the caller holds it in place, calling `turned` after the update
  // turns the set's month. For the events of one trade of one market after
  // each other, `noted` (false before the first) is whether the trade has
  // been counted among the drawdown's trades, or found counted, since the
  // drawdown began, so that the next events need not look again.
  // Without kNoteDate the date a drawdown still open at the end closes at
  // is left to NoteDrawdownDate after a run of updates; without kNoteIndex
  // the last update's place to NoteLastUpdate. Without kNewMonth the caller
  // knows the event to be in the set's month. With kMarketCovered it knows
  // the set to cover the event's market (CoversMarkets). With kCountedFirst
  // (and kMarketCovered) it expects the event's trade to be counted in a
  // drawdown already without having noted it (see Drawdown).
  template <bool kNoteDate = true, bool kNewMonth = true, bool kNoteIndex = true, bool kMarketCovered = false,
            bool kCountedFirst = false, class Turned = NoTurn>
  [[gnu::always_inline]] void Update(const EquityEvent& event, const platform::DateTime& date, CMetric& metric,
                                     bool& noted, Turned turned = {}) {
    // A new month closes the month before it at the equity before the event;
    // the first event starts the set (its month is no month a date has).
    if (kNewMonth && event.month != month) {
      TurnMonth(event.month, event.before, event.day, metric);
      turned();
    }
    if (kNoteIndex) lastBarIndex = event.barIndex;
    const double before = equity;
    equity = before + event.change;
    const double low = before + event.adverse;
    const double high = before + event.favourable;
    if (high >= equityHigh) {
      if (low < equityLow) equityLow = low;
      equityHigh = high;
      if (inDrawdown != 0) {
        EndDrawdown(date.Value(), date.GetStatus(), metric);
        noted = false;  // the drawdown's trades are forgotten with it
      }
    } else if (kMarketCovered && kCountedFirst && low >= quietFloor &&
               (noted || event.sizedTrade == lastTradeByMarket[event.market])) [[likely]] {
      // A low from the quiet floor on, of a trade the set has counted, moves
      // neither the lowest equity nor the drawdown.
      noted = true;
      if (kNoteDate) lastDrawdownDate = date;
    } else {
      if (low < equityLow) equityLow = low;
      Drawdown<kNoteDate, kMarketCovered, kCountedFirst>(event, date, low, metric, noted);
    }
    if (Changed(before, equity)) {
      NoteChangeAfter(event.day - lastChangeDay);
      lastChangeDay = event.day;
    }
  }
  // The drawdown's count of trades takes the event's trade where it is not
  // its market's last counted.
  template <bool kMarketCovered>
  [[gnu::always_inline]] void CountDrawdownTrade(std::int32_t trade, std::int32_t market) {
    if (kMarketCovered ? trade != lastTradeByMarket[market] && trade >= 0
                       : trade >= 0 && market < lastTradeByMarket.count && trade != lastTradeByMarket[market]) {
      ++drawdownTrades;
      lastTradeByMarket[market] = trade;
    }
  }

  void Finish(CMetric& metric);
  // An update's first step on its own, for runs of held updates (see Held):
  // the set's month turned to the event's where they differ.
  void TurnToMonth(std::int32_t key, double before, double day, CMetric& metric) {
    if (key != month) TurnMonth(key, before, day, metric);
  }
  // The same for a month `key` the caller knows to differ from the set's.
  void TurnToOtherMonth(std::int32_t key, double before, double day, CMetric& metric) {
    TurnMonth(key, before, day, metric);
  }
  void NoteLastUpdate(std::int32_t barIndex) { lastBarIndex = barIndex; }
  // The month of the last update (one no date has before the first).
  std::int32_t Month() const { return month; }
  // The figures nearly every update of a run of one trade's events reads and
  // writes, held apart from the set (in registers) through the run: Hold
  // takes them, Release gives them back before anything else reads the set.
  // The high is written to the set too where it moves, for the rarer steps.
  // `floor` is a low from which on an update's low moves neither the lowest
  // equity nor the drawdown, where the run's trade is noted, NaN otherwise:
  // the common update's one test is then `low >= floor`.
  struct Held {
    double equity, equityLow, equityHigh, lastChangeDay, floor;
    bool noted;
  };
  Held Hold(bool noted) const {
    return {equity, equityLow, equityHigh, lastChangeDay,
            noted ? FloorOf(equityHigh, quietDepth) : std::numeric_limits<double>::quiet_NaN(), noted};
  }
  // The figures for updates with kAnyTrade (see MoveHeld): not noted, the
  // floor kept as for a noted trade.
  Held HoldForAnyTrade() {
    countedTrades = lastTradeByMarket.items;
    return {equity, equityLow, equityHigh, lastChangeDay, FloorOf(equityHigh, quietDepth), false};
  }
  // A low from which on every low's depth under `high` is short of `quiet`
  // (NaN where there is none). The depth falls as the low rises, each
  // rounding the same way, so the low found from the quiet depth, raised a
  // few units of the last place past where rounding could put it, is tested
  // itself.
  [[gnu::always_inline]] static double FloorOf(double high, double quiet) {
    const double floor = (high - quiet) + (high + quiet) * 0x1p-50;
    return high - floor < quiet ? floor : std::numeric_limits<double>::quiet_NaN();
  }
  void Release(const Held& h) {
    equity = h.equity;
    equityLow = h.equityLow;
    lastChangeDay = h.lastChangeDay;
  }
  // Update<false, false, false, kMarketCovered, kMarketCovered> on the
  // figures held in `h`: the same steps in the same order, the rarer ones on
  // the set itself, which reads none of the held figures but the high.
  template <bool kMarketCovered = false, bool kAnyTrade = false>
  [[gnu::always_inline]] void UpdateHeld(const EquityEvent& event, const platform::DateTime& date, CMetric& metric,
                                         Held& h) {
    const double before = h.equity;
    h.equity = before + event.change;
    MoveHeld<kMarketCovered, kAnyTrade>(event, date, metric, h, before);
    if (Changed(before, h.equity)) {
      NoteChangeAfter(event.day - h.lastChangeDay);
      h.lastChangeDay = event.day;
    }
  }
  // UpdateHeld's steps between its equity and its flat period: the low, the
  // high and the drawdown, from the equity `before` the event. A set whose
  // equity and last change's day are another's (SharesEquityOf) takes these
  // alone. With kAnyTrade (and kMarketCovered; `h` from HoldForAnyTrade) an
  // event from the floor on whose trade the set has counted as its market's
  // last changes nothing either.
  template <bool kMarketCovered = false, bool kAnyTrade = false>
  [[gnu::always_inline]] void MoveHeld(const EquityEvent& event, const platform::DateTime& date, CMetric& metric,
                                       Held& h, double before) {
    const double low = before + event.adverse;
    const double high = before + event.favourable;
    if (high >= h.equityHigh) {
      if (low < h.equityLow) h.equityLow = low;
      h.equityHigh = equityHigh = high;
      if (inDrawdown != 0) [[unlikely]] {
        EndDrawdown(date.Value(), date.GetStatus(), metric);
        h.noted = false;
        h.floor = std::numeric_limits<double>::quiet_NaN();
      }
    } else {
      // A low from the floor on is no lower than one the set has met.
      if (low >= h.floor && (!kAnyTrade || event.sizedTrade == countedTrades[event.market])) [[likely]] return;
      if (low < h.equityLow) h.equityLow = low;
      const double depth = h.equityHigh - low;
      // A depth past a quiet depth that is a number is met only in the
      // drawdown: the trade counted (where the market is covered), then the
      // deeper depth, whose low is a floor.
      if ((kMarketCovered || h.noted) && depth > quietDepth) [[likely]] {
        if (!h.noted) {
          CountDrawdownTrade<kMarketCovered>(event.sizedTrade, event.market);
          h.noted = true;
        }
        DeepenPastQuiet(depth, date, metric);
        h.floor = low;
        return;
      }
      if (!h.noted || !(depth <= quietDepth)) [[unlikely]] {
        if (h.noted)
          Deepen(depth, date, metric);
        else
          Drawdown<false, kMarketCovered, kMarketCovered>(event, date, low, metric, h.noted, &h.equityHigh);
        h.floor = depth == quietDepth ? low : FloorOf(h.equityHigh, quietDepth);
      }
    }
  }
  // Whether an update from equity `before` to `after` changes the equity.
  [[gnu::always_inline]] static bool Changed(double before, double after) { return std::fabs(before - after) > kEquityTolerance; }
  // A change of equity `days` after the last (NaN where a date is not
  // valid, which fails both tests).
  [[gnu::always_inline]] void NoteChangeAfter(double days) {
    if (days > maxFlatDays && days <= DaySpan::kLimit) maxFlatDays = days;
  }
  // Whether the set's equity and last change's day are those of `other`,
  // bit for bit.
  bool SharesEquityOf(const EquityStats& other) const {
    return std::bit_cast<std::uint64_t>(equity) == std::bit_cast<std::uint64_t>(other.equity) &&
           std::bit_cast<std::uint64_t>(lastChangeDay) == std::bit_cast<std::uint64_t>(other.lastChangeDay);
  }

  // After updates made without kNoteDate from event `from` on: a set still in
  // a drawdown whose last update was one of them gets that update's date,
  // `dateOf(event)`, as each of its updates would have written it.
  template <class DateOf>
  void NoteDrawdownDate(std::int32_t from, DateOf dateOf) {
    if (inDrawdown != 0 && lastBarIndex >= from) lastDrawdownDate = dateOf(lastBarIndex);
  }

  // Takes on the state of `source`, for a set whose updates so far were all
  // of them `source`'s too, with the figures `source` wrote into its metric
  // `from` written into `metric`; keeps its own storage. Only between sets
  // started over the same markets (SameMarkets).
  void TakeStateOf(EquityStats& source, const CMetric& from, CMetric& metric);
  // Whether the set notes the trades of markets 0 to `count` - 1 (as it
  // does but where its list could not be made).
  bool CoversMarkets(std::int32_t count) const { return lastTradeByMarket.count >= count; }
  bool SameMarkets(const EquityStats& other) const {
    return lastTradeByMarket.count == other.lastTradeByMarket.count;
  }

  double equity = 0.0;

 private:
  static constexpr double kEquityTolerance = 1.1920928955078125e-7;  // a smaller change leaves equity flat
  static constexpr std::int32_t kClearedNotes = 4;  // the market notes a drawdown's end clears by stores
  static constexpr double kLargestFinite = 1.7976931348623157e308;

  static constexpr std::int32_t kNotStarted = std::numeric_limits<std::int32_t>::min();

  void TurnMonth(std::int32_t key, double before, double day, CMetric& metric);
  // The month's return where `withReturn` (lastMonthReturn), then `emptyMonths` returns of 0.
  [[gnu::noinline]] void AddMonthReturns(bool withReturn, std::int32_t emptyMonths);
  // `low` is the equity at the event's adverse excursion; `high`, where
  // given, the set's high as a caller holding it has it (the same value), so
  // that the depth is taken from a register rather than the set.
  template <bool kNoteDate, bool kMarketCovered, bool kCountedFirst = false>
  [[gnu::always_inline]] void Drawdown(const EquityEvent& e, const platform::DateTime& date, double low,
                                       CMetric& metric, bool& noted, const double* high = nullptr) {
    const double g = (high != nullptr ? *high : equityHigh) - low;
    // The common update inside a drawdown, its trade already noted
    // (quietDepth is NaN outside a drawdown, which no depth passes).
    if (noted && g <= quietDepth) {
      if (kNoteDate) lastDrawdownDate = date;
      return;
    }
    if (inDrawdown == 0) {
      drawdownStart = platform::DateTime(date.Value(), date.GetStatus());
      inDrawdown = 1;
      // The high stays put for the whole drawdown (a new high ends it).
      highPositiveFinite = equityHigh > 0.0 && equityHigh <= kLargestFinite ? 1 : 0;
      quietDepth = highPositiveFinite != 0 ? periodMaxDrawdown : std::numeric_limits<double>::quiet_NaN();
    }
    if (kNoteDate) lastDrawdownDate = date;  // where a drawdown still open at the end closes
    if (!noted) {
      CountDrawdownTrade<kMarketCovered>(e.sizedTrade, e.market);
      noted = true;
    }
    // Under a positive finite high the percentage rounds upward with the
    // depth: a depth not beyond the drawdown's deepest so far changes nothing.
    if (g <= quietDepth) return;
    // A low whose depth passes a quiet depth that is a number sets it: no higher low is deeper.
    if (kMarketCovered && kCountedFirst && g > quietDepth) quietFloor = low;
    Deepen(g, date, metric);
  }
  // Drawdown's last steps, for a depth `g` beyond the quiet depth of the
  // drawdown the set is in, its trade noted.
  [[gnu::always_inline]] void Deepen(double g, const platform::DateTime& date, CMetric& metric) {
    if (g > quietDepth) [[likely]] {
      DeepenPastQuiet(g, date, metric);
      return;
    }
    const double pct = std::fabs(equityHigh) > 0.0 ? g * 100.0 / equityHigh : 0.0;
    NoteDeepest(g, pct, date, metric);
    periodMaxDrawdownPct = std::max(periodMaxDrawdownPct, pct);
    periodMaxDrawdown = std::max(periodMaxDrawdown, g);
    if (highPositiveFinite != 0) quietDepth = periodMaxDrawdown;
  }
  // Deepen's steps for a depth `g` beyond a quiet depth that is a number,
  // which `g` is then.
  [[gnu::always_inline]] void DeepenPastQuiet(double g, const platform::DateTime& date, CMetric& metric) {
    const double pct = g * 100.0 / equityHigh;
    NoteDeepest(g, pct, date, metric);
    periodMaxDrawdownPct = pct;
    periodMaxDrawdown = quietDepth = g;
  }
  // The deepest depth `g` and percentage `pct` of all drawdowns, with their dates.
  [[gnu::always_inline]] void NoteDeepest(double g, double pct, const platform::DateTime& date, CMetric& metric) {
    if (g > maxDrawdown) {
      maxDrawdown = g;
      newMaxDrawdown = 1;
      metric.values[MetricDateMaxDrawdown] = date.Value();
    }
    if (pct > maxDrawdownPct) {
      maxDrawdownPct = pct;
      newMaxDrawdownPct = 1;
      metric.values[MetricDateMaxPctDrawdown] = date.Value();
    }
  }
  void EndDrawdown(double endDay, platform::DateTime::Status endStatus, CMetric& metric);

  std::int32_t drawdownCount = 0;
  double sumDrawdown = 0.0, sumDrawdownPct = 0.0, sumDrawdownTrades = 0.0;
  double periodMaxDrawdown = 0.0, periodMaxDrawdownPct = 0.0;
  double maxDrawdown = 0.0, maxDrawdownPct = 0.0;
  std::int32_t tradesInMaxDrawdown = 0;
  DaySpan lengthMaxDrawdown;
  std::int32_t tradesInMaxDrawdownPct = 0;
  DaySpan lengthMaxDrawdownPct;
  std::int32_t drawdownTrades = 0, inDrawdown = 0, newMaxDrawdown = 0, newMaxDrawdownPct = 0;
  std::int32_t highPositiveFinite = 0;  // of the drawdown's high, while in a drawdown
  // In a drawdown under a positive finite high, its deepest depth so far;
  // NaN otherwise: a depth not beyond it changes nothing.
  double quietDepth = std::numeric_limits<double>::quiet_NaN();
  platform::DateTime drawdownStart = platform::DateTime::MakeNull();
  DaySpan sumDrawdownLength, longestDrawdown;
  double equityHigh = 0.0, equityLow = 0.0;
  std::int32_t lastBarIndex = -1;
  platform::DateTime lastDrawdownDate = platform::DateTime::MakeNull();  // of the last update in a drawdown
  double maxFlatDays = 0.0;  // the longest flat period
  double lastChangeDay = std::numeric_limits<double>::quiet_NaN();  // the date of the last change of equity
  GPArrayF<double> monthlyReturns;
  double lastMonthReturn = 0.0, monthStartEquity = 0.0;
  GPArrayF<std::int32_t> lastTradeByMarket;
  std::int32_t month = kNotStarted, started = 0;
  const std::int32_t* countedTrades = nullptr;  // see HoldForAnyTrade
  // In a drawdown, a low that set the quiet depth, from which on no depth
  // passes it; NaN where none is known.
  double quietFloor = std::numeric_limits<double>::quiet_NaN();
};
