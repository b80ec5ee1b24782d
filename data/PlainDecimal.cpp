/*
 * Reads a simple decimal number by collecting its digits as one integer and dividing once by a
 * power of ten. It returns false, with value untouched, when there are no digits, more than 15, or
 * an exponent; other text after the number is ignored.
 */
#include "data/PlainDecimal.h"

#include <cstdint>

namespace {

constexpr int kMaxDigits = 15;  // below 2^53: every such integer is a double

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool ReadPlainDecimal(std::string_view text, char decimalPoint, double& value) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t digits = 0;
  int count = 0, decimals = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (++count > kMaxDigits) return false;
    digits = digits * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == decimalPoint) {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++decimals) {
      if (++count > kMaxDigits) return false;
      digits = digits * 10 + (text[i] - '0');
    }
  }
  if (count == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) return false;  // an exponent may follow
  // Both operands are exact doubles, so the single division rounds only once: "-12.50" gives 1250
  // / 100, then -12.5. The digit limit also keeps decimals within the table.
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}
