// A population member's record inside project files: the strategy with its
// results, trades, open positions and next-bar orders, so that a reopened
// project shows every member's reports without evaluating it again. Written in
// the current layout, read in every layout since 10000.

#include "genome/GPGenome.h"

#include <new>

#include "core/CountedArrayArchive.h"
#include "core/OutputMessages.h"
#include "genome/GenomeRecordParts.h"
#include "genome/LegacyGenomeBlocks.h"
#include "genome/RuleTreeArchive.h"
#include "platform/Archive.h"
#include "results/LegacyResults.h"

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;

namespace {

// File versions at which the record changed.
constexpr std::int32_t kOldestLayout = 10100;      // up to: results kept among the genome's numbers
constexpr std::int32_t kNoExitTrees = 11100;       // up to: no exit trees
constexpr std::int32_t kLegacyMarketValues = 13010;  // up to: per-genome market values, no all-segments set
constexpr std::int32_t kNoInputTrees = 16200;      // up to: no neural-network indicator
constexpr std::int32_t kNoMarketList = 17120;      // up to: the older block ends the trading rules
constexpr std::int32_t kNoPositions = 17210;       // up to: no open positions or next-bar orders
constexpr std::int32_t kOldResults = 20100;        // up to: results stored piece by piece
constexpr std::int32_t kOwnTradingRules = 47100;   // up to: sizing and rules of its own, no settings records

constexpr std::size_t kPositionBytes = 36;
constexpr std::size_t kDateBytes = 12;

// Legacy values of files up to 13010, handed to the caller after a good load.
struct LegacyMarketValues {
  std::int32_t a = 6;
  std::int32_t b = 0;
  std::wstring c, d;
  bool read = false;
};

void StorePositions(Archive& ar, GPArray<TradePosInfo>& positions) {
  StoreCountedArray(ar, positions, [&](const TradePosInfo& p) {
    ar.WriteInt32(p.position);
    ar.WriteDouble(p.quantity);
    ar.WriteInt32(p.market);
    ar.WriteDateTime(p.date);
    ar.WriteDouble(p.entryPrice);
  });
}

void LoadPositions(Archive& ar, GPArray<TradePosInfo>& positions) {
  LoadCountedArray(ar, positions, kPositionBytes, {"out of memory for the open positions"}, [&](TradePosInfo& p) {
    p.position = ar.ReadInt32();
    p.quantity = ar.ReadDouble();
    p.market = ar.ReadInt32();
    p.date = ar.ReadDateTime();
    p.entryPrice = ar.ReadDouble();
  });
}

template <class Orders>
void StoreNextBarOrders(Archive& ar, Orders& orders) {
  StoreCountedArray(ar, orders, [&](TradeOrder& order) { order.Serialize(ar); });
}

template <class Orders>
void LoadNextBarOrders(Archive& ar, Orders& orders) {
  LoadCountedArray(ar, orders, TradeOrder::kArchiveSize, {"out of memory for the next-bar orders"},
                   [&](TradeOrder& order) { order.Serialize(ar); });
}

void StoreTrainingErrors(Archive& ar, const GPArrayF<float>& errors) {
  StoreCountedArray(ar, errors, [&](float e) { ar.WriteFloat(e); });
}

void LoadTrainingErrors(Archive& ar, GPArrayF<float>& errors) {
  LoadCountedArray(ar, errors, sizeof(float), {"out of memory for the training errors"},
                   [&](float& e) { e = ar.ReadFloat(); });
}

// The oldest layout after the code text.
void LoadOldestTail(Archive& ar, GPGenome& g, std::int32_t version, LegacyMarketValues& legacy) {
  OldestGenomeFields fields;
  ReadOldestResults(ar, version, g.Results, fields);
  g.BarsBack = fields.maxBarsBack;
  g.CreatedTime = DateTime(fields.creationTime);
  g.MemberNumber = fields.memberNumber;
  g.InputCount = fields.inputCount;
  g.Version = version;
  g.RunStartDate = DateTime::MakeNull();
  g.RunEndDate = DateTime::MakeNull();
  legacy = LegacyMarketValues{};
  legacy.read = true;
  RebuildAllSegments(g.Results, g.TestFirst, 0);
}

void LoadRecord(Archive& ar, GPGenome& g, std::int32_t version, LegacyMarketValues& legacy) {
  g.Clear();
  const GenomePartCounts counts = ReadRecordCounts(ar, g, version <= kOldResults, version > kNoExitTrees);
  LegacySizing sizing;
  if (version <= kOwnTradingRules) {
    sizing = ReadProjectFileSizing(ar, version);
    ApplySizing(sizing, {&g.BuildSettings, &g.CodeSettings});
  }

  ReadTreesAndOrders(ar, g, counts);  // files without exit trees have counts 0
  if (version > kNoInputTrees) {
    ReadInputTrees(ar, g.NNInputTrees);
    ReadWeights(ar, g.NNWeights);
    g.HiddenNodes = ar.ReadInt32();
    if (version <= kOwnTradingRules) g.BuildSettings.UseNNIndicator = ar.ReadInt32();
    g.InputLookback = ar.ReadInt32();
  }
  g.CodeText = ar.ReadString();

  if (version <= kOldestLayout) {
    LoadOldestTail(ar, g, version, legacy);
  } else {
    if (version <= kOldResults) g.Results.fitness[ResultTrain] = ar.ReadDouble();
    g.BarsBack = ar.ReadInt32();
    g.CreatedTime = DateTime(ar.ReadDouble());
    g.MemberNumber = ar.ReadInt32();
    g.InputCount = ar.ReadInt32();
    if (version <= kLegacyMarketValues) {
      ar.ReadDateTime();  // no longer used
      ar.ReadDateTime();
    }
    g.RunStartDate = ar.ReadDateTime();
    g.RunEndDate = ar.ReadDateTime();
    g.TestFirst = ar.ReadInt32();
    g.Version = ar.ReadInt32();
    if (version <= kOwnTradingRules) ReadProjectFileSides(ar, g.BuildSettings);
    if (version <= kLegacyMarketValues) {
      legacy.a = ar.ReadInt32();
      legacy.b = ar.ReadInt32();
      legacy.c = ar.ReadString();
      legacy.d = ar.ReadString();
      ar.ReadString();  // no longer used
      legacy.read = true;
    }
    if (version > kOwnTradingRules) {
      g.CodeTextType = ar.ReadInt32();
      g.StressTested = ar.ReadInt32();
      g.SampleCount = ar.ReadInt32();
      g.OptimalBarSize = ar.ReadInt32();
      g.KeepEquityCurve = ar.ReadInt32();
      g.PriceBandSize = ar.ReadDouble();
      g.EditorVersion = ar.ReadInt32();
      g.EditedInEditor = ar.ReadInt32();
      g.IsDNN = ar.ReadInt32();
    } else {
      OlderProjectFields fields{g.CodeTextType, g.StressTested, g.SampleCount, g.OptimalBarSize, g.KeepEquityCurve};
      ReadOlderProjectBlock(ar, version, g.BuildSettings, fields);
      g.CodeTextType = fields.codeType;
      g.StressTested = fields.stressTested;
      g.SampleCount = fields.sampleCount;
      g.OptimalBarSize = fields.optimalBarSize;
      g.KeepEquityCurve = fields.detailedEquity;
      if (version > kNoMarketList) ReadLegacyMarketList(ar, version, g.EvalMarkets);
    }
    if (version > kNoPositions) {
      LoadPositions(ar, g.EndPositions);
      LoadNextBarOrders(ar, g.NextBarOrders);
    }
    if (version > kOldResults) {
      g.Results.Serialize(ar);
      ar.SetSchema(version);
      if (version > kOwnTradingRules) {
        LoadNestedRecords(ar, g, version);
        LoadTrainingErrors(ar, g.TrainingErrors);
      }
    } else {
      ReadOldResults(ar, version, g.Results);
      ar.SetSchema(version);
    }
    if (version <= kLegacyMarketValues) RebuildAllSegments(g.Results, g.TestFirst, sizing.openAtEnd);
  }
  FreeSegmentTrades(g.Results);
  g.CreatedTime.SetStatus(DateTime::Valid);
}

void StoreRecord(Archive& ar, GPGenome& g) {
  StoreRecordHead(ar, g);
  ar.WriteDateTime(g.RunStartDate);
  ar.WriteDateTime(g.RunEndDate);
  ar.WriteInt32(g.TestFirst);
  ar.WriteInt32(g.Version);
  ar.WriteInt32(g.CodeTextType);
  ar.WriteInt32(g.StressTested);
  ar.WriteInt32(g.SampleCount);
  ar.WriteInt32(g.OptimalBarSize);
  ar.WriteInt32(g.KeepEquityCurve);
  ar.WriteDouble(g.PriceBandSize);
  ar.WriteInt32(g.EditorVersion);
  ar.WriteInt32(g.EditedInEditor);
  ar.WriteInt32(g.IsDNN);
  StorePositions(ar, g.EndPositions);
  StoreNextBarOrders(ar, g.NextBarOrders);
  // Projects without detailed equity curves stay small.
  if (g.KeepEquityCurve == 0) {
    for (CMetric& set : g.Results.metrics) set.equityPoints.RemoveAll();
    g.Results.keepEquityCurve = 0;
  }
  g.Results.Serialize(ar);
  StoreNestedRecords(ar, g);
  StoreTrainingErrors(ar, g.TrainingErrors);
}

}  // namespace

