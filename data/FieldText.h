#pragma once
// Text rules shared by the date, time and number parsers of DataFormat.

#include <string_view>

namespace fieldtext {

inline bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Leading blanks, an optional sign, then decimal digits up to the first other
// character; 0 when no digit follows. Saturates at the 32-bit range.
int IntegerValue(std::wstring_view text);

// A part made only of '0' characters (or empty) is 0 and passes; any other part
// passes with its integer value unless that value is 0, which is no number.
bool ZeroTest(std::wstring_view part, int& value);

// Drops whatever stands before the first digit; a text without digits is kept.
void StripBeforeFirstDigit(std::wstring_view& text);

// Whether symbol occurs in text, as written or in lower case.
bool ContainsSymbol(std::wstring_view text, std::wstring_view symbol);

}  // namespace fieldtext
