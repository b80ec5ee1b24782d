/*
 * Gives a market record its defaults and copies records at different depths. CopyProperties is the
 * innermost step, CopyAllButIndicators adds layout, formats, delimiters and library ids, and
 * assignment and CopyDefinition then differ only in how they take the indicators. Members are
 * listed by hand, so a new one needs a line in SetDefaults and in one of the copy steps.
 */
#include "data/SymbolData.h"

#include <iterator>

#include "data/BarTypes.h"

namespace {

constexpr ColLabels kDefaultColumns[] = {ColDate, ColTime, ColOpen, ColHigh, ColLow, ColClose, ColUpTickVolume,
                                         ColDownTickVolume};

}  // namespace

SymbolData::SymbolData() { SetDefaults(); }

// The constructor relies on this for the plain numbers, which the class declares without initial
// values.
void SymbolData::SetDefaults() {
  Symbol = L"symbol";
  Description = L"undefined symbol";
  SymbolType = kSymbolStock;
  FileBarType = kBarDaily;
  FileBarSize = 0.0;
  SessionStart = platform::DateTime::MakeNull();
  SessionEnd = platform::DateTime::MakeNull();
  FirstDate = platform::DateTime::MakeNull();
  LastDate = platform::DateTime::MakeNull();
  PointValue = 1.0;
  CostType = kCostPerShare;
  TradingCosts = 0.0;
  TickSize = 0.0;
  FileName.clear();
  SumTickVolumes = 1;

  CustInds.RemoveAll();
  constexpr std::int32_t kCount = static_cast<std::int32_t>(std::size(kDefaultColumns));
  ColumnLabels.Allocate(kCount);  // a refusal is counted and leaves no labels
  if (ColumnLabels.items != nullptr) {
    for (std::int32_t i = 0; i < kCount; ++i) ColumnLabels.items[i] = kDefaultColumns[i];
    // Set by hand once the eight labels are written, as the loop fills the storage directly.
    ColumnLabels.count = kCount;
  }

  LocaleId = 1033;
  BidAskSpread = 0.0;
  PriceBandSize = 0.0;
  Format = DataFormat();
  // While this is 1, the fresh Format above does not apply.
  UseLocale = 1;
  TabDelimiter = 0;
  CommaDelimiter = 1;
  SpaceDelimiter = 0;
  SemicolonDelimiter = 0;
  Reserved = 1;
  CategoryId = 0;
  SubcategoryId = 0;
  SymbolId = 0;
}

// The file's name and bar type come along but its column labels do not, so the target keeps a
// layout that may belong to another file.
void SymbolData::CopyProperties(const SymbolData& other) {
  Symbol = other.Symbol;
  Description = other.Description;
  SymbolType = other.SymbolType;
  FileBarType = other.FileBarType;
  FileBarSize = other.FileBarSize;
  SessionStart = other.SessionStart;
  SessionEnd = other.SessionEnd;
  FirstDate = other.FirstDate;
  LastDate = other.LastDate;
  PointValue = other.PointValue;
  CostType = other.CostType;
  TradingCosts = other.TradingCosts;
  TickSize = other.TickSize;
  FileName = other.FileName;
  SumTickVolumes = other.SumTickVolumes;
  LocaleId = other.LocaleId;
  BidAskSpread = other.BidAskSpread;
  PriceBandSize = other.PriceBandSize;
}

SymbolData& SymbolData::operator=(const SymbolData& other) {
  if (this == &other) return *this;
  CopyAllButIndicators(other);
  CustInds = other.CustInds;
  return *this;
}

void SymbolData::CopyDefinition(const SymbolData& other) {
  // Without this, a self-copy would empty its own indicators below before reading their count.
  if (this == &other) return;
  CopyAllButIndicators(other);
  CustInds.RemoveAll();
  CustInds.SetSize(other.CustInds.count);
  // Bounded by this array's own count, so it stays inside whatever size was actually obtained.
  for (std::int32_t i = 0; i < CustInds.count; ++i) CustInds.items[i].CopyDefinition(other.CustInds.items[i]);
}

void SymbolData::CopyAllButIndicators(const SymbolData& other) {
  CopyProperties(other);
  ColumnLabels = other.ColumnLabels;
  Format = other.Format;
  UseLocale = other.UseLocale;
  TabDelimiter = other.TabDelimiter;
  CommaDelimiter = other.CommaDelimiter;
  SpaceDelimiter = other.SpaceDelimiter;
  SemicolonDelimiter = other.SemicolonDelimiter;
  Reserved = other.Reserved;
  CategoryId = other.CategoryId;
  SubcategoryId = other.SubcategoryId;
  SymbolId = other.SymbolId;
}
