#include "data/MarketPricesArchive.h"

#include <algorithm>

#include "data/BarTypes.h"
#include "data/DataFolders.h"
#include "data/TickGrid.h"
#include "platform/Archive.h"

namespace {

// Layout gates, by file version.
constexpr int kNoRecord = 10100;            // and older: nothing stored
constexpr int kWithDiscardedInt = 11100;    // above: an unused int after the file name
constexpr int kFieldByField = 12110;        // above: locale, labels and indicators follow
constexpr int kWithLocale = 14000;
constexpr int kWithSpread = 14100;
constexpr int kWithRanges = 16000;
constexpr int kAddsDataFolder = 16100;      // and older: the file's folder joins the list
constexpr int kRealBarSize = 17000;         // above: bar size as a double, delimiters stored
constexpr int kWithSymbolRecord = 17210;    // above: the symbol record in its own form
constexpr int kWithTargetEntryRanges = 20100;

void StoreRecord(GPPrices& m, platform::Archive& ar) {
  m.symbol.Serialize(ar);
  ar.WriteDateTime(m.startDate);
  ar.WriteDateTime(m.endDate);
  ar.WriteInt32(m.barType);
  ar.WriteDouble(m.barSize);
  ar.WriteDouble(m.costs);
  ar.WriteDouble(m.defaultRangeMin);
  ar.WriteDouble(m.defaultRangeMax);
  ar.WriteDouble(m.stopRangeMin);
  ar.WriteDouble(m.stopRangeMax);
  ar.WriteInt32(m.ownStopRange);
  ar.WriteInt32(m.defaultRangeSet);
  ar.WriteDouble(m.targetRangeMin);
  ar.WriteDouble(m.targetRangeMax);
  ar.WriteInt32(m.ownTargetRange);
  ar.WriteDouble(m.entryRangeMin);
  ar.WriteDouble(m.entryRangeMax);
  ar.WriteInt32(m.ownEntryRange);
}

std::int32_t ReadBarType(platform::Archive& ar) { return std::clamp(ar.ReadInt32(), kBarIntraday, kBarUnknown); }

// A bar size that is not finite or beyond any bar would reach the conversions' counts.
double ReadBarSize(platform::Archive& ar) {
  const double size = ar.ReadDouble();
  if (!IsSaneBarSize(size)) ar.Fail(platform::ArchiveException::Cause::BadData, "bar size not a finite size in range");
  return size;
}

void ReadStopRange(GPPrices& m, platform::Archive& ar) {
  m.defaultRangeMin = ar.ReadDouble();
  m.defaultRangeMax = ar.ReadDouble();
  m.stopRangeMin = ar.ReadDouble();
  m.stopRangeMax = ar.ReadDouble();
  m.ownStopRange = ar.ReadInt32();
  m.defaultRangeSet = ar.ReadInt32();
}

// Records older than the target and entry ranges use the stop range for all three.
void StopRangeForAll(GPPrices& m) {
  m.targetRangeMin = m.entryRangeMin = m.stopRangeMin;
  m.targetRangeMax = m.entryRangeMax = m.stopRangeMax;
  m.ownTargetRange = m.ownEntryRange = m.ownStopRange;
}

void LoadCurrentLayout(GPPrices& m, platform::Archive& ar, int v) {
  m.symbol.Serialize(ar);
  ar.SetSchema(v);
  m.startDate = ar.ReadDateTime();
  m.endDate = ar.ReadDateTime();
  m.barType = ReadBarType(ar);
  m.barSize = ReadBarSize(ar);
  m.costs = ar.ReadDouble();
  ReadStopRange(m, ar);
  if (v > kWithTargetEntryRanges) {
    m.targetRangeMin = ar.ReadDouble();
    m.targetRangeMax = ar.ReadDouble();
    m.ownTargetRange = ar.ReadInt32();
    m.entryRangeMin = ar.ReadDouble();
    m.entryRangeMax = ar.ReadDouble();
    m.ownEntryRange = ar.ReadInt32();
  } else {
    StopRangeForAll(m);
  }
}

// The symbol, its session and file dates, and the market's range and bar type,
// as the oldest layouts begin.
void ReadOldHead(GPPrices& m, platform::Archive& ar) {
  SymbolData& s = m.symbol;
  s.Symbol = ar.ReadString();
  s.SessionStart = ar.ReadDateTime();
  s.SessionEnd = ar.ReadDateTime();
  s.FirstDate = ar.ReadDateTime();
  s.LastDate = ar.ReadDateTime();
  m.startDate = ar.ReadDateTime();
  m.endDate = ar.ReadDateTime();
  m.barType = ReadBarType(ar);
}

void LoadFieldByField(GPPrices& m, platform::Archive& ar, int v) {
  SymbolData& s = m.symbol;
  ReadOldHead(m, ar);
  const double barSize = v > kRealBarSize ? ReadBarSize(ar) : ar.ReadInt32();
  s.PointValue = ar.ReadDouble();
  m.costs = ar.ReadDouble();
  s.TickSize = CleanDecimalStep(ar.ReadDouble());
  s.FileName = ar.ReadString();
  s.SumTickVolumes = ar.ReadInt32();
  m.barSize = barSize;
  s.FileBarType = m.barType;
  s.FileBarSize = barSize;
  s.TradingCosts = m.costs;
  if (v > kWithLocale) s.LocaleId = ar.ReadInt32();
  if (v > kWithSpread) s.BidAskSpread = ar.ReadDouble();
  s.ReadColumnLabels(ar);
  s.ReadIndicators(ar);
  if (v > kWithRanges) ReadStopRange(m, ar);
  if (v > kRealBarSize) {
    s.TabDelimiter = ar.ReadInt32();
    s.CommaDelimiter = ar.ReadInt32();
    s.SpaceDelimiter = ar.ReadInt32();
    s.SemicolonDelimiter = ar.ReadInt32();
    s.FileBarType = ReadBarType(ar);
    s.FileBarSize = ReadBarSize(ar);
    s.Reserved = ar.ReadInt32();
  }
}

void LoadOldestLayout(GPPrices& m, platform::Archive& ar, int v) {
  SymbolData& s = m.symbol;
  ReadOldHead(m, ar);
  const std::int32_t barSize = ar.ReadInt32();
  s.PointValue = ar.ReadDouble();
  m.costs = ar.ReadDouble();
  s.TickSize = CleanDecimalStep(ar.ReadDouble());
  s.FileName = ar.ReadString();
  if (v > kWithDiscardedInt) {
    ar.ReadInt32();
    s.SumTickVolumes = ar.ReadInt32();
  }
  s.FileBarType = m.barType;
  s.TradingCosts = m.costs;
  m.barSize = s.FileBarSize = barSize;
}

// Only the time of day counts in a session time; what is not a valid time becomes invalid.
platform::DateTime TimeOfDay(const platform::DateTime& value) {
  platform::DateTime::Fields f{};
  if (value.GetStatus() != platform::DateTime::Valid || !value.GetFields(f))
    return platform::DateTime(0.0, platform::DateTime::Invalid);
  return platform::DateTime(1899, 12, 30, f.hour, f.minute, f.second);
}

// Old records name their data file by the path it had then.
void FindFileAgain(GPPrices& m, GPArray<std::wstring>& folders, int v) {
  SymbolData& s = m.symbol;
  if (FindDataFile(s.FileName, folders) && v <= kAddsDataFolder) AddDataFolder(s.FileName, folders);
  s.SessionStart = TimeOfDay(s.SessionStart);
  s.SessionEnd = TimeOfDay(s.SessionEnd);
  m.ClampDatesToFile(folders);
  StopRangeForAll(m);
}

}  // namespace

void SerializeMarketPrices(GPPrices& market, platform::Archive& archive, GPArray<std::wstring>& folders) {
  const int v = archive.GetSchema();
  if (v <= kNoRecord) return;
  if (archive.IsStoring()) {
    StoreRecord(market, archive);
    archive.SetSchema(v);
    return;
  }
  market.Reset();
  if (v > kWithSymbolRecord) {
    LoadCurrentLayout(market, archive, v);
    return;
  }
  if (v > kFieldByField)
    LoadFieldByField(market, archive, v);
  else
    LoadOldestLayout(market, archive, v);
  archive.SetSchema(v);
  FindFileAgain(market, folders, v);
}
