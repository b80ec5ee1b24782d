#include "genome/RuleTreeArchive.h"

#include "core/SizeForLoad.h"
#include "platform/Archive.h"

using platform::Archive;

void WriteTreeNodes(Archive& archive, GPArray<GPNode>& tree) {
  for (GPNode& node : tree) node.Serialize(archive);
}

std::int32_t ReadNodeCount(Archive& archive) { return archive.ReadCount(kMinNodeRecordBytes); }

void ReadTreeNodes(Archive& archive, GPArray<GPNode>& tree, std::int32_t count) {
  archive.RequireItems(count, kMinNodeRecordBytes);
  SizeForLoad(archive, tree, count, "a rule tree");
  for (GPNode& node : tree) node.Serialize(archive);
}

void WriteInputTrees(Archive& archive, GPArray<GPArray<GPNode>>& trees) {
  archive.WriteInt32(trees.GetSize());
  for (GPArray<GPNode>& tree : trees) {
    archive.WriteInt32(tree.GetSize());
    WriteTreeNodes(archive, tree);
  }
}

void ReadInputTrees(Archive& archive, GPArray<GPArray<GPNode>>& trees) {
  const std::int32_t n = archive.ReadCount(sizeof(std::int32_t));
  SizeForLoad(archive, trees, n, "the input trees");
  for (GPArray<GPNode>& tree : trees) ReadTreeNodes(archive, tree, ReadNodeCount(archive));
}

void WriteWeights(Archive& archive, const GPArrayF<double>& weights) {
  archive.WriteInt32(weights.GetSize());
  for (double w : weights) archive.WriteDouble(w);
}

void ReadWeights(Archive& archive, GPArrayF<double>& weights) {
  const std::int32_t n = archive.ReadCount(sizeof(double));
  SizeForLoad(archive, weights, n, "the indicator weights");
  for (double& w : weights) w = archive.ReadDouble();
}
