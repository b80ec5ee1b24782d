/*
 * Checks how the exports load a weight file and what they report afterwards. The tests write small
 * files to a scratch folder, hand them to DNNInit with a shape, and look at its result, at
 * GetNumWgts and at the weight getters. The Ramp values equal their own position in the flat
 * order, so a getter's answer tells which element it read. State lasts between calls: the count
 * follows the shape last passed, the weights the last load that succeeded.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "inference/tests/AllocationProbe.h"
#include "inference/tests/InferenceTestSupport.h"

namespace {

using inftest::Ramp;
using inftest::WriteWeightFile;

// The exports as the generated code declares them.
static_assert(std::is_same_v<decltype(&DNNInit), int (*)(int, int, int, int, const char*)>);
static_assert(std::is_same_v<decltype(&DNNInference), double (*)(IEasyLanguageObject*, int, const char*)>);
static_assert(std::is_same_v<decltype(&DNNInferenceNT), double (*)(double, int, double*)>);
static_assert(std::is_same_v<decltype(&GetNumWgts), int (*)()>);
static_assert(std::is_same_v<decltype(&GetiWgts), float (*)(int, int, int)>);
static_assert(std::is_same_v<decltype(&GetrcWgts), float (*)(int, int, int)>);
static_assert(std::is_same_v<decltype(&GetoutWgts), float (*)(int)>);

class WeightFile : public ::testing::Test {
 protected:
  inftest::ScratchFolder scratch;
};

// I = 1, L = 2, H = 1 needs 26 values.
TEST_F(WeightFile, InitAcceptsOnlyTheShapesCountOfReadableValues) {
  const std::string dir = scratch.File("");
  // Each temporary stream closes at the end of its statement, so the files are complete before
  // DNNInit opens them. The first stays at zero bytes; the second ends before a 4-byte count is
  // full.
  std::ofstream(scratch.File("empty.nnwgts"), std::ios::binary);
  std::ofstream(scratch.File("short.nnwgts"), std::ios::binary) << "abc";
  // The stated count decides, and the data must reach it: 26 with 40 values or trailing text
  // loads, 26 with only 25 values does not.
  const struct {
    std::string path;
    int expected;
  } cases[] = {
      {WriteWeightFile(scratch.File("exact.nnwgts"), Ramp(26)), 1},
      {WriteWeightFile(scratch.File("trailing.nnwgts"), 26, Ramp(26), "old bytes of a longer file"), 1},
      {WriteWeightFile(scratch.File("longer.nnwgts"), 26, Ramp(40)), 1},
      {WriteWeightFile(scratch.File("fewer.nnwgts"), Ramp(25)), 0},
      {WriteWeightFile(scratch.File("ends-early.nnwgts"), 26, Ramp(25)), 0},
      {WriteWeightFile(scratch.File("other-shape.nnwgts"), Ramp(14)), 0},
      {WriteWeightFile(scratch.File("zero.nnwgts"), 0, {}), 0},
      {WriteWeightFile(scratch.File("negative.nnwgts"), -26, Ramp(26)), 0},
      {scratch.File("empty.nnwgts"), 0},
      {scratch.File("short.nnwgts"), 0},
      {scratch.File("missing.nnwgts"), 0},
      {dir, 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DNNInit(1, 2, 1, 5, c.path.c_str()), c.expected) << c.path;
  EXPECT_EQ(DNNInit(1, 2, 1, 5, nullptr), 0);
}

TEST_F(WeightFile, AHugeCountInATinyFileSizesNothing) {
  const std::string path = WriteWeightFile(scratch.File("huge.nnwgts"), 0x7fffffff, {1.0f});  // 8 bytes
  // Created after the file is written, to watch the load alone. A buffer sized from the stated
  // count would take about 8 GB; the limit below is 1 MiB.
  inftest::AllocationProbe probe;
  EXPECT_EQ(DNNInit(1, 1, 1, 5, path.c_str()), 0);
  EXPECT_LT(probe.Largest(), std::size_t{1} << 20);
}

TEST_F(WeightFile, CountFollowsTheShapeLastPassed) {
  // With no file to read, each call fails, yet the count must follow the shape: 5 inputs, 3 layers
  // and 150 nodes give ((5 + 750 + 3) * 4 + 1) * 150 + 1 = 454951.
  const std::string missing = scratch.File("missing.nnwgts");
  const struct {
    int inputs, layers, nodes, count;
  } cases[] = {
      {1, 1, 1, 14},      {1, 2, 1, 26},     {5, 3, 150, 454951}, {0, 1, 1, 0},     {-3, 1, 1, 0},
      {1, -1, 1, 0},      {1, 0, 1, 0},      {1, 1, 0, 0},        {1, 1, -1, 0},    {5, -1, -2, 0},
      {1000, 100000, 100000, 0},  // beyond a 32-bit count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DNNInit(c.inputs, c.layers, c.nodes, 10, missing.c_str()), 0);
    EXPECT_EQ(GetNumWgts(), c.count) << c.inputs << "," << c.layers << "," << c.nodes;
  }
}

TEST_F(WeightFile, GettersReadTheFlatOrder) {
  ASSERT_EQ(DNNInit(1, 1, 1, 3, WriteWeightFile(scratch.File("one.nnwgts"), Ramp(14)).c_str()), 1);
  // Weights of the four gates fill positions 0 to 7, biases 8 to 11, the output weight is 12.
  // GetiWgts thus reads the input weights of gate 0, GetrcWgts the recurrent weights of gate 3.
  EXPECT_EQ(GetiWgts(0, 0, 0), 0.0f);
  EXPECT_EQ(GetrcWgts(0, 0, 0), 7.0f);
  EXPECT_EQ(GetoutWgts(0), 12.0f);

  ASSERT_EQ(DNNInit(1, 2, 1, 3, WriteWeightFile(scratch.File("two.nnwgts"), Ramp(26)).c_str()), 1);
  EXPECT_EQ(GetiWgts(1, 0, 0), 1.0f);
  EXPECT_EQ(GetrcWgts(1, 0, 0), 15.0f);

  // I 2, L 2, H 3: 160 values; layer 1 rows are H wide.
  ASSERT_EQ(DNNInit(2, 2, 3, 3, WriteWeightFile(scratch.File("wide.nnwgts"), Ramp(160)).c_str()), 1);
  EXPECT_EQ(GetiWgts(0, 2, 1), 5.0f);
  EXPECT_EQ(GetiWgts(1, 2, 1), 13.0f);
  // A gate takes 15 input and 18 recurrent weights, so the recurrent block of gate 3 starts at 3 *
  // 33 + 15 = 114; layer 1, unit 2, k 1 adds 9 + 6 + 1.
  EXPECT_EQ(GetrcWgts(1, 2, 1), 130.0f);
  EXPECT_EQ(GetoutWgts(2), 158.0f);
}

TEST_F(WeightFile, GettersOutsideTheNetworkGiveZero) {
  ASSERT_EQ(DNNInit(2, 2, 3, 3, WriteWeightFile(scratch.File("wide.nnwgts"), Ramp(160)).c_str()), 1);
  // Each index needs its own check: {0, 0, 2} would otherwise land on the next row's first weight,
  // which is 2 and not 0.
  const int outside[][3] = {{99, 99, 99}, {-1, 0, 0}, {2, 0, 0}, {0, -1, 0}, {0, 3, 0},
                            {0, 0, -1},   {0, 0, 2},  {1, 0, 3}, {0, 0, 99999999}};
  for (const auto& i : outside) {
    EXPECT_EQ(GetiWgts(i[0], i[1], i[2]), 0.0f) << i[0] << "," << i[1] << "," << i[2];
    if (i[2] != 2) {  // k 2 is a recurrent weight of H 3
      EXPECT_EQ(GetrcWgts(i[0], i[1], i[2]), 0.0f) << i[0] << "," << i[1] << "," << i[2];
    }
  }
  EXPECT_EQ(GetrcWgts(0, 0, 3), 0.0f);
  EXPECT_EQ(GetoutWgts(3), 0.0f);
  EXPECT_EQ(GetoutWgts(-1), 0.0f);
}

// A failed init stores the new shape but keeps the weights of the last good one.
TEST_F(WeightFile, FailedInitKeepsTheLoadedWeights) {
  ASSERT_EQ(DNNInit(1, 1, 1, 3, WriteWeightFile(scratch.File("one.nnwgts"), Ramp(14)).c_str()), 1);
  EXPECT_EQ(DNNInit(1, 2, 1, 3, scratch.File("one.nnwgts").c_str()), 0);
  EXPECT_EQ(GetNumWgts(), 26);
  EXPECT_EQ(GetrcWgts(0, 0, 0), 7.0f);
  // The new shape has a layer 1 but the kept weights do not, so the getters' limits come from the
  // loaded network.
  EXPECT_EQ(GetrcWgts(1, 0, 0), 0.0f);
}

}  // namespace
