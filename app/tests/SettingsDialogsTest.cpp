/*
 * Exercises the models behind the settings dialogs without opening a window. The dialog tests load
 * a model from a project's settings, edit its public fields as a user would, and call Apply to see
 * what reaches the settings. Apply writes through a SettingsWrite whose callback counts changes in
 * the project, so an OK that altered nothing can be told from one that modified it. Edits stay in
 * the model until Apply, which is also where out-of-range entries are corrected. The first two
 * tests cover the helpers below that: the text checks of edit boxes and the store-if-different
 * calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/dialogs/BuildOptionsModel.h"
#include "app/dialogs/CheckOptionsModel.h"
#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/NNIndicatorModel.h"
#include "app/dialogs/SettingsWrite.h"
#include "app/dialogs/StrategyLogicModel.h"
#include "app/dialogs/StressTestModel.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "rules/GPOrder.h"

namespace {

// A project's settings and its modified mark.
struct Project {
  GPSettings settings;
  GPMarkets markets;
  int marks = 0;
  SettingsWrite Write() {
    // The callback holds the address of this Project, so the writer must not outlive it.
    return SettingsWrite([this] { ++marks; });
  }
};

TEST(FieldCheck, PromptsOfTheEditBoxes) {
  int i = 7;
  // A check returns the prompt to show, or an empty text on success, and a rejected entry leaves
  // the variable alone: i is still 7 after the 0.
  EXPECT_EQ(CheckInteger(L"0", i, 1, 1000000), L"Enter an integer between 1 and 1000000.");
  EXPECT_EQ(i, 7);
  EXPECT_EQ(CheckInteger(L"abc", i, 1, 10), L"Enter an integer.");
  // Too large for 32 bits, yet it gets the range prompt, so an overflowing number is still told
  // apart from text that is no number.
  EXPECT_EQ(CheckInteger(L"99999999999", i, 1, 10), L"Enter an integer between 1 and 10.");
  EXPECT_EQ(CheckInteger(L" 12 ", i), L"");
  EXPECT_EQ(i, 12);
  double d = 1.5;
  EXPECT_EQ(CheckNumber(L"3000000", d, 0, 2147483), L"Enter a number between 0 and 2147483.");
  EXPECT_EQ(CheckNumber(L"x", d, 0, 1), L"Enter a number.");
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(CheckNumber(L"12.5", d, 0, 2147483), L"");
  EXPECT_EQ(d, 12.5);
  // Nothing is rejected here: a leading number is taken and the rest dropped, and text without one
  // gives 0.
  EXPECT_EQ(ReadRealLikeAtof(L"5abc"), 5.0);
  EXPECT_EQ(ReadRealLikeAtof(L"abc"), 0.0);
}

TEST(SettingsWrite, StoresOnlyWhatDiffers) {
  Project p;
  SettingsWrite w = p.Write();
  std::int32_t a = 3;
  EXPECT_FALSE(w.Store(a, 3));
  EXPECT_TRUE(w.Store(a, 4));
  double nan = std::nan("");
  EXPECT_TRUE(w.StoreReal(nan, std::nan("")));  // unordered counts as different
  platform::DateTime t(2020, 1, 1, 12, 0, 0);
  // Times count in days, so 4e-6 is about 0.35 seconds and passes as the same time, while 7e-6 is
  // about 0.6 seconds and is stored.
  EXPECT_FALSE(w.StoreTime(t, platform::DateTime(t.Value() + 4e-6)));
  EXPECT_TRUE(w.StoreTime(t, platform::DateTime(t.Value() + 7e-6)));
  // Three of the five store calls reported a difference, and each of those marked the project
  // once.
  EXPECT_EQ(p.marks, 3);
}

TEST(BuildOptions, OkWithoutChangeLeavesTheProjectUnmodified) {
  Project p;
  p.settings.CrossoverPct = 60.4;  // a fraction the slider cannot show
  GPArrayF<std::int32_t> metrics;
  for (int id : {0, 3, 5}) metrics.Add(id);
  BuildOptionsModel m;
  m.Load(p.settings, metrics);
  SettingsWrite w = p.Write();
  // The model holds a whole slider position for 60.4. Writing it back untouched would turn the
  // setting into 60 and mark the project, so Apply has to notice that the slider did not move.
  m.Apply(p.settings, w);
  EXPECT_EQ(p.marks, 0);
  EXPECT_EQ(p.settings.CrossoverPct, 60.4);
  m.crossover = 61;
  m.Apply(p.settings, w);
  EXPECT_EQ(p.settings.CrossoverPct, 61.0);
}

TEST(BuildOptions, ClampsOnOk) {
  Project p;
  GPArrayF<std::int32_t> metrics;
  metrics.Add(4);
  metrics.Add(0);
  p.settings.RestartMetric = 77;  // not in the project's list
  BuildOptionsModel m;
  m.Load(p.settings, metrics);
  // The list is {4, 0}, so the unknown 77 falls back to position 0, and Apply later stores the id
  // found there, 4.
  EXPECT_EQ(m.metricPosition, 0);
  m.topStrats = 500;
  m.popSize = 100;
  m.tournSize = 400;
  m.mixEvery = 0;
  SettingsWrite w = p.Write();
  m.Apply(p.settings, w);
  // With a population of 100, the 500 top strategies and the tournament of 400 both come down to
  // 100, and mixing every 0 becomes every 1.
  EXPECT_EQ(p.settings.NumTopStrats, 100);
  EXPECT_EQ(p.settings.TournSize, 100);
  EXPECT_EQ(p.settings.MixSubpopsEvery, 1);
  EXPECT_EQ(p.settings.RestartMetric, 4);

  // The step buttons stop at the ends: 1 goes no lower and a depth of 10 no higher.
  m.tournSize = 1;
  m.StepTournament(-1);
  EXPECT_EQ(m.tournSize, 1);
  m.treeDepth = 10;
  m.StepTreeDepth(1);
  EXPECT_EQ(m.treeDepth, 10);
}

TEST(BuildOptions, EmptyMetricListStoresNoMetric) {
  Project p;
  p.settings.RestartMetric = 9;
  BuildOptionsModel m;
  // The list is a temporary that is gone before Apply runs, so the model must not keep a reference
  // to it.
  m.Load(p.settings, GPArrayF<std::int32_t>());
  SettingsWrite w = p.Write();
  m.Apply(p.settings, w);
  EXPECT_EQ(p.settings.RestartMetric, 9);
  EXPECT_EQ(p.marks, 0);
}

TEST(StressTest, DerivesTheFlagAndClamps) {
  Project p;
  StressTestModel m;
  m.Load(p.settings);
  m.randomizeInputs = 1;
  m.confidence = 40;
  m.iterations = -5;
  m.maxStartBarChange = 0;
  SettingsWrite w = p.Write();
  // The flag is no field of the model. Apply derives it from the randomize options, stores it and
  // returns it.
  EXPECT_EQ(m.Apply(p.settings, w), 1);
  EXPECT_EQ(p.settings.StressTest, 1);
  EXPECT_EQ(p.settings.ConfidenceLevel, 50);
  EXPECT_EQ(p.settings.MCIterations, 0);
  EXPECT_EQ(p.settings.MaxStartBarChange, 1);
  m.randomizeInputs = 0;
  EXPECT_EQ(m.Apply(p.settings, w), 0);
  EXPECT_EQ(p.settings.StressTest, 0);
  m.iterations = 0;
  m.StepIterations(-1);
  EXPECT_EQ(m.iterations, 0);
}

TEST(CheckOptions, LocksGoTogetherAndOnlyOnOk) {
  Project p;
  LockOptionsModel locks;
  locks.Load(p.settings);
  locks.LockAll();  // then Cancel: nothing reaches the settings
  EXPECT_EQ(p.settings.LockNNIndicator, 0);
  // This brings the model back to what was loaded, so the Apply below finds nothing to store.
  locks.UnlockAll();
  SettingsWrite w = p.Write();
  locks.Apply(p.settings, w);
  EXPECT_EQ(p.marks, 0);
  locks.LockAll();
  locks.Apply(p.settings, w);
  // Setting the whole group of locks counts as one modification, not one per flag.
  EXPECT_EQ(p.marks, 1);
  for (std::int32_t* flag : LockFlagsOf(p.settings)) EXPECT_EQ(*flag, 1);

  OrderPlacingModel placing;
  placing.Load(GPSettings());
  EXPECT_EQ(placing.flags, (std::array<std::int32_t, 5>{0, 0, 0, 0, 1}));
}

TEST(NNIndicator, RulesOfOk) {
  Project p;
  NNIndicatorModel m;
  m.Load(p.settings);
  m.inputs = 40;
  m.lookback = 0;
  m.nodes = -3;
  SettingsWrite w = p.Write();
  m.Apply(p.settings, w);
  // An entered 40 is stored as it is, although StepInputs stops at 32. The lookback is raised to 1
  // and the nodes to 0.
  EXPECT_EQ(p.settings.NNInputs, 40);
  EXPECT_EQ(p.settings.NNScalingLookback, 1);
  EXPECT_EQ(p.settings.NNHiddenNodes, 0);
  m.lookback = 1;
  m.Apply(p.settings, w);
  EXPECT_EQ(p.settings.NNScalingLookback, 1);
  m.inputs = 32;
  m.StepInputs(1);
  EXPECT_EQ(m.inputs, 32);
}

TEST(StrategyLogic, BarSizesAreClampedAndTheStepIsAtLeastOne) {
  struct Case {
    int from, to, step, wantFrom, wantTo, wantStep;
  };
  // The limits depend on each other. In the last case To rises from 0 to 1, which then pulls From
  // and the step down from 5 to 1; in the first, To is 60 and both 90 and 100 come down to it.
  for (const Case& c : {Case{90, 60, 100, 60, 60, 60}, Case{5, 2000, 5, 5, 1440, 5}, Case{0, 60, 0, 1, 60, 1},
                        Case{5, 0, 5, 1, 1, 1}}) {
    Project p;
    StrategyLogicModel m;
    m.Load(p.settings, p.markets, platform::DateTime(2024, 1, 2, 9, 30, 0));
    m.barSizeFrom = c.from;
    m.barSizeTo = c.to;
    m.barSizeStep = c.step;
    SettingsWrite w = p.Write();
    m.Apply(p.settings, w);
    EXPECT_EQ(p.settings.BarSizeFrom, c.wantFrom);
    EXPECT_EQ(p.settings.BarSizeTo, c.wantTo);
    EXPECT_EQ(p.settings.BarSizeStep, c.wantStep);
  }
}

TEST(StrategyLogic, TimedExitAndAflLimits) {
  Project p;
  // Both entries are cleared first, so the ones checked below can come only from Apply.
  p.settings.BuildSetOrd[kExitAfterTime] = 0;
  p.settings.MustUseOrd[kExitAfterTime] = 0;
  StrategyLogicModel m;
  const platform::DateTime now(2024, 1, 2, 9, 30, 0);
  m.Load(p.settings, p.markets, now);
  m.exitAtTime = 1;
  SettingsWrite w = p.Write();
  m.Apply(p.settings, w);
  EXPECT_EQ(p.settings.BuildSetOrd[kExitAfterTime], 1);
  EXPECT_EQ(p.settings.MustUseOrd[kExitAfterTime], 1);

  // Unset times took `now` and were stored with the first OK; the next OK stores nothing.
  m.Load(p.settings, p.markets, now);
  // How many marks the first OK made does not matter here, so the count is compared with itself.
  const int before = p.marks;
  m.Apply(p.settings, w);
  EXPECT_EQ(p.marks, before);

  // These two settings conflict with code type 3. Load reports that through aflLimits, and an OK
  // without any edit still forces the wait on and the symmetry off.
  p.settings.CodeType = 3;
  p.settings.WaitForExit = 0;
  p.settings.LongShortSymmetry = 1;
  m.Load(p.settings, p.markets, now);
  EXPECT_TRUE(m.aflLimits);
  m.Apply(p.settings, w);
  EXPECT_EQ(p.settings.WaitForExit, 1);
  EXPECT_EQ(p.settings.LongShortSymmetry, 0);
}

}  // namespace
