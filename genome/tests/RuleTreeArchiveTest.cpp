#include <gtest/gtest.h>

#include <vector>

#include "genome/RuleTreeArchive.h"
#include "genome/tests/ArchiveFuzz.h"
#include "platform/Archive.h"

namespace {

using platform::Archive;
using platform::ArchiveException;

GPNode Node(GPNodeType type, double value, std::int32_t arity) {
  GPNode n;
  n.nodeType = type;
  n.value = value;
  n.arity = arity;
  return n;
}

std::vector<std::uint8_t> InputsRecord() {
  GPArray<GPArray<GPNode>> trees;
  GPArray<GPNode> tree;
  tree.Add(Node(40, 0.0, 2));
  tree.Add(Node(1, 14.0, 0));
  tree.Add(Node(1, 3.5, 0));
  trees.Add(tree);
  trees.Add(GPArray<GPNode>());
  GPArrayF<double> weights;
  for (double w : {0.25, -1.5, 3.0}) weights.Add(w);
  Archive out = Archive::StoreToMemory();
  out.SetSchema(50100);
  WriteInputTrees(out, trees);
  WriteWeights(out, weights);
  return out.TakeBytes();
}

TEST(RuleTreeArchive, InputTreesAndWeightsReadBackAsWritten) {
  Archive in = Archive::LoadFromMemory(InputsRecord());
  in.SetSchema(50100);
  GPArray<GPArray<GPNode>> trees;
  GPArrayF<double> weights;
  ReadInputTrees(in, trees);
  ReadWeights(in, weights);
  EXPECT_EQ(in.BytesLeft(), 0u);
  ASSERT_EQ(trees.GetSize(), 2);
  ASSERT_EQ(trees[0].GetSize(), 3);
  EXPECT_EQ(trees[0][2].value, 3.5);
  EXPECT_EQ(trees[1].GetSize(), 0);
  ASSERT_EQ(weights.GetSize(), 3);
  EXPECT_EQ(weights[1], -1.5);
}

TEST(RuleTreeArchive, CountsBeyondTheDataFailBeforeAnyStorageIsTaken) {
  Archive out = Archive::StoreToMemory();
  out << std::int32_t{0x10000000} << 1.0;
  Archive in = Archive::LoadFromMemory(out.TakeBytes());
  in.SetSchema(50100);
  GPArrayF<double> weights;
  platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
  EXPECT_THROW(ReadWeights(in, weights), ArchiveException);
}

TEST(RuleTreeArchive, DamagedRecordsNeverCrash) {
  FuzzRecord(
      InputsRecord(), 50100,
      [](Archive& in) {
        GPArray<GPArray<GPNode>> trees;
        GPArrayF<double> weights;
        ReadInputTrees(in, trees);
        ReadWeights(in, weights);
      },
      1000, 15);
}

}  // namespace
