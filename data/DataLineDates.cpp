/*
 * Splits dates and times packed into decimal digits and builds date-times from them. The digit
 * count gathered by NoteTimeDigits over a file's times decides the hhmm flag: 1600 counts 3, 93000
 * counts 4.
 */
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

platform::DateTime LineDateTimes::Compose(int date, int time, bool hhmm) {
  const int hour = hhmm ? time / 100 : time / 10000;
  const int minute = hhmm ? time % 100 : (time % 10000) / 100;
  const int second = hhmm ? 0 : time % 100;
  // Out-of-range parts take the full composition, since added as a fraction an hour of 24 would
  // slip into the next day.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return ComposeLineDateTime(date, time, hhmm);
  if (!known_ || date != date_) {
    day_ = ComposeLineDateTime(date, 0, hhmm);
    date_ = date;
    known_ = true;
  }
  if (day_.GetStatus() != platform::DateTime::Valid) return day_;
  // The time of day as the date-time's own field composition adds it.
  const double days = day_.Value();
  const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
  // In a negative day value the fraction counts away from zero, so 06:00 on day -1 is -1.25.
  return platform::DateTime(days >= 0.0 ? days + fraction : days - fraction);
}