std::int32_t GPGenome::Archive(platform::Archive& ar, void* /*unused*/, std::int32_t* legacyA,
                               std::int32_t* legacyB, std::wstring* legacyC, std::wstring* legacyD) {
  const std::int32_t version = ar.GetSchema();
  if (ar.IsStoring()) {
    StoreRecord(ar, *this);
    ar.SetSchema(version);
    return 1;
  }
  // Read into a separate genome: a damaged member must not reach the population,
  // and the members after it cannot be read in step, so the file fails.
  GPGenome loaded;
  LegacyMarketValues legacy;
  try {
    LoadRecord(ar, loaded, version, legacy);
    ar.SetSchema(version);
  } catch (const ArchiveException&) {
    PostOutputMessage(L"Genome data not read. Incompatible file contents.", 1);
    throw;
  } catch (const std::bad_alloc&) {
    PostOutputMessage(L"Genome data not read. Incompatible file contents.", 1);
    ar.Fail(ArchiveException::Cause::BadData, "genome record");
  }
  // Assignment leaves these to the target; a loaded member takes them from the file.
  const std::int32_t editorVersionRead = loaded.EditorVersion, editedRead = loaded.EditedInEditor;
  const double priceBandRead = loaded.PriceBandSize;
  *this = loaded;
  EditorVersion = editorVersionRead;
  EditedInEditor = editedRead;
  PriceBandSize = priceBandRead;
  LoadError.clear();
  if (legacy.read) {
    if (legacyA != nullptr) *legacyA = legacy.a;
    if (legacyB != nullptr) *legacyB = legacy.b;
    if (legacyC != nullptr) *legacyC = legacy.c;
    if (legacyD != nullptr) *legacyD = legacy.d;
  }
  return 1;
}
