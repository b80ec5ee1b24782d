// The texts of the field parsers' error codes, as messages quote them.

#include <iterator>

#include "data/DataFormat.h"

// A code is the position of its text: 0 gives "No errors found." and 14 the last entry. A text
// inserted in the middle would shift the message of each later code.
const wchar_t* ParseErrorText(int code) {
  static constexpr const wchar_t* kTexts[] = {
      L"No errors found.",
      L"Date not found.",
      L"Date separator not found.",
      L"Invalid date format.",
      L"Invalid year format.",
      L"Invalid month format.",
      L"Invalid day format.",
      L"Year not in valid range.",
      L"Month not in valid range (1 - 12).",
      L"Day not in valid range (1 - 31).",
      L"Time not found.",
      L"Invalid time format.",
      L"Time not in valid range.",
      L"Number not found.",
      L"Invalid number format.",
  };
  // Without this check a stray code would read outside the table.
  if (code < 0 || code >= static_cast<int>(std::size(kTexts))) return L"";
  return kTexts[code];
}
