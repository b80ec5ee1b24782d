// The project file: the version, both populations, the settings, the selection,
// both market sets, the metric ids, the chart records, the notes and the clone
// options. Every layout since 10000 is read and brought to the current data
// model; a load is read aside and replaces the open project only when whole.

#include <algorithm>
#include <new>
#include <string>

#include "build/PopulationArchive.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "core/SizeForLoad.h"
#include "data/DataFolders.h"
#include "data/MarketPricesArchive.h"
#include "files/CVarkelDoc.h"
#include "platform/Archive.h"
#include "results/MetricIds.h"
#include "results/SymbolName.h"

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;

namespace {

// File versions at which the project layout changed.
constexpr std::int32_t kSingleMarket = 10100;       // up to: one market kept in the settings
constexpr std::int32_t kNoMetricList = 12310;       // up to: the default metrics
constexpr std::int32_t kSameSymbolTrades = 13010;   // up to: trades carry no symbol
constexpr std::int32_t kNoTopResults = 15000;       // up to: no Top Results, selection or active list
constexpr std::int32_t kSettingsCosts = 16000;      // up to: trading costs only in the settings
constexpr std::int32_t kSharedEvalMarkets = 17200;  // below: members lack evaluation markets
constexpr std::int32_t kNoCharts = 17210;           // up to: no chart records, notes or clone options
constexpr std::int32_t kMarketPricesList = 20100;   // up to: markets as a list of market records
constexpr std::int32_t kSelectionPadding = 23100;   // up to: an unused int after the selection
constexpr std::int32_t kNoCloneOptions = 40100;     // up to: no clone options
constexpr std::int32_t kMembersOwnSettings = 47100; // up to: members take the project's settings

constexpr std::int32_t kDefaultMetricCount = 20;
constexpr std::size_t kMinChartRecordBytes = 8 + kMinMarketRecordBytes;

const wchar_t kVersionText[] = L"Data not read. Incompatible file or version.";
const wchar_t kContentsText[] = L"Data not read. Incompatible file contents.";

void DefaultMetricIds(GPArrayF<std::int32_t>& metrics) {
  metrics.RemoveAll();
  for (std::int32_t id = 0; id < kDefaultMetricCount; ++id) metrics.Add(id);
}

// The used-market list kept in the settings of files up to 20100; indices
// outside the markets are left out.
void TakeUsedList(GPMarkets& markets, const GPSettings& settings) {
  markets.selectedMarket = settings.SelectedMarket;
  for (MarketData& market : markets.markets) market.used = 0;
  for (std::int32_t index : settings.MarketsInUse)
    if (index >= 0 && index < markets.markets.count) markets.markets[index].used = 1;
  markets.UpdateIncluded();
}

// The single market that files up to 10100 kept in their settings.
void ReadSingleMarket(ProjectContents& p, std::int32_t memberCount) {
  GPSettings& s = p.settings;
  if (s.NumMarkets >= 1) {
    MarketData market;
    market.Reset();
    market.symbol.FileName = AddDataFolder(s.DataFileName, DataFolderList);
    market.startDate = s.LegacyStartDate;
    market.endDate = s.LegacyEndDate;
    market.barType = s.BarType;
    market.barSize = s.BarSize;
    market.symbol.PointValue = s.PointValue;
    market.costs = s.TradingCosts;
    market.used = 1;
    market.dataSeries = 0;
    market.ClampDatesToFile(DataFolderList);
    if (market.endDate.GetStatus() == DateTime::Valid) s.LegacyEndDate = p.buildMarkets.endDate = market.endDate;
    if (market.startDate.GetStatus() == DateTime::Valid)
      s.LegacyStartDate = p.buildMarkets.startDate = market.startDate;
    p.buildMarkets.markets.Add(market);
    TakeUsedList(p.buildMarkets, s);
    p.evalMarkets = p.buildMarkets;
    const std::int32_t n = std::min(memberCount, p.buildResults.members.count);
    for (std::int32_t i = 0; i < n; ++i) {
      p.buildResults.members[i].RunStartDate = s.LegacyStartDate;
      p.buildResults.members[i].RunEndDate = s.LegacyEndDate;
    }
  }
  DefaultMetricIds(p.metrics);
}

// Files from 10101 to 20100: the settings' market count of market records.
void ReadMarketList(Archive& ar, ProjectContents& p, int v) {
  const std::int32_t n = p.settings.NumMarkets;
  if (n < 0) ar.Fail(ArchiveException::Cause::BadData, "market count");
  ar.RequireItems(n, kMinMarketRecordBytes);
  SizeForLoad(ar, p.buildMarkets.markets, n, "markets");
  for (MarketData& market : p.buildMarkets.markets) {
    SerializeMarketPrices(market, ar, DataFolderList);
    ar.SetSchema(v);
    market.dataSeries = 0;
  }
  GPMarkets& set = p.buildMarkets;
  const MarketData* first = set.markets.count > 0 ? &set.markets[0] : nullptr;
  if (p.settings.LegacyStartDate.GetStatus() == DateTime::Valid)
    set.startDate = p.settings.LegacyStartDate;
  else if (first != nullptr && first->startDate.GetStatus() == DateTime::Valid)
    set.startDate = first->startDate;
  if (p.settings.LegacyEndDate.GetStatus() == DateTime::Valid)
    set.endDate = p.settings.LegacyEndDate;
  else if (first != nullptr && first->endDate.GetStatus() == DateTime::Valid)
    set.endDate = first->endDate;
  TakeUsedList(set, p.settings);
  p.evalMarkets = set;
}

void ReadBody(Archive& ar, ProjectContents& p, int v) {
  p.buildMarkets.RemoveAll();
  p.evalMarkets.RemoveAll();
  SerializePopulation(p.buildResults, ar, &p.settings);
  if (v > kNoTopResults) SerializePopulation(p.topResults, ar, &p.settings);
  p.settings.Serialize(ar);
  ar.SetSchema(v);

  if (v <= kSingleMarket) {
    p.selectedBuild = ar.ReadInt32();
    const std::int32_t memberCount = ar.ReadInt32();
    ar.ReadInt32();  // no longer used
    ReadSingleMarket(p, memberCount);
    return;
  }
  p.selectedBuild = ar.ReadInt32();
  if (v <= kSelectionPadding) ar.ReadInt32();  // no longer used
  if (v > kNoTopResults) {
    p.selectedTop = ar.ReadInt32();
    p.showBuildResults = ar.ReadInt32();
  }
  if (v > kMarketPricesList) {
    p.buildMarkets.SerializeMarkets(ar, DataFolderList);
    ar.SetSchema(v);
    p.evalMarkets.SerializeMarkets(ar, DataFolderList);
    ar.SetSchema(v);
  } else {
    ReadMarketList(ar, p, v);
  }

  if (v > kNoMetricList) {
    const std::int32_t n = ar.ReadInt32();
    if (n > 0) {
      ar.RequireItems(n, sizeof(std::int32_t));
      p.metrics.RemoveAll();
      SizeForLoad(ar, p.metrics, n, "metric ids");
      for (std::int32_t& id : p.metrics) id = ar.ReadInt32();
    }
  } else {
    DefaultMetricIds(p.metrics);
  }

  if (v > kNoCharts) {
    const std::int32_t c = ar.ReadCount(kMinChartRecordBytes);
    p.nextChartNumber = ar.ReadInt32();
    p.charts.RemoveAll();
    SizeForLoad(ar, p.charts, c, "chart records");
    for (ChartObject& chart : p.charts) {
      chart.Serialize(ar);
      ar.SetSchema(v);
      // A change here would mark the project modified; the open clears that flag anyway.
      chart.prices.ClampDatesToFile(DataFolderList);
    }
    NumberLoadedCharts(p.charts.begin(), static_cast<std::size_t>(p.charts.GetSize()), p.nextChartNumber);
    p.notes = ar.ReadString();
    if (v > kNoCloneOptions) {
      p.cloneCount = ar.ReadInt32();
      p.cloneExact = ar.ReadInt32();
      p.cloneParamsOnly = ar.ReadInt32();
      p.cloneReplace = ar.ReadInt32();
    }
  }
}

void StoreBody(Archive& ar, CVarkelDoc& doc) {
  const int v = kProjectFileVersion;
  ar.SetSchema(v);
  doc.fileVersion = v;
  ar.WriteInt32(v);
  SerializePopulation(doc.buildResults, ar, &doc.settings);
  SerializePopulation(doc.topResults, ar, &doc.settings);
  doc.settings.Serialize(ar);
  ar.SetSchema(v);
  ar.WriteInt32(doc.selectedBuild);
  ar.WriteInt32(doc.selectedTop);
  ar.WriteInt32(doc.showBuildResults);
  doc.buildMarkets.SerializeMarkets(ar, DataFolderList);
  ar.SetSchema(v);
  doc.evalMarkets.SerializeMarkets(ar, DataFolderList);
  ar.SetSchema(v);
  ar.WriteInt32(doc.metrics.count);
  for (std::int32_t id : doc.metrics) ar.WriteInt32(id);
  ar.WriteInt32(doc.charts.count);
  ar.WriteInt32(doc.nextChartNumber);
  for (ChartObject& chart : doc.charts) {
    chart.Serialize(ar);
    ar.SetSchema(v);
  }
  ar.WriteString(doc.notes);
  ar.WriteInt32(doc.cloneCount);
  ar.WriteInt32(doc.cloneExact);
  ar.WriteInt32(doc.cloneParamsOnly);
  ar.WriteInt32(doc.cloneReplace);
}

}  // namespace

