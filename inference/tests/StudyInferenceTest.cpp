/*
 * Drives DNNInference through a fake study object and compares its answers bit for bit with
 * DNNInferenceNT, which takes the same values as plain numbers. The exports keep state from bar to
 * bar, so a test first computes the plain run, calls Init again so that both runs start alike, and
 * then replays the bars in ascending order. Some tests mix failing calls in between; these have to
 * answer 0.0 and leave the outputs of the later bars as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "inference/tests/InferenceTestSupport.h"

namespace {

using inftest::FakeStudy;

constexpr int kInputs = 3;

struct BarValues {
  std::vector<double> inputs;
  double close;
};

// The close is a random walk from 100 with steps between -2 and 2, and a fixed seed makes a
// failing run repeatable.
std::vector<BarValues> RandomBars(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  std::vector<BarValues> bars;
  double close = 100.0;
  for (int b = 0; b < n; ++b) {
    close += value(gen);
    bars.push_back({{value(gen), value(gen), value(gen)}, close});
  }
  return bars;
}

// Stricter than ==: 0.0 and -0.0 count as different, while a NaN matches a NaN with the same bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class StudyInference : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 gen(7);
    std::normal_distribution<double> normal(0.0, 0.7);
    // Works out to ((3 + 12 + 2) * 4 + 1) * 4 + 1 = 277, the weight count for 3 inputs, 2 layers
    // and 4 nodes. The file must state this count or Init fails.
    std::vector<float> weights(static_cast<std::size_t>(((kInputs + 3 * 4 + 2) * 4 + 1) * 4 + 1));  // L 2, H 4
    for (float& w : weights) w = static_cast<float>(normal(gen));
    path = inftest::WriteWeightFile(scratch.File("net.nnwgts"), weights);
    Init();
  }
  // The assertion returns from Init only, so a test that calls it in its body goes on after a
  // failure here.
  void Init() { ASSERT_EQ(DNNInit(kInputs, 2, 4, 4, path.c_str()), 1); }

  // The platform's call for one bar (numbered from 1).
  double StudyBar(FakeStudy& study, int bar, const BarValues& v) {
    study.SetBar(v.inputs, v.close);
    const double y = DNNInference(&study, bar, "NNInputs");
    EXPECT_EQ(study.references, 0) << "every interface handed out is released";
    return y;
  }
  // What the same bars give through the plain-value export (bars numbered from 0).
  std::vector<double> PlainRun(const std::vector<BarValues>& bars) {
    Init();
    std::vector<double> out;
    for (std::size_t b = 0; b < bars.size(); ++b) {
      // The export takes a non-const pointer, so it gets a copy and the caller's bars stay as they
      // are.
      std::vector<double> x = bars[b].inputs;
      out.push_back(DNNInferenceNT(bars[b].close, static_cast<int>(b), x.data()));
    }
    return out;
  }

  inftest::ScratchFolder scratch;
  std::string path;
};

TEST_F(StudyInference, MatchesThePlainValueExport) {
  const std::vector<BarValues> bars = RandomBars(12, 3);
  const std::vector<double> plain = PlainRun(bars);
  Init();
  FakeStudy study(kInputs);
  for (std::size_t b = 0; b < bars.size(); ++b)
    EXPECT_TRUE(SameBits(StudyBar(study, static_cast<int>(b + 1), bars[b]), plain[b])) << b;
}

// Each failing call answers 0.0 and stores nothing: the bars after it give what
// they give without it.
TEST_F(StudyInference, AnArrayThatDoesNotFitChangesNothing) {
  const std::vector<BarValues> bars = RandomBars(6, 11);
  const std::vector<double> plain = PlainRun(bars);
  // Far outside the normal range, so that a failing call that stored its bar after all would shift
  // the outputs that follow.
  const BarValues wild{{1e6, -1e6, 5e5}, 1e7};
  // Each entry spoils one property of a study that otherwise fits, so a wrong answer points to
  // that property. An array of exactly kInputs elements is one of the faults.
  const std::pair<const char*, std::function<void(FakeStudy&)>> faults[] = {
      {"I elements", [](FakeStudy& s) { s.array.size = kInputs; }},
      {"two dimensions", [](FakeStudy& s) { s.array.dimensions = 2; }},
      {"other name", [](FakeStudy& s) { s.arrayName = L"Other"; }},
      {"value call fails", [](FakeStudy& s) { s.array.valueStatus = static_cast<KitStatus>(0x80004005u); }},
      {"close call fails", [](FakeStudy& s) { s.closeStatus = static_cast<KitStatus>(0x80004005u); }},
      {"text value", [](FakeStudy& s) { s.array.values[1] = KitVariant::OfText(L"abc"); }},
  };
  for (const auto& [what, fault] : faults) {
    Init();
    FakeStudy study(kInputs);
    for (int b = 0; b < 6; ++b) {
      if (b == 2 || b == 5) {  // during the warm-up and after it
        // A second object takes the fault, which keeps the good study intact. The failing call
        // uses the same bar number as the good call right after it, so it must not mark that bar
        // as done.
        FakeStudy broken(kInputs);
        broken.SetBar(wild.inputs, wild.close);
        fault(broken);
        EXPECT_EQ(DNNInference(&broken, b + 1, "NNInputs"), 0.0) << what;
        EXPECT_EQ(broken.references, 0) << what;
      }
      EXPECT_TRUE(SameBits(StudyBar(study, b + 1, bars[static_cast<std::size_t>(b)]), plain[static_cast<std::size_t>(b)]))
          << what << " bar " << b;
    }
  }
}

TEST_F(StudyInference, NoStudyNameOrBarBelowOneGivesZero) {
  const std::vector<BarValues> bars = RandomBars(3, 5);
  const std::vector<double> plain = PlainRun(bars);
  Init();
  FakeStudy study(kInputs);
  EXPECT_TRUE(SameBits(StudyBar(study, 1, bars[0]), plain[0]));
  EXPECT_EQ(DNNInference(nullptr, 2, "NNInputs"), 0.0);
  EXPECT_EQ(DNNInference(&study, 2, nullptr), 0.0);
  // Bars 0 and -5 carry extreme values; bars 2 and 3 below still have to equal the plain run, so
  // nothing of them may be kept.
  EXPECT_EQ(StudyBar(study, 0, {{9, 9, 9}, 1e9}), 0.0);
  EXPECT_EQ(StudyBar(study, -5, {{9, 9, 9}, 1e9}), 0.0);
  EXPECT_TRUE(SameBits(StudyBar(study, 2, bars[1]), plain[1]));
  EXPECT_TRUE(SameBits(StudyBar(study, 3, bars[2]), plain[2]));
}

// Element values of other kinds are read through their number form.
TEST_F(StudyInference, ElementValuesOfOtherKinds) {
  // These are the numbers that the variants below have to read as: true is -1, a default
  // KitVariant is 0, and text may have spaces around it or a leading plus.
  const std::vector<BarValues> bars = {{{3, 0.5, -1}, 100}, {{-7, 2.5, 0}, 103}, {{1, 0.25, -1}, 99}};
  const std::vector<double> plain = PlainRun(bars);
  const std::vector<std::vector<KitVariant>> asKits = {
      {KitVariant::OfInt(3), KitVariant::OfFloat(0.5f), KitVariant::OfBool(true)},
      {KitVariant::OfInt(-7), KitVariant::OfText(L" 2.5 "), KitVariant{}},
      {KitVariant::OfDouble(1), KitVariant::OfText(L"+0.25"), KitVariant::OfBool(true)},
  };
  Init();
  FakeStudy study(kInputs);
  for (std::size_t b = 0; b < bars.size(); ++b) {
    // Writes into the fake's array directly, because SetBar takes doubles and could not pass on
    // the other kinds.
    for (int j = 0; j < kInputs; ++j) study.array.values[static_cast<std::size_t>(j)] = asKits[b][static_cast<std::size_t>(j)];
    study.close = bars[b].close;
    EXPECT_TRUE(SameBits(DNNInference(&study, static_cast<int>(b + 1), "NNInputs"), plain[b])) << b;
  }
}

}  // namespace
