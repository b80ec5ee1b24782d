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
