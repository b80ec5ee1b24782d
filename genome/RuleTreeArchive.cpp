/*
 * Moves rule trees, input trees and weights between memory and an archive, each loader reading in
 * the order its writer stored. WriteTreeNodes stores no count, so its caller must write one first
 * for ReadNodeCount to pick up before ReadTreeNodes runs.
 */
#include "genome/RuleTreeArchive.h"

#include "core/CountedArrayArchive.h"
#include "platform/Archive.h"

using platform::Archive;

void WriteTreeNodes(Archive& archive, GPArray<GPNode>& tree) {
  for (GPNode& node : tree) node.Serialize(archive);
}

std::int32_t ReadNodeCount(Archive& archive) { return archive.ReadCount(kMinNodeRecordBytes); }

void ReadTreeNodes(Archive& archive, GPArray<GPNode>& tree, std::int32_t count) {
  LoadArrayOfCount(archive, tree, count, kMinNodeRecordBytes, {"out of memory for a rule tree"},
                   [&](GPNode& node) { node.Serialize(archive); });
}

void WriteInputTrees(Archive& archive, GPArray<GPArray<GPNode>>& trees) {
  StoreCountedArray(archive, trees, [&](GPArray<GPNode>& tree) {
    archive.WriteInt32(tree.GetSize());
    WriteTreeNodes(archive, tree);
  });
}

void ReadInputTrees(Archive& archive, GPArray<GPArray<GPNode>>& trees) {
  // Even an empty tree takes up its four-byte count, hence that minimum size per entry. The count
  // is read while the arguments are evaluated, so before any node.
  LoadCountedArray(archive, trees, sizeof(std::int32_t), {"out of memory for the input trees"},
                   [&](GPArray<GPNode>& tree) { ReadTreeNodes(archive, tree, ReadNodeCount(archive)); });
}

void WriteWeights(Archive& archive, const GPArrayF<double>& weights) {
  StoreCountedArray(archive, weights, [&](double w) { archive.WriteDouble(w); });
}

void ReadWeights(Archive& archive, GPArrayF<double>& weights) {
  LoadCountedArray(archive, weights, sizeof(double), {"out of memory for the indicator weights"},
                   [&](double& w) { w = archive.ReadDouble(); });
}