// Brings a project read from file version v to the current data model.
struct ProjectLoad {
  static void Convert(CVarkelDoc& doc, int v) {
    if (v <= kNoMetricList)
      for (GPGenome& member : doc.buildResults.members) member.BuildMarkets = doc.buildMarkets;
    if (v <= kSameSymbolTrades) NameTradeSymbols(doc);
    if (v <= kSettingsCosts) TakeSettingsCosts(doc);
    doc.ClampMarketDates(1);
    doc.ClampMarketDates(0);
    for (GPPopulation* population : {&doc.buildResults, &doc.topResults})
      for (GPGenome& member : population->members) {
        if (v < kSharedEvalMarkets) member.EvalMarkets = doc.evalMarkets;
        if (v <= kMembersOwnSettings) member.CodeSettings = doc.settings;
      }
    doc.RebuildNodeDescriptors(doc.settings);
    if (v <= kNoCharts && doc.charts.count == 0) AddPrimaryChart(doc);
  }

  // Trades of files up to 13010 name no market: they all traded the selected one.
  static void NameTradeSymbols(CVarkelDoc& doc) {
    const GPMarkets& set = doc.buildMarkets;
    const std::int32_t s = set.selectedMarket;
    if (s < 0 || s >= set.markets.count || set.markets[s].symbol.SymbolType == kSymbolEquityCurve) return;
    const SymbolName symbol(set.markets[s].symbol.Symbol);
    for (GPGenome& member : doc.buildResults.members) {
      CMetric& all = member.Results.metrics[ResultAllSegs];
      const std::int32_t n = std::min(static_cast<std::int32_t>(all.values.count > MetricNumTrades ? all.values[MetricNumTrades] : 0.0), all.trades.count);
      for (std::int32_t i = 0; i < n; ++i) all.trades[i].symbol = symbol;
    }
  }

