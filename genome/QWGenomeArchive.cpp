// The genome's record inside strategy files: written in the current layout,
// read in every layout since 10000.

#include "genome/QWGenome.h"

#include <exception>
#include <new>
#include <string>

#include "core/SharedGlobals.h"
#include "genome/LegacyGenomeBlocks.h"
#include "genome/OrderListArchive.h"
#include "genome/RuleTreeArchive.h"
#include "platform/Archive.h"
#include "platform/UserPrompts.h"

using platform::Archive;
using platform::ArchiveException;

namespace {

// Up to this version the record kept position sizing and trading rules of its own
// and held no settings, markets or deep network.
constexpr std::int32_t kOwnTradingRules = 47100;

// Strategy files up to 47100: after the code text and the genome's numbers, the
// trading rules that now live in the settings.
void LoadOlderTail(Archive& ar, QWGenome& g) {
  g.HiddenNodes = ar.ReadInt32();
  const std::int32_t useIndicator = ar.ReadInt32();
  g.BuildSettings.UseNNIndicator = g.CodeSettings.UseNNIndicator = useIndicator;
  g.InputLookback = ar.ReadInt32();
  g.CodeText = ar.ReadString();
  g.BarsBack = ar.ReadInt32();
  g.CreatedTime = platform::DateTime(ar.ReadDouble());
  g.MemberNumber = ar.ReadInt32();
  g.InputCount = ar.ReadInt32();
  g.Version = ar.ReadInt32();
  ReadStrategyFileTradingRules(ar, {&g.BuildSettings, &g.CodeSettings});
  g.CodeTextType = ar.ReadInt32();
  const std::int32_t tryBarSizes = ar.ReadInt32();
  g.BuildSettings.TryBarSizes = g.CodeSettings.TryBarSizes = tryBarSizes;
  g.OptimalBarSize = ar.ReadInt32();
  const std::int32_t priceBand = ar.ReadInt32();
  g.BuildSettings.PriceBandLimits = g.CodeSettings.PriceBandLimits = priceBand;
  g.PriceBandSize = ar.ReadDouble();
  g.EditorVersion = ar.ReadInt32();
  g.EditedInEditor = ar.ReadInt32();
}

void LoadRecord(Archive& ar, QWGenome& g, std::int32_t version) {
  g.Clear();
  const std::int32_t longEntryNodes = ReadNodeCount(ar);
  const std::int32_t shortEntryNodes = ReadNodeCount(ar);
  g.MaxDepth = ar.ReadInt32();
  const std::int32_t longOrderCount = ReadOrderCount(ar);
  const std::int32_t shortOrderCount = ReadOrderCount(ar);
  g.SharedATR = ar.ReadInt32();
  const std::int32_t longExitNodes = ReadNodeCount(ar);
  const std::int32_t shortExitNodes = ReadNodeCount(ar);
  if (version <= kOwnTradingRules)
    ApplySizing(ReadStrategyFileSizing(ar), {&g.BuildSettings, &g.CodeSettings});

  ReadTreeNodes(ar, g.LongEntryTree, longEntryNodes);
  ReadTreeNodes(ar, g.ShortEntryTree, shortEntryNodes);
  ReadOrderList(ar, g.LongOrders, longOrderCount, kSideLong);
  ReadOrderList(ar, g.ShortOrders, shortOrderCount, kSideShort);
  ReadTreeNodes(ar, g.LongExitTree, longExitNodes);
  ReadTreeNodes(ar, g.ShortExitTree, shortExitNodes);
  ReadInputTrees(ar, g.NNInputTrees);
  ReadWeights(ar, g.NNWeights);

  if (version > kOwnTradingRules) {
    g.HiddenNodes = ar.ReadInt32();
    g.InputLookback = ar.ReadInt32();
    g.CodeText = ar.ReadString();
    g.BarsBack = ar.ReadInt32();
    g.CreatedTime = platform::DateTime(ar.ReadDouble());
    g.MemberNumber = ar.ReadInt32();
    g.InputCount = ar.ReadInt32();
    g.Version = ar.ReadInt32();
    g.CodeTextType = ar.ReadInt32();
    g.OptimalBarSize = ar.ReadInt32();
    g.PriceBandSize = ar.ReadDouble();
    g.EditorVersion = ar.ReadInt32();
    g.EditedInEditor = ar.ReadInt32();
    g.IsDNN = ar.ReadInt32();
    // Nested records read the file version from the archive; each hands it on.
    g.BuildSettings.Serialize(ar);
    ar.SetSchema(version);
    g.CodeSettings.Serialize(ar);
    ar.SetSchema(version);
    g.BuildMarkets.SerializeMarkets(ar, DataFolderList);
    ar.SetSchema(version);
    g.EvalMarkets.SerializeMarkets(ar, DataFolderList);
    ar.SetSchema(version);
    g.NeuralNet.Serialize(ar);
    ar.SetSchema(version);
    // A missing weight file leaves the network untrained; the strategy still loads.
    if (g.IsDNN != 0 || g.BuildSettings.IncludeDNN != 0) g.NeuralNet.ReadWeights();
  } else {
    LoadOlderTail(ar, g);
  }
  g.CreatedTime.SetStatus(platform::DateTime::Valid);
}

void StoreRecord(Archive& ar, QWGenome& g) {
  ar.WriteInt32(g.LongEntryTree.GetSize());
  ar.WriteInt32(g.ShortEntryTree.GetSize());
  ar.WriteInt32(g.MaxDepth);
  ar.WriteInt32(g.LongOrders.GetSize());
  ar.WriteInt32(g.ShortOrders.GetSize());
  ar.WriteInt32(g.SharedATR);
  ar.WriteInt32(g.LongExitTree.GetSize());
  ar.WriteInt32(g.ShortExitTree.GetSize());
  WriteTreeNodes(ar, g.LongEntryTree);
  WriteTreeNodes(ar, g.ShortEntryTree);
  WriteOrderList(ar, g.LongOrders, kSideLong);
  WriteOrderList(ar, g.ShortOrders, kSideShort);
  WriteTreeNodes(ar, g.LongExitTree);
  WriteTreeNodes(ar, g.ShortExitTree);
  WriteInputTrees(ar, g.NNInputTrees);
  WriteWeights(ar, g.NNWeights);
  ar.WriteInt32(g.HiddenNodes);
  ar.WriteInt32(g.InputLookback);
  ar.WriteString(g.CodeText);
  ar.WriteInt32(g.BarsBack);
  ar.WriteDouble(g.CreatedTime.Value());
  ar.WriteInt32(g.MemberNumber);
  ar.WriteInt32(g.InputCount);
  ar.WriteInt32(g.Version);
  ar.WriteInt32(g.CodeTextType);
  ar.WriteInt32(g.OptimalBarSize);
  ar.WriteDouble(g.PriceBandSize);
  ar.WriteInt32(g.EditorVersion);
  ar.WriteInt32(g.EditedInEditor);
  ar.WriteInt32(g.IsDNN);
  g.BuildSettings.Serialize(ar);
  g.CodeSettings.Serialize(ar);
  g.BuildMarkets.SerializeMarkets(ar, DataFolderList);
  g.EvalMarkets.SerializeMarkets(ar, DataFolderList);
  g.NeuralNet.Serialize(ar);
}

std::wstring LoadErrorText(const ArchiveException* error, const std::wstring& file) {
  if (error != nullptr && (error->cause() == ArchiveException::Cause::OpenFailed ||
                           error->cause() == ArchiveException::Cause::ReadFailed))
    return L"Data not read from strategy file (" + file + L"). Incompatible file or version.";
  return L"Problem reading strategy file (" + file + L"). Check file for possible errors.";
}

}  // namespace

void QWGenome::Serialize(Archive& ar) {
  const std::int32_t version = ar.GetSchema();
  if (ar.IsStoring()) {
    StoreRecord(ar, *this);
    ar.SetSchema(version);
    return;
  }
  // Read into a separate genome so that a damaged record leaves this one as it
  // was; the failure then fails the whole file rather than reading on out of step.
  QWGenome loaded;
  LoadError.clear();
  std::exception_ptr failure;
  try {
    LoadRecord(ar, loaded, version);
    ar.SetSchema(version);
  } catch (const ArchiveException& error) {
    LoadError = LoadErrorText(&error, ar.FileName());
    failure = std::current_exception();
  } catch (const std::bad_alloc&) {
    LoadError = LoadErrorText(nullptr, ar.FileName());
  }
  if (LoadError.empty()) {
    *this = loaded;
    return;
  }
  platform::SendTextToMainWindow(L"Genome data not read. Incompatible file contents.");
  if (failure) std::rethrow_exception(failure);
  ar.Fail(ArchiveException::Cause::BadData, "out of memory for a genome record");
}
