#pragma once
// Display texts of a strategy's markets and position sizing, as the reports,
// the strategy code header and the dialogs show them.

#include <cstdint>
#include <string>

class SymbolData;

// "Fixed size", "Constant value", "Percentage of equity", "Fixed fractional",
// "Fixed ratio", "Fixed equity per share" for methods 0 to 5; empty otherwise.
std::wstring PositionSizingMethodName(std::int32_t method);

// The parameter of a sizing method in the user's locale: method 0 a whole number
// of shares or contracts, methods 2 and 3 a percentage ("1.500%"), the others
// money in the locale's currency format.
std::wstring FormatPositionSizingParam(std::int32_t method, double value);

// "ES (Intraday, 5 min bars), Primary (Data1)", "EQ (Equity Curve)",
// "NQ (Range, 2.5 point bars), Data3": the symbol, the bar type and size, then
// the data series (nothing for series 20).
std::wstring MarketDescription(std::int32_t symbolType, const std::wstring& symbol, std::int32_t barType,
                               double barSize, std::int32_t dataSeries);

// The same for a symbol record's type and symbol.
std::wstring MarketDescriptionOf(const SymbolData& symbol, std::int32_t barType, double barSize,
                                 std::int32_t dataSeries);
