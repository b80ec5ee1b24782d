#pragma once
// Date-times as the integers used throughout (YYYYMMDD, HHMMSS, HHMM), and spans
// as the short texts of reports.

#include <string>

#include "platform/DateTime.h"
#include "platform/DateTimeSpan.h"

// A value that is not valid, or outside the calendar, gives -1 for every field:
// -101 for HHMM, -10101 for HHMMSS and YYYYMMDD.
int DateTimeToHHMM(const platform::DateTime& value);
int DateTimeToHHMMSS(const platform::DateTime& value);
int DateTimeToYYYYMMDD(const platform::DateTime& value);
// YYYYMMDD and HHMM together, from one split of the value into fields (for
// loops over every bar of a market).
void DateTimeToYYYYMMDDAndHHMM(const platform::DateTime& value, int& yyyymmdd, int& hhmm);

// asDays != 0: the days with 4 significant digits. Otherwise the two largest units,
// rounded to the nearest second: "1 years 34 days", "2 days 5 hours", "1 hours 30 min",
// "1 min 30 sec", "-5 sec" (a negative span always shows seconds only).
std::wstring FormatDuration(const platform::DateTimeSpan& span, int asDays);
