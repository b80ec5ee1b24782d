#pragma once
// Records that the trading simulation keeps in an evolving genome: the state of
// each market during a run, the bars on which trades open or close, and the
// position each market holds after its last bar.

#include <array>
#include <cstdint>

#include "platform/DateTime.h"

// The state of one market during a simulation run; rebuilt by every run.
struct CalcData {
  double longStopSize = 0.0, shortStopSize = 0.0;  // protective-stop distances in price units
  double longStopSizeAtClose = 0.0, shortStopSizeAtClose = 0.0;
  std::int32_t position = 2;           // 0 long, 1 short, 2 flat
  std::int32_t stepStartPosition = 2;  // position at the start of the current path step
  double longEntryPrice = 0.0, shortEntryPrice = 0.0;
  double longEntrySignalPrice = 0.0, shortEntrySignalPrice = 0.0;
  std::int32_t barTime = 0;  // HHMM of the current bar
  std::int32_t barDate = 0;  // YYYYMMDD of the current bar
  double stepPrice = 0.0;
  std::int32_t prevBarDate = 0;
  double prevStepPrice = 0.0;
  std::int32_t inEntryWindow = 0, longTrailActive = 0, shortTrailActive = 0;
  double longStopPrice = 0.0, shortStopPrice = 0.0, longTrailLevel = 0.0, shortTrailLevel = 0.0;
  std::int32_t barsInTrade = 0;
  double lastExitPrice = 0.0, entryStopPrice = 0.0;
  double maxUnitLoss = 0.0;  // largest loss per share of the market's closed trades
  platform::DateTime entryDate, barDateTime;
  std::int32_t entryBar = 0, entryStep = 0;
  std::int32_t longExitSignal = 0, shortExitSignal = 0;
  std::int32_t entriesToday = 0, entryOrderType = 0;
  // Segment bounds: first and last bar of segments 0 to 2, then the first and
  // last bar the simulation may use. An empty segment is 0, -1.
  std::int32_t seg0First = 0, seg0Last = -1, seg1First = 0, seg1Last = -1, seg2First = 0, seg2Last = -1;
  std::int32_t firstBar = 0, lastBar = -1;
  // The segment whose bars hold `bar` (the first of them, should they
  // overlap), or `otherwise` where none does.
  std::int32_t SegmentOf(std::int32_t bar, std::int32_t otherwise) const {
    if (bar >= seg0First && bar <= seg0Last) return 0;
    if (bar >= seg1First && bar <= seg1Last) return 1;
    if (bar >= seg2First && bar <= seg2Last) return 2;
    return otherwise;
  }
  std::int32_t longEntrySignal = 0, shortEntrySignal = 0;
  std::int32_t lastBarOfSession = 0;
  std::array<double, 4> barPath{};  // open, first extreme, second extreme, close
  // Per side, the unit risk of the market's last entry placed under a money
  // stop and the stop distance it was worked out for; set 0 when none yet.
  struct RiskMemo {
    std::int32_t set = 0;
    std::uint64_t sizeBits = 0;
    double risk = 0.0;
  };
  std::array<RiskMemo, 2> moneyRisk{};
};

// A bar of a market on which trades were opened, open or closed: indices into the
// all-segments trade list, -1 where there is none.
struct BarPosInfo {
  std::int32_t market = 0;
  std::int32_t bar = 0;
  std::int32_t trade1 = -1, trade2 = -1, trade3 = -1;
};

// The position a market holds after its last bar.
struct TradePosInfo {
  std::int32_t position = 2;  // 0 long, 1 short, 2 flat
  double entryPrice = 0.0;
  double quantity = 0.0;
  platform::DateTime date = platform::DateTime::MakeNull();  // of the market's last bar
  std::int32_t market = 0;

  TradePosInfo() = default;
  explicit TradePosInfo(std::int32_t marketIndex) : market(marketIndex) {}
};
