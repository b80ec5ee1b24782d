/*
 * Turns minutes into a session into HHMM times: cut to whole bars, added to the start as minutes
 * after midnight, and only then turned back to HHMM.
 */
#include "rules/SessionTime.h"

#include <cmath>

#include "core/RandomInt.h"
#include "core/UtilitiesDateTime.h"
#include "data/GPSettings.h"

namespace {
constexpr std::int32_t kMinutesPerDay = 1440;
}

// An hour is 100 in HHMM but 60 minutes, so 40 comes off per hour: 930 gives 930 - 9 * 40 = 570.
std::int32_t MinutesOfHHMM(std::int32_t hhmm) { return hhmm - (hhmm / 100) * 40; }

std::int32_t HHMMOfMinutes(std::int32_t minutes) {
  // Takes off one day at most, so minutes must stay below 2880: 1500 becomes 60, then 100.
  if (minutes >= kMinutesPerDay) minutes -= kMinutesPerDay;
  return minutes + (minutes / 60) * 40;
}

std::int32_t SessionStartHHMM(const GPSettings& settings) {
  return DateTimeToHHMM(settings.EntryWindow ? settings.EntryStartTime : settings.SessionStart);
}

std::int32_t WholeBarMinutes(std::int32_t minutes, const GPSettings& settings) {
  const double size = settings.BarSize;
  if (settings.BarType != 0 || !(size > 0.0)) return minutes;
  // Both parts truncated, as the bar clock counts whole minutes.
  const double bars = std::trunc(minutes / size);
  return static_cast<std::int32_t>(bars * std::trunc(size));
}

std::int32_t SessionTimeAfter(std::int32_t minutes, const GPSettings& settings) {
  // With a 930 start, 100 minutes on 30-minute bars give 90 + 570 = 660, so 1100.
  return HHMMOfMinutes(WholeBarMinutes(minutes, settings) + MinutesOfHHMM(SessionStartHHMM(settings)));
}

std::int32_t SessionEndHHMM(const GPSettings& settings) { return SessionTimeAfter(settings.SessionMinutes, settings); }

std::int32_t RandomSessionTime(const GPSettings& settings) {
  return SessionTimeAfter(RandomInt(0, settings.SessionMinutes), settings);
}
