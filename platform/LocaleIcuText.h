#pragma once
// Conversions between ICU's UTF-16 strings and the program's wide strings, for the
// locale layer.

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace platform {

std::wstring IcuToWide(const icu::UnicodeString& text);
icu::UnicodeString WideToIcu(std::wstring_view text);

// Case-folded copy for comparisons that ignore case in any script.
std::wstring FoldCase(std::wstring_view text);

}  // namespace platform
