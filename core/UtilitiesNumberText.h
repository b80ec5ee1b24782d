#pragma once
// Numbers as the texts of reports, metrics and generated code. Every text uses '.'
// as the decimal point, whatever the C library's locale.

#include <string>

// The value with `decimals` fraction digits, as printf's "%.*lf" in the "C" locale.
std::wstring FormatFixedDecimals(double value, int decimals);

// 2 decimals from 10 up, 4 from 1 up, more below 1 so that the first significant
// digits show (0.05 gives 0.05000); 0 gives "0". For constants in strategy code.
std::wstring FormatAutoDecimals(double value);

// `digits` significant digits with trailing zeros dropped down to at least 2
// decimals when there are any ("1.50", "1235"); force2 != 0 always shows 2 decimals.
// Very small values come as "%g" ("1.234e-06").
std::wstring FormatSignificantMin2Decimals(double value, int digits, int force2);

// As above, dropping every trailing zero ("1.5", "2").
std::wstring FormatSignificant(double value, int digits);

// The first `digits` decimal digits of a version, with points between them unless
// noPoints != 0: 50100 gives "5.0.1" (3 digits), "5.0.1.0" (4), "501" (3, no points).
// A version of 0 or less gives the empty text.
std::wstring FormatVersionDigits(int version, int digits, int noPoints);
