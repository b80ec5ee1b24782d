#include "data/DataLineDates.h"

#include <cmath>

void NoteTimeDigits(int time, int& digitCount) {
  if (time <= 0) return;
  const int digits = static_cast<int>(std::floor(std::log10(static_cast<double>(time))));
  if (digits > digitCount) digitCount = digits;
}

platform::DateTime ComposeLineDateTime(int date, int time, bool hhmm) {
  const int year = date / 10000;
  const int month = (date % 10000) / 100;
  const int day = date % 100;
  if (hhmm) return platform::DateTime(year, month, day, time / 100, time % 100, 0);
  return platform::DateTime(year, month, day, time / 10000, (time % 10000) / 100, time % 100);
}
