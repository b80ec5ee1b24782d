/*
 * Checks that neural input trees and weights survive a trip through an archive and that bad
 * records are refused or survived. InputsRecord writes the trees before the weights, and the
 * readers must follow the same order under the same schema.
 */
#include <gtest/gtest.h>

#include <vector>

#include "genome/RuleTreeArchive.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Archive.h"
#include "testsupport/ArchiveFuzz.h"

namespace {

using platform::Archive;
using platform::ArchiveException;

std::vector<std::uint8_t> InputsRecord() {
  GPArray<GPArray<GPNode>> trees;
  trees.Add(genome_test::MakeSampleTree());
  // An empty tree in the record checks that a node count of zero reads back too.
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
  // Nothing may be left over: the readers take exactly the bytes that were written.
  EXPECT_EQ(in.BytesLeft(), 0u);
  ASSERT_EQ(trees.GetSize(), 2);
  EXPECT_TRUE(trees[0] == genome_test::MakeSampleTree());
  EXPECT_EQ(trees[1].GetSize(), 0);
  ASSERT_EQ(weights.GetSize(), 3);
  EXPECT_EQ(weights[1], -1.5);
}

TEST(RuleTreeArchive, CountsBeyondTheDataFailBeforeAnyStorageIsTaken) {
  Archive out = Archive::StoreToMemory();
  // The count claims 268,435,456 weights, or 2 GiB of doubles, but only one follows.
  out << std::int32_t{0x10000000} << 1.0;
  Archive in = Archive::LoadFromMemory(out.TakeBytes());
  in.SetSchema(50100);
  GPArrayF<double> weights;
  // Set after the record is built, so that the refusal covers only the reading.
  platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
  EXPECT_THROW(ReadWeights(in, weights), ArchiveException);
}

TEST(RuleTreeArchive, DamagedRecordsNeverCrash) {
  FuzzRecord(
      InputsRecord(), 50100,
      [](Archive& in) {
        // Fresh arrays for each call, so that nothing read from one damaged record reaches the
        // next.
        GPArray<GPArray<GPNode>> trees;
        GPArrayF<double> weights;
        ReadInputTrees(in, trees);
        ReadWeights(in, weights);
      },
      1000, 15);
}

}  // namespace
