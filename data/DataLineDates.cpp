#include "data/DataLineDates.h"

void NoteTimeDigits(int time, int& digitCount) {
  if (time <= 0) return;
  int digits = 0;  // the whole decimal logarithm: one less than the digits
  for (int rest = time / 10; rest != 0; rest /= 10) ++digits;
  if (digits > digitCount) digitCount = digits;
}

platform::DateTime ComposeLineDateTime(int date, int time, bool hhmm) {
  const int year = date / 10000;
  const int month = (date % 10000) / 100;
  const int day = date % 100;
  if (hhmm) return platform::DateTime(year, month, day, time / 100, time % 100, 0);
  return platform::DateTime(year, month, day, time / 10000, (time % 10000) / 100, time % 100);
}
