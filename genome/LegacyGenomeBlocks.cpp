/*
 * Reads blocks of older strategy and project records and carries their values into GPSettings,
 * GPMarkets or small carrier structs. The values lie in the archive without tags, so the version
 * tests alone decide which ones are present, and each read must happen in file order. Sizing takes
 * two steps: a reader returns a LegacySizing, then ApplySizing copies it to one or more settings.
 * The larger readers collect into locals or copies and assign at the end, so an exception from a
 * read leaves the targets unchanged.
 */
#include "genome/LegacyGenomeBlocks.h"

#include <string>

#include "core/CountedArrayArchive.h"
#include "core/SizeForLoad.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/Archive.h"
#include "platform/DateTime.h"

using platform::Archive;
using platform::DateTime;

namespace {

// Method, parameter and the round and maximum sizes, as both files kept them.
void ReadSizingHead(Archive& archive, LegacySizing& s) {
  s.method = archive.ReadInt32();
  s.parameter = archive.ReadDouble();
  // Still has to be read, or roundSize would start eight bytes too early.
  archive.ReadDouble();  // no longer used
  s.roundSize = archive.ReadInt32();
  s.sizeIncrement = archive.ReadInt32();
  s.maxSize = archive.ReadInt32();
}

}  // namespace

LegacySizing ReadStrategyFileSizing(Archive& archive) {
  LegacySizing s;
  ReadSizingHead(archive, s);
  s.minSize = archive.ReadInt32();
  s.evolveParamOnly = archive.ReadInt32();
  return s;
}

LegacySizing ReadProjectFileSizing(Archive& archive, std::int32_t version) {
  LegacySizing s;
  // The version ranges overlap: 12320 holds the head and openAtEnd, 13005 holds both plus minSize,
  // and 13011 holds the head and minSize. Up to 12310 the head is absent and the struct's defaults
  // stand.
  if (version > 12310) {
    ReadSizingHead(archive, s);
    if (version <= 13010) s.openAtEnd = archive.ReadInt32();
  }
  if (version > 13000) s.minSize = archive.ReadInt32();
  if (version > 25000) s.evolveParamOnly = archive.ReadInt32();
  return s;
}

void ApplySizing(const LegacySizing& sizing, std::initializer_list<GPSettings*> targets) {
  for (GPSettings* s : targets) {
    s->SizingMethod = sizing.method;
    // Comes after the method, since the parameter belongs in the slot of the method just set. The
    // openAtEnd value is not applied here; a caller that needs it takes it from the struct.
    s->SetSizingParameter(sizing.parameter);
    s->RoundSize = sizing.roundSize;
    s->SizeIncrement = sizing.sizeIncrement;
    s->MaxSize = sizing.maxSize;
    s->MinSize = sizing.minSize;
    s->EvolveParamOnly = sizing.evolveParamOnly;
  }
}

void ReadStrategyFileTradingRules(Archive& archive, std::initializer_list<GPSettings*> targets) {
  const std::int32_t sides = archive.ReadInt32();
  const std::int32_t symmetry = archive.ReadInt32();
  const std::int32_t limitPerDay = archive.ReadInt32();
  const std::int32_t maxPerDay = archive.ReadInt32();
  const std::int32_t intraday = archive.ReadInt32();
  const std::int32_t window = archive.ReadInt32();
  const DateTime windowStart = archive.ReadDateTime();
  const DateTime windowEnd = archive.ReadDateTime();
  const std::int32_t waitForExit = archive.ReadInt32();
  const std::int32_t stopsOnEntryBar = archive.ReadInt32();
  const std::int32_t exitAtTime = archive.ReadInt32();
  const DateTime exitTime = archive.ReadDateTime();
  const std::int32_t exitDay = archive.ReadInt32();
  for (GPSettings* s : targets) {
    s->MarketSides = sides;
    s->LongShortSymmetry = symmetry;
    s->LimitEntriesPerDay = limitPerDay;
    s->MaxEntriesPerDay = maxPerDay;
    // The old flag and the bar type run opposite ways: flag 1 gives type 0, flag 0 gives type 1.
    s->BarType = BarTypeOfIntradayFlag(intraday);
    s->EntryWindow = window;
    s->EntryStartTime = windowStart;
    s->EntryEndTime = windowEnd;
    s->WaitForExit = waitForExit;
    s->StopsOnEntryBar = stopsOnEntryBar;
    s->ExitAtTime = exitAtTime;
    s->ExitTime = exitTime;
    s->ExitDay = exitDay;
  }
}

// Takes the same five leading values as the strategy file's trading rules but ends after the
// intraday flag; the entry window and exit rules belong to ReadOlderProjectBlock.
void ReadProjectFileSides(Archive& archive, GPSettings& build) {
  const std::int32_t sides = archive.ReadInt32();
  const std::int32_t symmetry = archive.ReadInt32();
  const std::int32_t limitPerDay = archive.ReadInt32();
  const std::int32_t maxPerDay = archive.ReadInt32();
  const std::int32_t intraday = archive.ReadInt32();
  build.MarketSides = sides;
  build.LongShortSymmetry = symmetry;
  build.LimitEntriesPerDay = limitPerDay;
  build.MaxEntriesPerDay = maxPerDay;
  build.BarType = BarTypeOfIntradayFlag(intraday);
}

