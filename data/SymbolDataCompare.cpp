/*
 * Decides whether two symbols have the same setup, going from settings that concern every symbol
 * to those only some types use. operator== tests identity, columns and text format first, then
 * returns early for equity curves and custom indicators, so that settings outside a type's concern
 * cannot make two symbols differ. The first and last dates and the library ids take no part.
 */
#include "data/RealTolerance.h"
#include "data/SymbolData.h"

namespace {

// The format settings that change how a file reads; a custom text counts only
// where its choice selects it.
bool SameFormat(const DataFormat& a, const DataFormat& b) {
  if (a.TwoDigitYear != b.TwoDigitYear) return false;
  // The year window counts only while TwoDigitYear is nonzero; with 0 on both sides, windows
  // starting in 1950 and 1970 still compare equal.
  if (a.TwoDigitYear != 0 && (a.YearWindowStart != b.YearWindowStart || a.YearWindowEnd != b.YearWindowEnd))
    return false;
  if (a.DateSeparator != b.DateSeparator) return false;
  if (a.DateSeparator == 5 && a.CustomDateSeparator != b.CustomDateSeparator) return false;
  if (a.DateOrder != b.DateOrder || a.NoTimeSeparator != b.NoTimeSeparator ||
      a.TimeWithSeconds != b.TimeWithSeconds || a.TwelveHour != b.TwelveHour)
    return false;
  if (a.AmSymbol != b.AmSymbol) return false;
  if (a.AmSymbol == 2 && a.CustomAmSymbol != b.CustomAmSymbol) return false;
  if (a.PmSymbol != b.PmSymbol) return false;
  if (a.PmSymbol == 2 && a.CustomPmSymbol != b.CustomPmSymbol) return false;
  if (a.DecimalSymbol != b.DecimalSymbol) return false;
  if (a.DecimalSymbol == 3 && a.CustomDecimalSymbol != b.CustomDecimalSymbol) return false;
  if (a.NegativeSymbol != b.NegativeSymbol) return false;
  if (a.NegativeSymbol == 2 && a.CustomNegativeSymbol != b.CustomNegativeSymbol) return false;
  return true;
}

bool SameLabels(const GPArray<ColLabels>& a, const GPArray<ColLabels>& b) {
  if (a.count != b.count) return false;
  // Order matters: date, time is not the same as time, date. The equal counts checked above keep
  // the index in range for b.
  for (std::int32_t i = 0; i < a.count; ++i)
    if (a.items[i] != b.items[i]) return false;
  return true;
}

}  // namespace

bool SymbolData::operator==(const SymbolData& other) const {
  if (Symbol != other.Symbol || Description != other.Description || SymbolType != other.SymbolType ||
      FileName != other.FileName)
    return false;
  if (!SameLabels(ColumnLabels, other.ColumnLabels)) return false;
  if (UseLocale != other.UseLocale) return false;
  // UseLocale picks what is compared: the locale id at 1, the Format at 0. Two symbols at 0 can
  // therefore be equal with different locale ids.
  if (UseLocale == 1 && LocaleId != other.LocaleId) return false;
  if (UseLocale == 0 && !SameFormat(Format, other.Format)) return false;
  if (SymbolType == kSymbolEquityCurve) return true;

  // DateTime equality: both null, or both valid within half a second.
  if (FileBarType != other.FileBarType || !RealsClose(FileBarSize, other.FileBarSize) ||
      !(SessionStart == other.SessionStart) || !(SessionEnd == other.SessionEnd))
    return false;
  if (SymbolType == kSymbolCustomIndicator) return true;

  return RealsClose(PointValue, other.PointValue) && RealsClose(TradingCosts, other.TradingCosts) &&
         RealsClose(TickSize, other.TickSize) && RealsClose(BidAskSpread, other.BidAskSpread) &&
         RealsClose(PriceBandSize, other.PriceBandSize) && CostType == other.CostType &&
         SumTickVolumes == other.SumTickVolumes && CustInds == other.CustInds;
}
