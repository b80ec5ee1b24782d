/*
 * Carries the strategy logic settings into a working copy and back. Load replaces unset times with
 * ones worth showing and forces the values that AFL code requires. Apply writes back what differs
 * through SettingsWrite, which marks the project, and it brings the bar sizes into range first.
 * Because Apply stores the copy as Load adjusted it, an OK without any edit can still change the
 * project.
 */
#include "app/dialogs/StrategyLogicModel.h"

#include <algorithm>

#include "app/dialogs/SettingsWrite.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "rules/GPOrder.h"

namespace {

constexpr std::int32_t kCodeTypeAFL = 3;

bool IsSet(const platform::DateTime& t) { return t.GetStatus() == platform::DateTime::Valid; }

// A time to show for an unset one: the market's session time when there is one.
platform::DateTime ShownTime(const platform::DateTime& stored, const MarketData* market, bool sessionStart,
                             const platform::DateTime& now) {
  // The order of preference is the stored time, then the session time of a market that is not an
  // equity curve, then now.
  if (IsSet(stored)) return stored;
  if (market != nullptr && market->symbol.SymbolType != kSymbolEquityCurve) {
    const platform::DateTime& session = sessionStart ? market->symbol.SessionStart : market->symbol.SessionEnd;
    if (IsSet(session)) return session;
  }
  return now;
}

// Stored unless both are set and within half a second: an unset project time
// receives the dialog's on the first OK.
void StoreTimeOfDialog(platform::DateTime& target, const platform::DateTime& value, SettingsWrite& write) {
  if (IsSet(target) && IsSet(value) && SameDateTime(target, value)) return;
  target = value;
  write.Mark();
}

}  // namespace

const std::vector<std::wstring>& ExitDayNames() {
  static const std::vector<std::wstring> names{L"Sunday",   L"Monday", L"Tuesday",  L"Wednesday",
                                               L"Thursday", L"Friday", L"Saturday", L"All Days"};
  return names;
}

void StrategyLogicModel::Load(const GPSettings& s, const GPMarkets& markets, const platform::DateTime& now) {
  symmetry = s.LongShortSymmetry;
  limitEntries = s.LimitEntriesPerDay;
  entriesPerDay = s.MaxEntriesPerDay;
  entryWindow = s.EntryWindow;
  waitForExit = s.WaitForExit;
  stopsOnEntryBar = s.StopsOnEntryBar;
  exitAtTime = s.ExitAtTime;
  exitDay = s.ExitDay;
  nested = s.NestedIndicators;
  tryBarSizes = s.TryBarSizes;
  barSizeFrom = s.BarSizeFrom;
  barSizeTo = s.BarSizeTo;
  barSizeStep = s.BarSizeStep;

  const MarketData* market = nullptr;
  // The selected index may be -1 or past the end; market then stays null and unset times fall back
  // to now.
  if (markets.selectedMarket >= 0 && markets.selectedMarket < markets.markets.GetSize())
    market = &markets.markets[markets.selectedMarket];
  entryStart = ShownTime(s.EntryStartTime, market, true, now);
  entryEnd = ShownTime(s.EntryEndTime, market, false, now);
  exitTime = ShownTime(s.ExitTime, market, false, now);

  aflLimits = s.CodeType == kCodeTypeAFL;
  if (aflLimits) {
    // These change the working copy only; the project receives them when Apply runs.
    waitForExit = 1;
    symmetry = 0;
  }
}

void StrategyLogicModel::Apply(GPSettings& s, SettingsWrite& write) {
  write.Store(s.LongShortSymmetry, symmetry);
  write.Store(s.LimitEntriesPerDay, limitEntries);
  write.Store(s.MaxEntriesPerDay, entriesPerDay);
  // Switching the window stores both times along with the flag under a single mark. The two calls
  // below then find valid times equal and add no further mark.
  if (s.EntryWindow != entryWindow) {
    s.EntryWindow = entryWindow;
    s.EntryStartTime = entryStart;
    s.EntryEndTime = entryEnd;
    write.Mark();
  }
  StoreTimeOfDialog(s.EntryStartTime, entryStart, write);
  StoreTimeOfDialog(s.EntryEndTime, entryEnd, write);
  write.Store(s.WaitForExit, waitForExit);
  write.Store(s.StopsOnEntryBar, stopsOnEntryBar);
  if (s.ExitAtTime != exitAtTime) {
    s.ExitAtTime = exitAtTime;
    s.ExitTime = exitTime;
    write.Mark();
    // A timed exit needs its order type in every strategy.
    if (exitAtTime != 0) {
      // The size checks skip order lists too short to hold this order type. Switching the timed
      // exit off leaves both entries as they are.
      if (s.BuildSetOrd.GetSize() > kExitAfterTime) s.BuildSetOrd[kExitAfterTime] = 1;
      if (s.MustUseOrd.GetSize() > kExitAfterTime) s.MustUseOrd[kExitAfterTime] = 1;
    }
  }
  StoreTimeOfDialog(s.ExitTime, exitTime, write);
  write.Store(s.ExitDay, exitDay);
  write.Store(s.NestedIndicators, nested);
  write.Store(s.TryBarSizes, tryBarSizes);

  // The largest size is settled first because the other two are limited by it. From 90, to 60 and
  // step 0 become 60, 60 and 1.
  barSizeTo = std::clamp(barSizeTo, 1, kMaxBarSize);
  barSizeFrom = std::min(std::max(barSizeFrom, 1), barSizeTo);
  // A step of 0 would never reach the largest size.
  barSizeStep = std::max(std::min(barSizeStep, barSizeTo), 1);
  write.Store(s.BarSizeFrom, barSizeFrom);
  write.Store(s.BarSizeTo, barSizeTo);
  write.Store(s.BarSizeStep, barSizeStep);
}
