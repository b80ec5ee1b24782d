/*
 * Moves the shared parts of a genome record between an archive and a QWGenome as an untagged run
 * of values, so reads and writes must keep the same order. On loading, ReadRecordCounts fills a
 * GenomePartCounts that ReadTreesAndOrders needs afterwards; on storing, the counts come from the
 * live lists. The settings, markets and network follow through their own serializers.
 */
#include "genome/GenomeRecordParts.h"

#include "core/SharedGlobals.h"
#include "genome/OrderListArchive.h"
#include "genome/QWGenome.h"
#include "genome/RuleTreeArchive.h"
#include "platform/Archive.h"

using platform::Archive;

GenomePartCounts ReadRecordCounts(Archive& ar, QWGenome& g, bool retiredField, bool exitCounts) {
  GenomePartCounts n;
  n.longEntry = ReadNodeCount(ar);
  n.shortEntry = ReadNodeCount(ar);
  g.MaxDepth = ar.ReadInt32();
  // The value is read and dropped so that the order counts after it stay aligned.
  if (retiredField) ar.ReadInt32();
  n.longOrders = ReadOrderCount(ar);
  n.shortOrders = ReadOrderCount(ar);
  g.SharedATR = ar.ReadInt32();
  // Without exit counts both stay 0, and ReadTreesAndOrders then asks for exit trees of zero
  // nodes.
  if (exitCounts) {
    n.longExit = ReadNodeCount(ar);
    n.shortExit = ReadNodeCount(ar);
  }
  return n;
}

void ReadTreesAndOrders(Archive& ar, QWGenome& g, const GenomePartCounts& n) {
  ReadTreeNodes(ar, g.LongEntryTree, n.longEntry);
  ReadTreeNodes(ar, g.ShortEntryTree, n.shortEntry);
  ReadOrderList(ar, g.LongOrders, n.longOrders, kSideLong);
  ReadOrderList(ar, g.ShortOrders, n.shortOrders, kSideShort);
  ReadTreeNodes(ar, g.LongExitTree, n.longExit);
  ReadTreeNodes(ar, g.ShortExitTree, n.shortExit);
}

void StoreRecordHead(Archive& ar, QWGenome& g) {
  // These eight numbers match ReadRecordCounts with retiredField false and exitCounts true; a
  // change here needs the same change there.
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
  ar.WriteDouble(g.CreatedTime.Value());  // the value alone: it reads back valid
  ar.WriteInt32(g.MemberNumber);
  ar.WriteInt32(g.InputCount);
}

void LoadNestedRecords(Archive& ar, QWGenome& g, std::int32_t version) {
  g.BuildSettings.Serialize(ar);
  // Set again after each nested record, so that the next one finds the file version whatever the
  // last one left behind.
  ar.SetSchema(version);
  g.CodeSettings.Serialize(ar);
  ar.SetSchema(version);
  g.BuildMarkets.SerializeMarkets(ar, DataFolderList);
  ar.SetSchema(version);
  g.EvalMarkets.SerializeMarkets(ar, DataFolderList);
  ar.SetSchema(version);
  g.NeuralNet.Serialize(ar);
  ar.SetSchema(version);
  // IsDNN is not read here and must be set before the call; IncludeDNN comes from the build
  // settings loaded above.
  if (g.IsDNN != 0 || g.BuildSettings.IncludeDNN != 0) g.NeuralNet.ReadWeights();
}

void StoreNestedRecords(Archive& ar, QWGenome& g) {
  g.BuildSettings.Serialize(ar);
  g.CodeSettings.Serialize(ar);
  g.BuildMarkets.SerializeMarkets(ar, DataFolderList);
  g.EvalMarkets.SerializeMarkets(ar, DataFolderList);
  g.NeuralNet.Serialize(ar);
}
