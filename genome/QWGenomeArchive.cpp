// The genome's record inside strategy files: written in the current layout,
// read in every layout since 10000.

#include "genome/QWGenome.h"

#include <exception>
#include <new>
#include <string>

#include "genome/GenomeRecordParts.h"
#include "genome/LegacyGenomeBlocks.h"
#include "genome/RuleTreeArchive.h"
#include "platform/Archive.h"
#include "platform/UserPrompts.h"

using platform::Archive;
using platform::ArchiveException;

namespace {

// Up to this version the record kept position sizing and trading rules of its own
// and held no settings, markets or deep network.
constexpr std::int32_t kOwnTradingRules = 47100;

// Rows 21 to 26 of the current record, and rows 4 to 9 of the older tail.
void LoadCodeAndIdentity(Archive& ar, QWGenome& g) {
  g.CodeText = ar.ReadString();
  g.BarsBack = ar.ReadInt32();
  g.CreatedTime = platform::DateTime(ar.ReadDouble());
  g.MemberNumber = ar.ReadInt32();
  g.InputCount = ar.ReadInt32();
  g.Version = ar.ReadInt32();
}

// Strategy files up to 47100: after the code text and the genome's numbers, the
// trading rules that now live in the settings.
void LoadOlderTail(Archive& ar, QWGenome& g) {
  g.HiddenNodes = ar.ReadInt32();
  const std::int32_t useIndicator = ar.ReadInt32();
  g.BuildSettings.UseNNIndicator = g.CodeSettings.UseNNIndicator = useIndicator;
  g.InputLookback = ar.ReadInt32();
  LoadCodeAndIdentity(ar, g);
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
  const GenomePartCounts counts = ReadRecordCounts(ar, g, false, true);
  if (version <= kOwnTradingRules)
    ApplySizing(ReadStrategyFileSizing(ar), {&g.BuildSettings, &g.CodeSettings});
  ReadTreesAndOrders(ar, g, counts);
  ReadInputTrees(ar, g.NNInputTrees);
  ReadWeights(ar, g.NNWeights);

  if (version > kOwnTradingRules) {
    g.HiddenNodes = ar.ReadInt32();
    g.InputLookback = ar.ReadInt32();
    LoadCodeAndIdentity(ar, g);
    g.CodeTextType = ar.ReadInt32();
    g.OptimalBarSize = ar.ReadInt32();
    g.PriceBandSize = ar.ReadDouble();
    g.EditorVersion = ar.ReadInt32();
    g.EditedInEditor = ar.ReadInt32();
    g.IsDNN = ar.ReadInt32();
    LoadNestedRecords(ar, g, version);
  } else {
    LoadOlderTail(ar, g);
  }
  g.CreatedTime.SetStatus(platform::DateTime::Valid);
}

void StoreRecord(Archive& ar, QWGenome& g) {
  StoreRecordHead(ar, g);
  ar.WriteInt32(g.Version);
  ar.WriteInt32(g.CodeTextType);
  ar.WriteInt32(g.OptimalBarSize);
  ar.WriteDouble(g.PriceBandSize);
  ar.WriteInt32(g.EditorVersion);
  ar.WriteInt32(g.EditedInEditor);
  ar.WriteInt32(g.IsDNN);
  StoreNestedRecords(ar, g);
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
