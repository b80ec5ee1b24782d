#pragma once
// Dates and times of data lines as the scans read them: a date as YYYYMMDD and a
// time as HHMMSS, or HHMM when a file writes plain four-digit times.

#include "platform/DateTime.h"

// Keeps the largest whole decimal logarithm of the times seen (a time of 0 does
// not count). A count of 4 or more means the file's times are HHMMSS.
void NoteTimeDigits(int time, int& digitCount);
inline bool TimesAreHHMM(int digitCount) { return digitCount < 4; }

// The date-time of a date and a time; invalid unless every field is in range.
platform::DateTime ComposeLineDateTime(int date, int time, bool hhmm);

// ComposeLineDateTime for the rows of a file, which repeat their date from row
// to row: the day of the last date is kept, so a row costs only its time. Gives
// exactly what ComposeLineDateTime gives.
class LineDateTimes {
 public:
  platform::DateTime Compose(int date, int time, bool hhmm);

 private:
  bool known_ = false;
  int date_ = 0;
  platform::DateTime day_;  // the date at 00:00:00
};