void ReadOlderProjectBlock(Archive& archive, std::int32_t version, GPSettings& build,
                           OlderProjectFields& fields) {
  // Rules the version does not hold are off.
  GPSettings s = build;
  // Works on copies that are handed over together at the end, so a read that throws halfway
  // changes neither output. Fields the version lacks keep the caller's values, while the settings
  // below are reset first.
  OlderProjectFields f = fields;
  s.EntryWindow = 0;
  s.EntryStartTime = DateTime::MakeNull();
  s.EntryEndTime = DateTime::MakeNull();
  s.WaitForExit = 0;
  s.StopsOnEntryBar = 0;
  s.ExitAtTime = 0;
  s.ExitTime = DateTime::MakeNull();
  // Versions 12311 to 30000 hold an exit time but no exit day, so this 7 remains for them.
  s.ExitDay = 7;
  s.TryBarSizes = 0;
  s.PriceBandLimits = 0;
  if (version > 11100) {
    s.EntryWindow = archive.ReadInt32();
    s.EntryStartTime = archive.ReadDateTime();
    s.EntryEndTime = archive.ReadDateTime();
  }
  if (version > 12020) s.WaitForExit = archive.ReadInt32();
  if (version > 12220) s.StopsOnEntryBar = archive.ReadInt32();
  if (version > 12310) {
    s.ExitAtTime = archive.ReadInt32();
    s.ExitTime = archive.ReadDateTime();
    if (version > 30000) s.ExitDay = archive.ReadInt32();
  }
  // The tests inside depend on this one and follow file order. Version 16000 reads the code type,
  // stress test and sample count and stops; 18000 goes on to the two bar-size values. The bounds
  // are exclusive, so 20100 itself has no price band.
  if (version > 14100) {
    f.codeType = archive.ReadInt32();
    if (version > 15200) {
      f.stressTested = archive.ReadInt32();
      f.sampleCount = archive.ReadInt32();
    }
    if (version > 17000) {
      s.TryBarSizes = archive.ReadInt32();
      f.optimalBarSize = archive.ReadInt32();
    }
    if (version > 20100) s.PriceBandLimits = archive.ReadInt32();
    if (version > 23100) f.detailedEquity = archive.ReadInt32();
  }
  build = std::move(s);
  fields = f;
}

namespace {

// A symbolType of 0 stays for versions up to 23100 and a dataSeries of 0 up to 24100, as those
// files hold no such values.
struct LegacyMarket {
  double barSize = 0.0;
  std::int32_t barType = 0;
  std::wstring fileName;
  std::wstring symbol;
  std::int32_t symbolType = 0;
  std::int32_t dataSeries = 0;
};

}  // namespace

void ReadLegacyMarketList(Archive& archive, std::int32_t version, GPMarkets& markets) {
  // bar size, bar type and two strings of at least their length byte
  std::size_t bytesEach = 8 + 4 + 1 + 1;
  // These tests must match those in the reading lambda below. The smallest entry is 14 bytes, then
  // 18 above version 23100 and 22 above 24100.
  if (version > 23100) bytesEach += 4;
  if (version > 24100) bytesEach += 4;
  GPArray<LegacyMarket> read;
  LoadCountedArray(archive, read, bytesEach, {"out of memory for a market list"}, [&](LegacyMarket& m) {
    m.barSize = archive.ReadDouble();
    m.barType = archive.ReadInt32();
    m.fileName = archive.ReadString();
    m.symbol = archive.ReadString();
    if (version > 23100) m.symbolType = archive.ReadInt32();
    if (version > 24100) m.dataSeries = archive.ReadInt32();
  });
  const std::int32_t n = read.GetSize();
  // Starting from a copy keeps whatever else the market set holds besides the two lists filled
  // here.
  GPMarkets result = markets;
  SizeForLoad(archive, result.markets, n, "a market list");
  SizeForLoad(archive, result.included, n, "a market list");
  for (std::int32_t i = 0; i < n; ++i) {
    MarketData& market = result.markets[i];
    const LegacyMarket& m = read[i];
    // Lists each market under its own index, so three markets give 0, 1, 2 and all of them count
    // as included.
    result.included[i] = i;
    market.used = 1;
    market.barSize = m.barSize;
    market.barType = m.barType;
    // Bar size and type are kept both on the market and on its symbol record, so both places are
    // filled.
    market.symbol.FileBarSize = m.barSize;
    market.symbol.FileBarType = m.barType;
    market.symbol.FileName = m.fileName;
    market.symbol.Symbol = m.symbol;
    market.symbol.SymbolType = m.symbolType;
    market.dataSeries = m.dataSeries;
    // The same checks as a symbol record read on its own; the market takes the
    // codes as brought into range.
    market.symbol.CheckLoadedCodes(archive);
    market.barType = market.symbol.FileBarType;
  }
  // The caller's set is replaced only now, after the reads, the sizing and the checks have gone
  // through.
  markets = std::move(result);
}
