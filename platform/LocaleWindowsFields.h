#pragma once
// Locale values that Windows reports and ICU does not hold: the ANSI and OEM code
// pages, the negative-number order, the leading-zero flag and the number of decimals
// of the default number format. Kept by hand per language (and script or country
// where Windows tells them apart).

#include <string_view>

namespace platform {

struct WindowsLocaleFields {
  int ansiCodePage = 0;  // 0 with oemCodePage 1: the locale has only Unicode
  int oemCodePage = 1;
  int negativeOrder = 1;
  int leadingZero = 1;
  int decimals = 2;
};

// ICU subtags: language "sr", script "Cyrl" (may be empty), country "RS".
WindowsLocaleFields LookUpWindowsLocaleFields(std::string_view language, std::string_view script,
                                              std::string_view country);

}  // namespace platform
