#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "inference/tests/AllocationProbe.h"
#include "inference/tests/InferenceTestSupport.h"

namespace {

using inftest::FakeStudy;
using inftest::Ramp;
using inftest::WriteWeightFile;

// Exits 0 when every export answers its failure value.
[[noreturn]] void ExitZeroIfAllAnswerZero() {
  double x[4] = {1, 2, 3, 4};
  FakeStudy study(1);
  const bool zero = DNNInferenceNT(100.0, 1, x) == 0.0 && DNNInference(&study, 1, "NNInputs") == 0.0 &&
                    GetNumWgts() == 0 && GetiWgts(0, 0, 0) == 0.0f && GetrcWgts(0, 0, 0) == 0.0f &&
                    GetoutWgts(0) == 0.0f && study.references == 0;
  std::_Exit(zero ? 0 : 1);
}

// A fresh process: the library as the platform finds it after loading.
TEST(LibraryAtLoadDeathTest, EveryExportAnswersZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitZeroIfAllAnswerZero(), ::testing::ExitedWithCode(0), "");
}

class LibrarySafety : public ::testing::Test {
 protected:
  void SetUp() override { good = WriteWeightFile(scratch.File("good.nnwgts"), Ramp(14)); }

  inftest::ScratchFolder scratch;
  std::string good;
};

TEST_F(LibrarySafety, InferenceAfterAFailedInitAnswersZero) {
  double x = 1.0;
  FakeStudy study(1);
  const std::string wrongCount = WriteWeightFile(scratch.File("wrong.nnwgts"), Ramp(26));
  const std::string huge = WriteWeightFile(scratch.File("huge.nnwgts"), 0x7fffffff, {1.0f});
  const struct {
    int inputs, layers, nodes, lookBack;
    std::string path;
  } failures[] = {
      {1, 1, 1, 3, scratch.File("missing.nnwgts")},
      {1, 1, 1, 3, wrongCount},
      {1, 1, 1, 3, huge},
      {1, 2, 1, 3, good},   // the file holds another shape
      {1, -1, 1, 3, good},  // no layers
      {0, 1, 1, 3, good},
      {1, 1, 1, 0, good},   // no window
      {1, 1, 1, -4, good},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.path + " " + std::to_string(f.layers) + " look-back " + std::to_string(f.lookBack));
    ASSERT_EQ(DNNInit(1, 1, 1, 3, good.c_str()), 1);
    ASSERT_NE(DNNInferenceNT(50.0, 0, &x), 0.0);
    EXPECT_EQ(DNNInit(f.inputs, f.layers, f.nodes, f.lookBack, f.path.c_str()), 0);
    EXPECT_EQ(DNNInferenceNT(50.0, 1, &x), 0.0);
    EXPECT_EQ(DNNInferenceNT(50.0, -5, &x), 0.0);
    study.SetBar({1.0}, 50.0);
    EXPECT_EQ(DNNInference(&study, 2, "NNInputs"), 0.0);
    EXPECT_EQ(study.references, 0);
  }
}

TEST_F(LibrarySafety, AHugeLookBackIsRefusedWithoutSizingIt) {
  inftest::AllocationProbe probe;
  EXPECT_EQ(DNNInit(1, 1, 1, 2147483647, good.c_str()), 0);
  EXPECT_EQ(DNNInit(1000, 1, 1, 100000, good.c_str()), 0);
  EXPECT_LT(probe.Largest(), std::size_t{1} << 20);
  EXPECT_EQ(DNNInit(1, 1, 1, 100000, good.c_str()), 1);  // a long window of one input is fine
}

TEST_F(LibrarySafety, MissingInputsAnswerZero) {
  ASSERT_EQ(DNNInit(1, 1, 1, 3, good.c_str()), 1);
  EXPECT_EQ(DNNInferenceNT(50.0, 0, nullptr), 0.0);
  double x = 1.0;
  EXPECT_NE(DNNInferenceNT(50.0, 0, &x), 0.0);
}

// Two strategies in one platform process, each initialising and running its own
// network from its own thread: every call sees a whole network and whole rings.
TEST_F(LibrarySafety, TwoStrategiesOnTwoThreads) {
  const std::string wide = WriteWeightFile(scratch.File("wide.nnwgts"), std::vector<float>(277, 0.01f));  // 3,2,4
  std::atomic<int> bad{0};
  auto strategy = [&](int layers, int nodes, const std::string& file) {
    // Room for the wider network's inputs: the other thread's init may come between
    // this thread's init and its inference, and the library cannot see an array's length.
    std::vector<double> x(3, 1.0);
    for (int round = 0; round < 200; ++round) {
      DNNInit(layers == 1 ? 1 : 3, layers, nodes, 1 + round % 5, file.c_str());
      for (int bar = 0; bar < 10; ++bar) {
        x[0] = bar;
        if (!std::isfinite(DNNInferenceNT(100.0 + bar, bar, x.data()))) ++bad;
        GetiWgts(layers - 1, nodes - 1, 0);
        GetNumWgts();
      }
    }
  };
  std::thread a(strategy, 1, 1, good);
  std::thread b(strategy, 2, 4, wide);
  a.join();
  b.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
