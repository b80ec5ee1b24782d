#include <algorithm>

#include "core/OutputMessages.h"
#include "data/BarTypes.h"
#include "data/SymbolData.h"
#include "data/TickGrid.h"
#include "platform/Archive.h"
#include "platform/WideString.h"

namespace {

constexpr std::size_t kMinIndicatorBytes = 25;  // column, empty statement, type, range

// Layout gates, by the version of the stored record.
constexpr std::int32_t kWithRecordVersion = 24100;  // the archive's schema must exceed this
constexpr std::int32_t kWithPriceBand = 20100;
constexpr std::int32_t kWithFormat = 24100;
constexpr std::int32_t kWithCostType = 25000;

// Keeps only the time of day, on the day of pure times; what cannot be read as
// a time of day becomes invalid.
platform::DateTime TimeOfDay(const platform::DateTime& value) {
  platform::DateTime::Fields f{};
  if (value.GetStatus() != platform::DateTime::Valid || !value.GetFields(f))
    return platform::DateTime(0.0, platform::DateTime::Invalid);
  return platform::DateTime(1899, 12, 30, f.hour, f.minute, f.second);
}

}  // namespace

void SymbolData::Serialize(platform::Archive& archive) {
  if (archive.IsStoring())
    Store(archive);
  else
    Load(archive);
}

void SymbolData::Store(platform::Archive& archive) {
  if (Symbol.empty()) Symbol = L"symbol";
  archive.WriteInt32(kSymbolDataVersion);
  archive.WriteString(Symbol);
  archive.WriteString(Description);
  archive.WriteInt32(SymbolType);
  archive.WriteDateTime(SessionStart);
  archive.WriteDateTime(SessionEnd);
  archive.WriteDateTime(FirstDate);
  archive.WriteDateTime(LastDate);
  archive.WriteInt32(FileBarType);
  archive.WriteDouble(FileBarSize);
  archive.WriteDouble(PointValue);
  archive.WriteDouble(TradingCosts);
  archive.WriteDouble(TickSize);
  archive.WriteString(FileName);
  archive.WriteInt32(SumTickVolumes);
  archive.WriteInt32(LocaleId);
  archive.WriteDouble(BidAskSpread);
  archive.WriteDouble(PriceBandSize);
  archive.WriteInt32(ColumnLabels.count);
  for (const ColLabels label : ColumnLabels) archive.WriteInt32(label);
  archive.WriteInt32(CustInds.count);
  for (CustInd& indicator : CustInds) indicator.Serialize(archive);
  Format.Serialize(archive);
  archive.WriteInt32(UseLocale);
  archive.WriteInt32(CostType);
  archive.WriteInt32(TabDelimiter);
  archive.WriteInt32(CommaDelimiter);
  archive.WriteInt32(SpaceDelimiter);
  archive.WriteInt32(SemicolonDelimiter);
  archive.WriteInt32(Reserved);
  archive.WriteInt32(CategoryId);
  archive.WriteInt32(SubcategoryId);
  archive.WriteInt32(SymbolId);
}

void SymbolData::Load(platform::Archive& archive) {
  SetDefaults();
  try {
    ReadItems(archive);
  } catch (const platform::ArchiveException&) {
    // A damaged record is dropped whole, and the load fails: whatever encloses the
    // record (a library, a market set, a project) must not read on from a
    // misaligned position.
    SetDefaults();
    KeepSessionTimesOfDay();
    throw;
  }
  KeepSessionTimesOfDay();
}

void SymbolData::ReadItems(platform::Archive& archive) {
  const std::int32_t schema = archive.GetSchema();
  const std::int32_t v = schema > kWithRecordVersion ? archive.ReadInt32() : schema;
  Symbol = archive.ReadString();
  Description = archive.ReadString();
  SymbolType = archive.ReadInt32();
  SessionStart = archive.ReadDateTime();
  SessionEnd = archive.ReadDateTime();
  FirstDate = archive.ReadDateTime();
  LastDate = archive.ReadDateTime();
  FileBarType = archive.ReadInt32();
  FileBarSize = archive.ReadDouble();
  PointValue = archive.ReadDouble();
  TradingCosts = archive.ReadDouble();
  TickSize = CleanDecimalStep(archive.ReadDouble());  // one stored a hair off its decimal value reads as that
  FileName = archive.ReadString();
  SumTickVolumes = archive.ReadInt32();
  LocaleId = archive.ReadInt32();
  BidAskSpread = archive.ReadDouble();
  if (v > kWithPriceBand) PriceBandSize = archive.ReadDouble();
  ReadColumnLabels(archive);
  ReadIndicators(archive);
  if (v > kWithFormat) {
    Format.Serialize(archive);  // reads under the archive's schema, which it leaves as it is
    UseLocale = archive.ReadInt32();
  }
  if (v > kWithCostType) CostType = archive.ReadInt32();
  TabDelimiter = archive.ReadInt32();
  CommaDelimiter = archive.ReadInt32();
  SpaceDelimiter = archive.ReadInt32();
  SemicolonDelimiter = archive.ReadInt32();
  Reserved = archive.ReadInt32();
  CategoryId = archive.ReadInt32();
  SubcategoryId = archive.ReadInt32();
  SymbolId = archive.ReadInt32();

  CheckLoadedCodes(archive);
}

void SymbolData::CheckLoadedCodes(platform::Archive& archive) {
  if (!IsSaneBarSize(FileBarSize))
    archive.Fail(platform::ArchiveException::Cause::BadData, "file bar size not a finite size in range");
  SymbolType = std::clamp(SymbolType, kSymbolStock, kSymbolCustomIndicator);
  FileBarType = std::clamp(FileBarType, kBarIntraday, kBarUnknown);
}

void SymbolData::ReadColumnLabels(platform::Archive& archive) {
  const std::int32_t n = archive.ReadCount(sizeof(std::int32_t));
  ColumnLabels.Allocate(n);
  const bool stored = ColumnLabels.items != nullptr;  // refused storage is counted; the codes are skipped
  std::int32_t unknown = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t code = archive.ReadInt32();
    if (code < ColDate || code > kLastColLabel) {
      code = ColIgnore;
      ++unknown;
    }
    if (stored) ColumnLabels.items[i] = static_cast<ColLabels>(code);
  }
  if (stored) ColumnLabels.count = n;
  if (unknown > 0)
    PostOutputMessage(platform::FormatW(L"Symbol %s: %d unknown column labels set to \"Don't Read/Ignore\".",
                                        Symbol.c_str(), unknown),
                      1);
}

void SymbolData::ReadIndicators(platform::Archive& archive) {
  const std::int32_t m = archive.ReadCount(kMinIndicatorBytes);
  CustInds.Allocate(m);
  if (CustInds.items == nullptr) {  // refused storage is counted; the records are read past
    CustInd skipped;
    for (std::int32_t i = 0; i < m; ++i) skipped.Serialize(archive);
    return;
  }
  CustInds.count = m;
  for (CustInd& indicator : CustInds) indicator.Serialize(archive);
}

void SymbolData::KeepSessionTimesOfDay() {
  SessionStart = TimeOfDay(SessionStart);
  SessionEnd = TimeOfDay(SessionEnd);
}
