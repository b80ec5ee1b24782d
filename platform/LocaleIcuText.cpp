/*
 * Converts text one code point at a time, so a character above U+FFFF, two units in ICU's string,
 * becomes a single wchar_t.
 */
#include "platform/LocaleIcuText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace platform {

std::wstring IcuToWide(const icu::UnicodeString& text) {
  std::wstring out;
  out.reserve(static_cast<std::size_t>(text.length()));
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    out.push_back(static_cast<wchar_t>(c));
    // Steps by two units after a surrogate pair, otherwise by one.
    i += U16_LENGTH(c);
  }
  return out;
}

icu::UnicodeString WideToIcu(std::wstring_view text) {
  icu::UnicodeString out;
  for (wchar_t c : text) out.append(static_cast<UChar32>(c));
  return out;
}

std::wstring FoldCase(std::wstring_view text) {
  return IcuToWide(WideToIcu(text).foldCase());
}

}  // namespace platform
