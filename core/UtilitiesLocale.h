#pragma once
// Locale services of the price readers and the Data Format dialog: the list of
// system locales, the C runtime locale of a locale id and numbers in a locale's
// format.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/LocaleCrt.h"

// Callback of the locale enumeration (platform::EnumerateSystemLocales): reads the
// text as a hexadecimal locale id, appends it to SystemLocaleIds and returns 1 so
// that the enumeration goes on.
int AddSystemLocale(const wchar_t* localeIdText);

// One text per id of SystemLocaleIds, "<language>, <currency symbol>" ("German
// (Germany), €"; "Unknown" and "?" where the locale gives none), sorted; the ids of
// SystemLocaleIds are put in the same order. `list` is expected empty.
void GetLocaleDisplayList(std::vector<std::wstring>& list);

// The C runtime locale named from the locale id, such as "English_USA.1252" for
// 1033; null when the locale cannot be named or the name is unknown.
std::unique_ptr<platform::CrtLocale> CreateCrtLocale(std::uint32_t lcid);

// The value in the locale's format: its currency format (currency != 0), its number
// format (localeDefault != 0), or as a whole number with the locale's separators and
// signs. Blanks are trimmed. A text the locale cannot give in 29 characters, or a
// locale id that is unknown, gives the plain "%lf" text.
std::wstring FormatLocaleNumber(double value, int currency, int localeDefault, std::uint32_t lcid);
