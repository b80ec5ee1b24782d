/*
 * Scans wide text for numbers and symbols through views of the caller's characters. ZeroTest
 * builds on IntegerValue: that function gives 0 both for a written zero and for text without a
 * number, so ZeroTest settles the all-zero case first and can then take 0 as failure.
 */
#include "data/FieldText.h"

#include <climits>
#include <cstdint>

#include "platform/WideString.h"

namespace fieldtext {

int IntegerValue(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  std::int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - L'0');
    // Capping at INT_MAX + 1 keeps the 64-bit value from overflowing however many digits follow,
    // yet leaves room for the magnitude of INT_MIN: "-2147483648" comes through exactly.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) value = static_cast<std::int64_t>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool ZeroTest(std::wstring_view part, int& value) {
  if (part.find_first_not_of(L'0') == std::wstring_view::npos) {
    value = 0;
    return true;
  }
  value = IntegerValue(part);
  return value != 0;
}

void StripBeforeFirstDigit(std::wstring_view& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      text.remove_prefix(i);
      return;
    }
  }
}

namespace {

wchar_t LowerOf(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  return platform::ToLowerW(std::wstring_view(&c, 1))[0];  // one character: no allocation
}

// Lowers symbol only and compares text as it stands: "JAN" is found in "5 jan" but not in "5 Jan".
// An empty symbol matches at once.
bool ContainsLowered(std::wstring_view text, std::wstring_view symbol) {
  if (symbol.size() > text.size()) return false;
  for (std::size_t start = 0; start + symbol.size() <= text.size(); ++start) {
    std::size_t k = 0;
    while (k < symbol.size() && text[start + k] == LowerOf(symbol[k])) ++k;
    if (k == symbol.size()) return true;
  }
  return false;
}

}  // namespace

bool ContainsSymbol(std::wstring_view text, std::wstring_view symbol) {
  return text.find(symbol) != std::wstring_view::npos || ContainsLowered(text, symbol);
}

}  // namespace fieldtext
