/*
 * Writes numbers as text by choosing a count of decimals and handing the value to
 * FormatFixedDecimals. The choice rests on log10 of the magnitude, so zero and non-finite values
 * are sorted out before it is taken. Both conversions use std::to_chars, which takes no locale.
 */
#include "core/UtilitiesNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr double kZeroLimit = 1.1920928955078125e-07;  // 2^-23

std::wstring Widen(const char* first, const char* last) { return std::wstring(first, last); }

// Decimals of "%g"-free formatting for FormatSignificant*, or -1 for "%g".
int SignificantDecimals(double value, int digits) {
  const double l = std::log10(std::fabs(value));
  // With 4 digits, 12.5 has l = 1.09 and gets 4 - 1 - 1 = 2 decimals.
  if (l >= 0) return std::max(0, digits - static_cast<int>(std::trunc(l)) - 1);
  // 0.05 gets 1 + 4 = 5 decimals; 0.000001234 would need 5 + 4 = 9 and goes to "%g".
  const int n = std::max(digits, static_cast<int>(std::trunc(-l)) + 4);
  return n > 8 ? -1 : n;
}

int TrailingZeros(const std::wstring& text) {
  int zeros = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == L'0'; ++it) ++zeros;
  return zeros;
}

std::wstring FormatGeneral(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return Widen(buffer, result.ptr);
}

std::wstring FormatSignificantWith(double value, int digits, int force2, int minimumAfterTrim) {
  int n = 0;
  if (std::fabs(value) <= kZeroLimit || !std::isfinite(value)) {
    // Without this a tiny negative value would print as "-0".
    if (std::isfinite(value)) value = 0;
  } else {
    n = SignificantDecimals(value, digits);
    if (n < 0) return FormatGeneral(value);
    // Zeros are counted only behind a point, as those of a whole number such as 1200 must stay.
    // "12.50" drops to 1 decimal, or keeps 2 when the minimum is 2.
    if (n > 0) n = std::max(minimumAfterTrim, n - TrailingZeros(FormatFixedDecimals(value, n)));
  }
  if (force2 != 0) n = std::max(n, 2);
  return FormatFixedDecimals(value, n);
}

}  // namespace

std::wstring FormatFixedDecimals(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  // 309 integer digits at most, a sign, a point and the decimals.
  std::string buffer(static_cast<std::size_t>(decimals) + 320, '\0');
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  return Widen(buffer.data(), result.ptr);
}

std::wstring FormatAutoDecimals(double value) {
  int n = 0;
  if (value != 0 && std::isfinite(value)) {
    // 10 has l = 1 and gets 2 decimals, 5.5 gets 4, and 0.05 gets 4 + 1 = 5.
    const double l = std::log10(std::fabs(value));
    if (l >= 1) n = 2;
    else if (l > 0) n = 4;
    else n = 4 + static_cast<int>(std::trunc(-l));
  }
  return FormatFixedDecimals(value, n);
}

std::wstring FormatSignificantMin2Decimals(double value, int digits, int force2) {
  return FormatSignificantWith(value, digits, force2, 2);
}

std::wstring FormatSignificant(double value, int digits) { return FormatSignificantWith(value, digits, 0, 0); }

std::wstring FormatVersionDigits(int version, int digits, int noPoints) {
  if (version <= 0) return L"";
  int p = 0;
  // 64 bits, because power * 10 passes the int range for versions of ten digits.
  std::int64_t power = 1;  // 10^p
  while (power * 10 <= version) {
    power *= 10;
    ++p;
  }
  std::int64_t rest = version;
  std::int64_t previous = 0;
  std::wstring text;
  for (int i = 0; i < digits; ++i) {
    // Past the units the rest is 0, so every further digit is 0.
    std::int64_t digit = 0;
    if (p >= 0) {
      // Takes off the digit just written: for 50100 the second step subtracts 5 * 1000 * 10 and
      // leaves 100. After the units power is 0, and the test of p keeps it from being a divisor.
      rest -= previous * power * 10;
      digit = rest / power;
      power /= 10;
    }
    --p;
    text += std::to_wstring(digit);
    if (noPoints == 0 && i + 1 < digits) text += L'.';
    previous = digit;
  }
  return text;
}
