#pragma once
// The quick way through the numbers of a price file: a plain decimal such as
// 1234.25 or -0.5 (blanks first allowed; no exponent; at most 15 digits) is the
// exact quotient of two doubles, its digits over a power of ten, which is the
// correctly rounded value that the runtime's conversion also gives.

#include <string_view>

// True with the value when `text` starts with such a decimal written with
// `decimalPoint`; false when it needs the runtime's conversion (or holds no number).
bool ReadPlainDecimal(std::string_view text, char decimalPoint, double& value);
