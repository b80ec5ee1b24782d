// ParseNumberText: a price or volume field read under a DataFormat.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/DataFormat.h"
#include "data/FieldText.h"

namespace {

using fieldtext::IsDigit;

// The digits of text[begin, end) as one whole number, every other character
// skipped; saturates at the 32-bit limit.
int IntegerDigits(std::wstring_view text, std::size_t begin, std::size_t end) {
  std::int64_t value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsDigit(text[i])) continue;
    value = std::min<std::int64_t>(value * 10 + (text[i] - L'0'), INT_MAX);
  }
  return static_cast<int>(value);
}

// The digits of text[begin, end) as the decimals of a fraction. Digits past the
// nineteenth cannot change a double and are left out.
double FractionDigits(std::wstring_view text, std::size_t begin, std::size_t end) {
  static constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                           1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                           1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  std::uint64_t digits = 0;
  int count = 0;
  for (std::size_t i = begin; i < end && count < 19; ++i) {
    if (!IsDigit(text[i])) continue;
    digits = digits * 10 + static_cast<std::uint64_t>(text[i] - L'0');
    ++count;
  }
  return static_cast<double>(digits) / kPowersOf10[count];
}

// Negative when every character of the negative symbol (its first two count)
// occurs somewhere in the text; an empty symbol makes every number negative.
bool IsNegative(std::wstring_view text, std::wstring_view symbol) {
  const std::size_t n = std::min<std::size_t>(symbol.size(), 2);
  for (std::size_t k = 0; k < n; ++k) {
    if (text.find(symbol[k]) == std::wstring_view::npos) return false;
  }
  return true;
}

}  // namespace

bool ParseNumberText(std::wstring& text, double& value, const DataFormat& format, int& error) {
  std::erase(text, L'"');
  const std::wstring_view view = text;
  if (std::none_of(view.begin(), view.end(), IsDigit)) {
    // Read as 0, a garbled price would pass unnoticed.
    error = view.find_first_not_of(L' ') == std::wstring_view::npos ? kNumberNotFound
                                                                     : kInvalidNumberFormat;
    return false;
  }
  const std::wstring_view decimal = format.DecimalSymbolText();
  const std::size_t at = view.find(decimal);
  const std::size_t integerEnd = at == std::wstring_view::npos ? view.size() : at;
  // The fraction starts after the symbol's first character (an empty symbol is
  // found at the start, which drops the first character).
  const std::size_t fractionBegin = at == std::wstring_view::npos ? view.size() : at + 1;

  const double magnitude = IntegerDigits(view, 0, integerEnd) +
                           FractionDigits(view, std::min(fractionBegin, view.size()), view.size());
  value = IsNegative(view, format.NegativeSymbolText()) ? -magnitude : magnitude;
  return true;
}
