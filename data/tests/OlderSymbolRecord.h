#pragma once
// A symbol record in the layout that files of an older version hold.

#include "data/SymbolData.h"
#include "data/tests/ArchiveBytes.h"

// Writes a record in the layout of an older version, as the files of that version hold it.
inline Bytes OlderRecord(const SymbolData& r, std::int32_t schema, std::int32_t recordVersion) {
  ByteWriter w;
  if (schema > 24100) w.Int(recordVersion);
  const std::int32_t v = schema > 24100 ? recordVersion : schema;
  w.Str(r.Symbol).Str(r.Description).Int(r.SymbolType);
  for (const platform::DateTime* d : {&r.SessionStart, &r.SessionEnd, &r.FirstDate, &r.LastDate})
    w.Int(d->GetStatus()).Dbl(d->Value());
  w.Int(r.FileBarType).Dbl(r.FileBarSize).Dbl(r.PointValue).Dbl(r.TradingCosts).Dbl(r.TickSize);
  w.Str(r.FileName).Int(r.SumTickVolumes).Int(r.LocaleId).Dbl(r.BidAskSpread);
  if (v > 20100) w.Dbl(r.PriceBandSize);
  w.Int(r.ColumnLabels.count);
  for (ColLabels c : r.ColumnLabels) w.Int(c);
  w.Int(0);
  if (v > 24100) {
    platform::Archive format = platform::Archive::StoreToMemory();
    DataFormat(r.Format).Serialize(format);
    w.Raw(format.TakeBytes()).Int(r.UseLocale);
  }
  if (v > 25000) w.Int(r.CostType);
  w.Int(r.TabDelimiter).Int(r.CommaDelimiter).Int(r.SpaceDelimiter).Int(r.SemicolonDelimiter);
  w.Int(r.Reserved).Int(r.CategoryId).Int(r.SubcategoryId).Int(r.SymbolId);
  return w.bytes;
}