  static void TakeSettingsCosts(CVarkelDoc& doc) {
    for (std::int32_t k = 0; k < doc.buildMarkets.markets.count; ++k) {
      for (GPMarkets* set : {&doc.buildMarkets, &doc.evalMarkets}) {
        if (k >= set->markets.count) continue;
        MarketData& market = set->markets[k];
        market.costs = doc.settings.TradingCosts;
        market.symbol.TradingCosts = doc.settings.TradingCosts;
      }
    }
  }

  // Files up to 17210 kept no chart records: one is made for the primary market.
  static void AddPrimaryChart(CVarkelDoc& doc) {
    const GPSettings& s = doc.settings;
    const GPMarkets& set = doc.buildMarkets;
    std::int32_t index = -1;
    if (s.MarketsInUse.count > 0) {
      if (s.MarketsInUse[0] < set.markets.count) index = s.MarketsInUse[0];
    } else if (s.SelectedMarket >= 0 && s.SelectedMarket < set.markets.count) {
      index = s.SelectedMarket;
    }
    if (index < 0) return;
    const MarketData& market = set.markets[index];
    std::int32_t showTrades = 0;
    if (doc.selectedBuild >= 0 && doc.selectedBuild < doc.buildResults.members.count) {
      const GPMarkets& evalSet = doc.buildResults.members[doc.selectedBuild].EvalMarkets;
      if (evalSet.markets.count > 0 &&
          BareFileName(evalSet.markets[0].symbol.FileName) == BareFileName(market.symbol.FileName))
        showTrades = 1;
    }
    doc.AddChartMarket(market, showTrades);
  }

  static std::wstring BareFileName(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
  }
};

void CVarkelDoc::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    StoreBody(ar, *this);
    return;
  }
  errorText.clear();
  chartsAdded = 0;
  ProjectContents loaded;
  loaded.metrics.RemoveAll();
  for (std::int32_t id : defaultMetrics) loaded.metrics.Add(id);
  std::int32_t v = 0;
  try {
    v = ar.ReadInt32();
    if (v < kOldestProjectFileVersion || v > kProjectFileVersion)
      ar.Fail(ArchiveException::Cause::BadSchema, "project file version " + std::to_string(v));
    ar.SetSchema(v);
    loaded.fileVersion = v;
    ReadBody(ar, loaded, v);
    // A project ends where its file ends: bytes left over are damage (a zeroed
    // or overwritten tail reads as records that end too soon).
    if (ar.BytesLeft() != 0) ar.Fail(ArchiveException::Cause::BadData, "data after the project's end");
  } catch (const ArchiveException& error) {
    const bool fileFailure = error.cause() == ArchiveException::Cause::BadSchema ||
                             error.cause() == ArchiveException::Cause::OpenFailed ||
                             error.cause() == ArchiveException::Cause::ReadFailed;
    errorText = fileFailure ? kVersionText : kContentsText;
    PostOutputMessage(errorText, 1);
    throw;
  } catch (const std::bad_alloc&) {
    errorText = kContentsText;
    PostOutputMessage(errorText, 1);
    ar.Fail(ArchiveException::Cause::BadData, "project file");
  }
  DeleteContents();
  TakeContents(loaded);
  chartsAdded = 0;
  ProjectLoad::Convert(*this, v);
}
