#pragma once
// What one column of a price-data file holds. The codes are stored in files.

#include <cstdint>

enum ColLabels : std::int32_t {
  ColDate = 0,         // date, or date and time when no column holds the time
  ColTime = 1,
  ColOpen = 2,
  ColHigh = 3,
  ColLow = 4,
  ColClose = 5,
  ColVolume = 6,
  ColUpTickVolume = 7,
  ColDownTickVolume = 8,
  ColIndicator = 9,    // a custom-indicator column
  ColIgnore = 10,      // "Don't Read/Ignore"
};

inline constexpr std::int32_t kLastColLabel = ColIgnore;
