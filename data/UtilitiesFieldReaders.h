#pragma once
// The date and time fields of a price-data line, read either with a Windows locale
// (the locale's date parser, falling back to a plain integer) or with a DataFormat.
// Results are the integers YYYYMMDD and HHMMSS; failures leave an error code of
// ParseErrorText (data/DataFormat.h) and raise nothing.

#include <cstdint>
#include <string_view>

#include "data/DataFormat.h"
#include "platform/LocaleCrt.h"

// useLocale != 0: the locale's parser for a date alone; failing that the text as a
// plain integer (YYYYMMDD), which must be neither 0 nor out of range (error 3).
// crtLocale may be null (the runtime's "C" locale). useLocale = 0: ParseDateText.
bool ReadDateField(std::string_view text, int& date, const DataFormat& format, int useLocale,
                   const platform::CrtLocale* crtLocale, std::uint32_t lcid, int& errorCode);

// useLocale != 0: the locale's parser for a time alone; failing that an empty, blank
// or all-zero text is 0, and other text is read as a plain integer (HHMM or HHMMSS):
// out of range gives error 12, text without a number error 11. useLocale = 0:
// ParseTimeText.
bool ReadTimeField(std::string_view text, int& time, const DataFormat& format, int useLocale,
                   const platform::CrtLocale* crtLocale, std::uint32_t lcid, int& errorCode);

// A field holding date and time: read in one go where possible, otherwise split at
// its first blank into a date and a time part read with the two readers above
// (errorCode is then the time reader's). dateRead and timeRead say what was read.
void ReadDateTimeField(std::string_view text, int& date, int& time, const DataFormat& format, int useLocale,
                       int& dateRead, int& timeRead, const platform::CrtLocale* crtLocale, std::uint32_t lcid,
                       int& errorCode);
