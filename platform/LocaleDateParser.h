#pragma once
// Stand-in for OLE Automation's VarDateFromStr: reads a date, a time or both from
// text under a Windows locale id.
//
// Accepted: a numeric date in the locale's order (a first part of three or more
// digits makes it year, month, day, so ISO dates read everywhere), or a date with
// the locale's month name or abbreviation and two numbers ("15 Jan 2024",
// "Jan 15, 2024", "15-Jan-24"); a time H:MM or H:MM:SS, or an hour alone with the
// locale's AM or PM designator, which may also follow a full time; date and time
// in either order. Separators: blank, '/', '-', '.', ',' and the locale's own.
// Two-digit years 00..29 are 2000..2029, 30..99 are 1930..1999.
//
// Refused, as OLE refuses them: a bare number such as 20240115 or 0930. Refused
// here where OLE guesses: a date whose fields do not fit the locale's order
// (15/01/2024 under an English (United States) locale) and dates of only two parts.
//
// A missing date part is the day of pure times (1899-12-30), a missing time part
// midnight; the flags then keep only one part of the value.

#include <cstdint>
#include <string_view>

#include "platform/DateTime.h"

namespace platform {

inline constexpr std::uint32_t kVarTimeValueOnly = 0x1;  // VAR_TIMEVALUEONLY
inline constexpr std::uint32_t kVarDateValueOnly = 0x2;  // VAR_DATEVALUEONLY

// False when the text holds no date and no time it can read, when the locale id is
// unknown, or when both flags are given.
bool ParseLocaleDateTime(std::wstring_view text, std::uint32_t lcid, std::uint32_t flags, DateTime& result);

}  // namespace platform
