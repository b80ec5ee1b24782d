#pragma once
// Times of day inside the trading session of a build, as the integers HHMM that
// rules and orders carry.

#include <cstdint>

class GPSettings;

// Minutes after midnight of an HHMM time, and back (the minutes taken within one day).
std::int32_t MinutesOfHHMM(std::int32_t hhmm);
std::int32_t HHMMOfMinutes(std::int32_t minutes);

// The session start as HHMM: the "from time" of "Trade entry:" when that option
// is on, else the markets' session start.
std::int32_t SessionStartHHMM(const GPSettings& settings);

// The last time of the session on a bar boundary (the session start plus its
// length in whole bars); before the start when the session runs over midnight.
std::int32_t SessionEndHHMM(const GPSettings& settings);

// Minutes into the session rounded down to whole bars on minute bars of a set size.
std::int32_t WholeBarMinutes(std::int32_t minutes, const GPSettings& settings);

// The time of day `minutes` into the session (whole bars), wrapping past midnight.
std::int32_t SessionTimeAfter(std::int32_t minutes, const GPSettings& settings);

// A random time of day within the session, on a bar boundary for minute bars.
std::int32_t RandomSessionTime(const GPSettings& settings);
