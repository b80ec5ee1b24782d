#pragma once
// Stand-ins for Windows' number and currency formatting under a locale id
// (GetNumberFormat, GetCurrencyFormat). Both take the number as plain text, as
// Windows does: an optional '-', digits, and optionally '.' and more digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The fields of Windows' NUMBERFMT.
struct NumberFormatRules {
  int decimals = 2;
  int leadingZero = 1;  // 1: 0.7, 0: .7
  // Group sizes from the decimal point leftwards, one digit each; the last size
  // repeats unless the number ends in 0: 3 gives 1,234,567, 32 gives 12,34,567,
  // 30 gives 1234,567, 0 no grouping.
  int grouping = 3;
  std::wstring decimalSeparator = L".";
  std::wstring thousandSeparator = L",";
  int negativeOrder = 1;  // 0 (1.1), 1 -1.1, 2 - 1.1, 3 1.1-, 4 1.1 -
};

// The locale's own number format; false when the locale id is unknown.
bool LocaleNumberRules(std::uint32_t lcid, NumberFormatRules& rules);

// Windows' reading of a grouping text such as "3;2;0" into NUMBERFMT's form (32).
int GroupingFromText(std::wstring_view text);

// The number rounded half away from zero to the rules' decimals and laid out by
// them. False when `number` is not a plain number text.
bool FormatNumberText(std::wstring_view number, const NumberFormatRules& rules, std::wstring& out);

// The number in the locale's own currency format; false when the locale id is
// unknown or the text is not a plain number.
bool FormatCurrencyText(std::wstring_view number, std::uint32_t lcid, std::wstring& out);

}  // namespace platform
