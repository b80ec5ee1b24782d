#pragma once
// The "Strategy Logic" pop-up: entries per day, the entry time window, the timed
// exit, waiting for an exit, stops on the entry bar, long/short symmetry, nested
// indicators and the intraday bar sizes a build tries.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTime.h"

class GPMarkets;
class GPSettings;
class SettingsWrite;

struct StrategyLogicModel {
  static constexpr int kMaxBarSize = 1440;  // minutes of a day

  std::int32_t symmetry = 0, limitEntries = 0, entriesPerDay = 1;
  std::int32_t entryWindow = 0;
  platform::DateTime entryStart, entryEnd;
  std::int32_t waitForExit = 1, stopsOnEntryBar = 0;
  std::int32_t exitAtTime = 0;
  platform::DateTime exitTime;
  std::int32_t exitDay = 7;
  std::int32_t nested = 1, tryBarSizes = 0, barSizeFrom = 5, barSizeTo = 60, barSizeStep = 5;
  // AFL strategies always wait for an exit and have no symmetric rules.
  bool aflLimits = false;

  // Unset times show the session of the current build market, or `now`.
  void Load(const GPSettings& settings, const GPMarkets& buildMarkets, const platform::DateTime& now);
  void Apply(GPSettings& settings, SettingsWrite& write);
};

// "Sunday" .. "Saturday", "All Days": the choices of the timed exit's day.
const std::vector<std::wstring>& ExitDayNames();
