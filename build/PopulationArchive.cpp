/*
 * Writes and reads a population as one run of archive fields, with the schema number choosing the
 * layout. Storing writes the newest layout only; loading reads the members first, then takes a
 * short path for new files or a longer one that gathers old population-wide settings and markets
 * and gives them to the members. Member records and settings blocks may change the archive's
 * schema, so it is set back after each of them. Reads must follow the order of the writes exactly,
 * since the fields carry no tags.
 */
#include "build/PopulationArchive.h"

#include <string>
#include <utility>

#include "build/GPPopulation.h"
#include "core/CountedArrayArchive.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "core/SizeForLoad.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "data/GPSettingsArchive.h"
#include "platform/Archive.h"

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;
using platform::DateTimeSpan;

namespace {

// File versions at which the population's part changed.
constexpr std::int32_t kNoSettingsBlock = 12310;     // up to: nothing after the members
// These limits are inclusive: a file of version 17210 has no history, one of 17211 has it. The
// tests below therefore use "<=" and ">" with them.
constexpr std::int32_t kNoHistory = 17210;           // up to: no history and normalisation
constexpr std::int32_t kNoMarketsBlock = 20100;      // up to: markets from the settings' legacy list
constexpr std::int32_t kOneLegacyMarket = 13010;     // up to: the members carry the only market
constexpr std::int32_t kSettingsInMembers = 10100;   // up to: members take the population's settings

// The fewest bytes of a member record; bounds the stored member count.
constexpr std::size_t kMinMemberBytes = 64;

void WriteSpan(Archive& ar, const DateTimeSpan& span) {
  ar.WriteInt32(span.GetStatus());
  ar.WriteDouble(span.Value());
}

DateTimeSpan ReadSpan(Archive& ar) {
  const std::int32_t status = ar.ReadInt32();
  const double days = ar.ReadDouble();
  // The range is tested before the cast, so a damaged file cannot put a status outside Valid to
  // Null into the span.
  if (status < DateTimeSpan::Valid || status > DateTimeSpan::Null)
    ar.Fail(ArchiveException::Cause::BadData, "build time status");
  return DateTimeSpan(days, static_cast<DateTimeSpan::Status>(status));
}

// The order of this list is the order in the file. Store, ReadHistory and SwapArchivedState all go
// through it with i from 0 to 4, so reordering the entries would load old files into the wrong
// arrays.
GPArrayF<double>* History(GPPopulation& p, int i) {
  GPArrayF<double>* arrays[5] = {&p.meanTrainFitness, &p.meanTestFitness, &p.testFitnessMA, &p.rebuildFitnessMA,
                                 &p.topTestMetric};
  return arrays[i];
}

void Store(GPPopulation& p, Archive& ar, const GPSettings* context) {
  const int version = ar.GetSchema();
  ar.WriteInt32(p.members.count);
  for (GPGenome& member : p.members) {
    member.Archive(ar, const_cast<GPSettings*>(context), nullptr, nullptr, nullptr, nullptr);
    // Each member must start from the population's version, whatever schema the record before it
    // left set.
    ar.SetSchema(version);
  }
  WriteSpan(ar, p.buildTime);
  ar.WriteDateTime(p.buildDate);
  ar.WriteInt32(p.generationCount);
  ar.WriteInt32(p.rebuildCount);
  // All five counts come before the first value, so that the loader can check their total against
  // the bytes left before it sizes an array.
  for (int i = 0; i < 5; ++i) ar.WriteInt32(History(p, i)->count);
  for (int i = 0; i < 5; ++i)
    for (double value : *History(p, i)) ar.WriteDouble(value);
  ar.WriteInt32(p.norm.objectiveMin.count);
  ar.WriteInt32(p.norm.conditionMaxShortfall.count);
  ar.WriteDouble(p.norm.bestScore);
  for (std::int32_t i = 0; i < p.norm.objectiveMin.count; ++i) {
    ar.WriteDouble(p.norm.objectiveMin[i]);
    // The count of minima governs both arrays; a missing maximum is written as 0.0 to keep the
    // pairs whole.
    ar.WriteDouble(i < p.norm.objectiveMax.count ? p.norm.objectiveMax[i] : 0.0);
  }
  for (double shortfall : p.norm.conditionMaxShortfall) ar.WriteDouble(shortfall);
  ar.WriteInt32(p.dnnBuild);
}

// The values of a member's legacy market, shared by every member record (the
// last record read wins, as they all describe the one market).
struct LegacyMarket {
  // These defaults stand when no member record supplies a value, for instance when the file holds
  // no members.
  std::int32_t barType = 6;
  std::int32_t barSize = 0;
  std::wstring symbol, path;
};

void ReadMembers(GPPopulation& p, Archive& ar, const GPSettings* context, LegacyMarket& legacy) {
  const int version = ar.GetSchema();
  // The minimum record size limits a damaged count: with 6400 bytes left, at most 100 members can
  // be claimed before anything is allocated.
  const std::int32_t count = ar.ReadCount(kMinMemberBytes);
  p.members.RemoveAll();
  SizeForLoad(ar, p.members, count, "population members");
  for (GPGenome& member : p.members) {
    try {
      // The legacy pointers let old records hand out their market values; Store passes nulls here
      // because the current layout has none to give.
      member.Archive(ar, const_cast<GPSettings*>(context), &legacy.barType, &legacy.barSize, &legacy.symbol,
                     &legacy.path);
    } catch (const ArchiveException&) {
      // The members after a damaged one cannot be found in the stream: the file fails.
      PostOutputMessage(L"Population data not read. Incompatible file contents.", 1);
      throw;
    }
    ar.SetSchema(version);
  }
}

void ReadHistory(GPPopulation& p, Archive& ar) {
  std::int32_t counts[5];
  for (std::int32_t& n : counts) n = ar.ReadCount(sizeof(double));
  // A count can fit alone while the sum does not: with 800 bytes left, five counts of 100 doubles
  // each pass singly but need 4000 bytes together. The sum is 64-bit so that five large counts
  // cannot overflow it.
  std::int64_t total = 0;
  for (std::int32_t n : counts) total += n;
  ar.RequireItems(total, sizeof(double));
  for (int i = 0; i < 5; ++i) {
    GPArrayF<double>& history = *History(p, i);
    SizeForLoad(ar, history, counts[i], "population history");
    for (double& value : history) value = ar.ReadDouble();
  }
  const std::int32_t objectives = ar.ReadCount(2 * sizeof(double));
  const std::int32_t conditions = ar.ReadCount(sizeof(double));
  p.norm.bestScore = ar.ReadDouble();
  // An objective takes two doubles, a minimum and a maximum, and a condition takes one: 3
  // objectives and 2 conditions need 2 * 3 + 2 = 8 doubles.
  ar.RequireItems(2 * static_cast<std::int64_t>(objectives) + conditions, sizeof(double));
  SizeForLoad(ar, p.norm.objectiveMin, objectives, "objective minima");
  SizeForLoad(ar, p.norm.objectiveMax, objectives, "objective maxima");
  // Minimum and maximum alternate in the file, so both arrays must be sized before this loop.
  for (std::int32_t i = 0; i < objectives; ++i) {
    p.norm.objectiveMin[i] = ar.ReadDouble();
    p.norm.objectiveMax[i] = ar.ReadDouble();
  }
  SizeForLoad(ar, p.norm.conditionMaxShortfall, conditions, "condition shortfalls");
  for (double& shortfall : p.norm.conditionMaxShortfall) shortfall = ar.ReadDouble();
}

void ReadBuildFields(GPPopulation& p, Archive& ar) {
  p.buildTime = ReadSpan(ar);
  p.buildDate = ar.ReadDateTime();
  p.generationCount = ar.ReadInt32();
  p.rebuildCount = ar.ReadInt32();
}

// One market of a legacy settings record: symbol, data file, bar settings, range
// and the two per-market values (point value and costs).
MarketData LegacyMarketOf(const ReportData& record) {
  MarketData market;
  market.symbol.Symbol = record.Text1;
  market.symbol.FileName = record.Text2;
  // The old record has one bar type and one bar size, so the market and its symbol's file fields
  // take the same values.
  market.barType = record.Number;
  market.symbol.FileBarType = record.Number;
  market.barSize = record.Real1;
  market.symbol.FileBarSize = record.Real1;
  market.startDate = record.Time1;
  market.endDate = record.Time2;
  market.symbol.FirstDate = record.Time3;
  market.symbol.LastDate = record.Time4;
  market.symbol.PointValue = record.Real2;
  market.costs = record.Real3;
  market.used = 1;
  return market;
}

// Files up to 47100 kept one settings record and one market set for the whole
// population; each member takes them over.
void ConvertLegacy(GPPopulation& p, Archive& ar, GPSettings& settings, GPMarkets& markets, const LegacyMarket& legacy) {
  const int v = ar.GetSchema();
  // The steps build on each other: version 13000 passes this test and the next, so the single
  // record made here from the members' values becomes the only entry in the market set.
  if (v <= kOneLegacyMarket) {
    ReportData record;
    record.Text1 = legacy.symbol;
    record.Text2 = legacy.path;
    record.Number = legacy.barType;
    record.Real1 = legacy.barSize;
    // Old settings hold a single date range, which serves both as the range used and as the first
    // and last dates of the data.
    record.Time1 = settings.LegacyStartDate;
    record.Time2 = settings.LegacyEndDate;
    record.Time3 = settings.LegacyStartDate;
    record.Time4 = settings.LegacyEndDate;
    record.Real2 = settings.PointValue;
    record.Real3 = settings.TradingCosts;
    settings.ReportRecords.RemoveAll();
    settings.ReportRecords.Add(record);
  }
  if (v <= kNoMarketsBlock) {
    markets.RemoveAll();
    for (const ReportData& record : settings.ReportRecords) markets.markets.Add(LegacyMarketOf(record));
    // A shorter market list means that an Add did not take effect; the load fails rather than give
    // members an incomplete set.
    if (markets.markets.count != settings.ReportRecords.count)
      ar.Fail(ArchiveException::Cause::BadData, "out of memory for the legacy markets");
    markets.startDate = settings.LegacyStartDate;
    markets.endDate = settings.LegacyEndDate;
    markets.UpdateIncluded();
  }
  for (GPGenome& member : p.members) {
    if (v <= kSettingsInMembers) member.BuildSettings = settings;
    if (v > kNoSettingsBlock) member.BuildMarkets = markets;
  }
}

void Load(GPPopulation& p, Archive& ar, const GPSettings* context) {
  const int v = ar.GetSchema();
  LegacyMarket legacy;
  ReadMembers(p, ar, context, legacy);
  // History, normalisation and the flag are cleared before the version is looked at, because the
  // oldest layouts do not store them and values already in the population would otherwise remain.
  p.ClearHistory();
  p.norm = FitnessNorm();
  p.dnnBuild = 0;

  // The test is strict, so version 47100 itself still takes the older path. This branch reads in
  // the order Store writes and needs no conversion.
  if (v > kPopulationOwnSettingsUntil) {
    ReadBuildFields(p, ar);
    ReadHistory(p, ar);
    p.dnnBuild = ar.ReadInt32();
    return;
  }
  GPSettings settings;
  GPMarkets markets;
  if (v <= kNoSettingsBlock) {
    p.buildTime = DateTimeSpan(0.0);
    p.buildDate = DateTime(0.0);
    p.generationCount = 0;
    p.rebuildCount = 0;
  } else {
    // Which blocks follow depends on the version. For 18000 the settings block is read, the
    // markets block is skipped (18000 <= 20100), the build fields follow, and the history is read
    // (18000 > 17210); ConvertLegacy then makes the markets from the settings' records.
    LoadSettingsBlock(settings, ar);
    ar.SetSchema(v);
    UpgradeSettings(settings, v);
    if (v > kNoMarketsBlock) {
      markets.SerializeMarkets(ar, DataFolderList);
      ar.SetSchema(v);
    }
    ReadBuildFields(p, ar);
    if (v > kNoHistory) ReadHistory(p, ar);
  }
  ConvertLegacy(p, ar, settings, markets, legacy);
}

}  // namespace

void SerializePopulation(GPPopulation& population, Archive& archive, const GPSettings* context) {
  const int version = archive.GetSchema();
  if (archive.IsStoring())
    Store(population, archive, context);
  else
    Load(population, archive, context);
  archive.SetSchema(version);
}

void SwapArchivedState(GPPopulation& a, GPPopulation& b) {
  std::swap(a.members, b.members);
  std::swap(a.buildTime, b.buildTime);
  std::swap(a.buildDate, b.buildDate);
  std::swap(a.generationCount, b.generationCount);
  std::swap(a.rebuildCount, b.rebuildCount);
  std::swap(a.dnnBuild, b.dnnBuild);
  // Going through History keeps the exchanged arrays the same as those stored and loaded.
  for (int i = 0; i < 5; ++i) std::swap(*History(a, i), *History(b, i));
  std::swap(a.norm, b.norm);
}
