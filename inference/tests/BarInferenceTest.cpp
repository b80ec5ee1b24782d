#include <gtest/gtest.h>

#include <vector>

#include "inference/tests/InferenceTestSupport.h"

namespace {

using inftest::WriteWeightFile;

// I = L = H = 1, all weights 0 except the given ones.
std::vector<float> OneUnit(float candidateInputWeight, float outputWeight, float outputBias) {
  std::vector<float> w(14, 0.0f);
  w[inftest::kCandidateInputWeight] = candidateInputWeight;
  w[inftest::kOutputWeight] = outputWeight;
  w[inftest::kOutputBias] = outputBias;
  return w;
}

class BarInference : public ::testing::Test {
 protected:
  // Output 0.5 for every input: the middle of the close's window.
  void InitMidpoint(int lookBack) {
    ASSERT_EQ(DNNInit(1, 1, 1, lookBack, WriteWeightFile(scratch.File("mid.nnwgts"), OneUnit(0, 0, 0.5f)).c_str()), 1);
  }
  // Output grows with the scaled input: 0 for an input at its window's low.
  void InitRising(int lookBack) {
    ASSERT_EQ(DNNInit(1, 1, 1, lookBack, WriteWeightFile(scratch.File("rise.nnwgts"), OneUnit(2, 1, 0)).c_str()), 1);
  }
  static double Bar(double close, int bar, double input = 0.0) { return DNNInferenceNT(close, bar, &input); }

  inftest::ScratchFolder scratch;
};

TEST_F(BarInference, OneUnitExample) {
  InitRising(2);
  EXPECT_EQ(Bar(100, 0, 0.0), 100.0);
  EXPECT_NEAR(Bar(110, 1, 1.0), 102.23927468664047, 1e-12);
}

// With look-back 3 the window grows over bars 0..2 and then holds the last three closes.
TEST_F(BarInference, OutputMapsToTheClosesWindow) {
  InitMidpoint(3);
  const double expected[] = {10, 15, 20, 30, 40};
  for (int bar = 0; bar < 5; ++bar) EXPECT_EQ(Bar(10.0 * (bar + 1), bar), expected[bar]) << bar;
}

TEST_F(BarInference, BarZeroOrNegativeIsTheFirstBar) {
  InitMidpoint(3);
  EXPECT_EQ(Bar(77, -5), 77.0);
  EXPECT_EQ(Bar(87, 1), 82.0);  // slot 1, beside the first bar's close
  InitMidpoint(3);
  EXPECT_EQ(Bar(50, 0), 50.0);
  EXPECT_EQ(Bar(60, -2147483647 - 1), 60.0);  // slot 0 again
}

TEST_F(BarInference, RepeatedBars) {
  InitMidpoint(3);
  Bar(10, 0);
  Bar(20, 1);
  EXPECT_EQ(Bar(30, 1), 20.0);  // warm-up: the same slot again, window {10, 30}

  InitMidpoint(3);
  Bar(10, 0);
  Bar(20, 1);
  Bar(30, 2);
  EXPECT_EQ(Bar(40, 3), 30.0);  // window {20, 30, 40}
  EXPECT_EQ(Bar(40, 3), 35.0);  // counts as a new bar: 20 pushed out
}

TEST_F(BarInference, ConstantInputScalesToZero) {
  InitRising(4);
  for (int bar = 0; bar < 6; ++bar) EXPECT_EQ(Bar(100 + 10 * bar, bar, 5.0), bar < 3 ? 100.0 : 100 + 10 * (bar - 3.0));
}

TEST_F(BarInference, HugeBarNumbersStayInTheRing) {
  InitMidpoint(2);
  EXPECT_EQ(Bar(10, 2147483647), 10.0);
  EXPECT_EQ(Bar(20, 2147483647), 15.0);
}

// After a new init the windows hold only what was stored since, whatever bar the
// platform starts from: no close of 0, no input of the earlier sequence.
TEST_F(BarInference, NewInitStartsEmptyWindowsAtAnyBar) {
  InitMidpoint(3);
  for (int bar = 0; bar < 5; ++bar) Bar(1000.0 + bar, bar);
  InitMidpoint(3);
  EXPECT_EQ(Bar(50, 100), 50.0);
  EXPECT_EQ(Bar(60, 101), 55.0);

  InitRising(3);
  const double fresh[] = {Bar(100, 0, 1.0), Bar(104, 1, 2.0), Bar(101, 2, 1.5)};
  InitRising(3);
  for (int bar = 0; bar < 5; ++bar) Bar(5000.0, bar, 1000.0 * (bar + 1));
  InitRising(3);
  EXPECT_EQ(Bar(100, 500, 1.0), fresh[0]);
  EXPECT_EQ(Bar(104, 501, 2.0), fresh[1]);
  EXPECT_EQ(Bar(101, 502, 1.5), fresh[2]);
}

}  // namespace
