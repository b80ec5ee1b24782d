/*
 * Exercises the model behind the symbols dialog without a window. Each test fills a Project,
 * builds a BuildSymbolsModel from its settings and market lists, and edits through the model's
 * methods. The edits stay in the model until Apply writes them to the project through
 * SettingsWrite, whose callback counts the stored changes in marks. The tests therefore check both
 * the model's own values and what did or did not reach the project.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/dialogs/BuildSymbolsModel.h"
#include "app/dialogs/SettingsWrite.h"

namespace {

// A fixed time passed to the models, so that no result depends on the day the tests run.
const platform::DateTime kNow(2024, 5, 1, 12, 0, 0);

// The write callback captures this, so a Project must stay where it was made: a copy would go on
// counting in the marks of the first one.
struct Project {
  GPSettings settings;
  GPMarkets build, eval;
  int marks = 0;
  SettingsWrite write{[this] { ++marks; }};

  // Market i is named S(i+1), so row 0 is S1 and row 5 is S6, which lets a test tell which rows
  // survived a deletion. Every market spans 2010 to 2020, and the first one becomes the selected
  // one.
  void AddMarkets(int n) {
    for (int i = 0; i < n; ++i) {
      MarketData m;
      m.used = 1;
      m.symbol.Symbol = L"S" + std::to_wstring(i + 1);
      m.startDate = platform::DateTime(2010, 1, 1);
      m.endDate = platform::DateTime(2020, 1, 1);
      build.markets.Add(m);
    }
    build.selectedMarket = 0;
    build.UpdateIncluded();
  }
};

// Raising training from 0.6 to 0.9 leaves 0.1 for the other two, which held 0.2 each. The test
// segment takes all of it and validation falls to 0.
TEST(BuildSymbols, TrainingSliderMovesTheOthers) {
  Project p;
  p.settings.TrainFraction = 0.6;
  p.settings.TestFraction = 0.2;
  p.settings.ValidateFraction = 0.2;
  BuildSymbolsModel m(BuildSymbolsModel::kBuild, p.settings, p.build, p.eval, kNow);
  EXPECT_EQ(m.trainingSlider, 60);
  m.MoveTrainingSlider(90);
  EXPECT_DOUBLE_EQ(m.Training(), 0.9);
  EXPECT_NEAR(m.Test(), 0.1, 1e-12);
  EXPECT_NEAR(m.Validation(), 0.0, 1e-12);
  // The slider cuts off the fraction instead of rounding: a percentage just under 10 shows as 9.
  EXPECT_EQ(m.testSlider, 9);  // 1 - 0.9 is a little below 0.1
}

// The project's evaluation list is empty, so the model shows the two build markets instead. They
// reach p.eval only with Apply, which counts as one change.
TEST(BuildSymbols, EvaluationModeStartsFromTheBuildMarkets) {
  Project p;
  p.AddMarkets(2);
  BuildSymbolsModel m(BuildSymbolsModel::kEvaluation, p.settings, p.build, p.eval, kNow);
  EXPECT_EQ(m.DateGroupCaption(), L"Evaluation Date Range");
  EXPECT_EQ(m.Caption(), L"Evaluation Symbols");
  EXPECT_FALSE(m.ShowsSegments());
  EXPECT_EQ(m.Markets().markets.GetSize(), 2);
  EXPECT_EQ(p.eval.markets.GetSize(), 0);  // Cancel leaves the project as it was
  EXPECT_EQ(p.marks, 0);
  m.Apply(p.settings, p.eval, p.write);
  EXPECT_EQ(p.eval.markets.GetSize(), 2);
  EXPECT_EQ(p.marks, 1);
}

// Apply compares before it writes: an untouched model leaves marks at 0. Selecting another row is
// enough to count as a change, although no market was edited.
TEST(BuildSymbols, OkWithoutChangeStoresNothing) {
  Project p;
  p.AddMarkets(3);
  p.build.startDate = platform::DateTime(2010, 1, 1);
  p.build.endDate = platform::DateTime(2020, 1, 1);
  BuildSymbolsModel m(BuildSymbolsModel::kBuild, p.settings, p.build, p.eval, kNow);
  m.Apply(p.settings, p.build, p.write);
  EXPECT_EQ(p.marks, 0);
  m.SelectRow(2);  // the current market belongs to the stored markets
  m.Apply(p.settings, p.build, p.write);
  EXPECT_EQ(p.marks, 1);
}

TEST(BuildSymbols, DeleteSeriesAndEmptyList) {
  Project p;
  p.AddMarkets(6);
  BuildSymbolsModel m(BuildSymbolsModel::kBuild, p.settings, p.build, p.eval, kNow);
  // The choices start with "Primary" at index 0, so index 2 is "3". A series taken by one row
  // disappears from the choices of the other rows but stays in that row's own list.
  m.ChooseSeries(0, 2);  // series "3"
  const auto choices = m.SeriesChoices(1);
  EXPECT_EQ(std::count(choices.begin(), choices.end(), L"3"), 0);
  EXPECT_EQ(choices.front(), L"Primary");
  const auto own = m.SeriesChoices(0);
  EXPECT_EQ(std::count(own.begin(), own.end(), L"3"), 1);

  // Both indexes refer to the list before the deletion: S2 and S5 go, leaving S1, S3, S4 and S6.
  // Removing row 1 and then row 4 of the shortened list would wrongly take S6.
  m.DeleteRows({1, 4});  // rows 2 and 5
  ASSERT_EQ(m.Markets().markets.GetSize(), 4);
  EXPECT_EQ(m.Markets().markets[1].symbol.Symbol, L"S3");
  EXPECT_EQ(m.Markets().markets[3].symbol.Symbol, L"S6");

  // With no markets left there is no data range, so Apply must store dates that are not valid
  // instead of keeping the old ones.
  m.DeleteRows({0, 1, 2, 3});
  m.Apply(p.settings, p.build, p.write);
  EXPECT_EQ(p.build.markets.GetSize(), 0);
  EXPECT_NE(p.build.startDate.GetStatus(), platform::DateTime::Valid);
  EXPECT_NE(p.build.endDate.GetStatus(), platform::DateTime::Valid);
}

TEST(BuildSymbols, CancelLeavesTheProject) {
  Project p;
  p.AddMarkets(2);
  // The inner block destroys the model before the comparison, so this also shows that its
  // destructor writes nothing back.
  const GPMarkets before = p.build;
  {
    BuildSymbolsModel m(BuildSymbolsModel::kBuild, p.settings, p.build, p.eval, kNow);
    m.DeleteRows({0});
    m.MoveTrainingSlider(10);
  }
  EXPECT_TRUE(p.build == before);
  EXPECT_EQ(p.marks, 0);
}

TEST(BuildSymbols, SegmentEndsKeepTheirOrderAndSetTheFractions) {
  Project p;
  p.AddMarkets(1);
  p.build.startDate = platform::DateTime(2010, 1, 1);
  p.build.endDate = platform::DateTime(2020, 1, 1);
  p.settings.TrainFraction = 0.5;
  p.settings.TestFraction = 0.25;
  p.settings.ValidateFraction = 0.25;
  BuildSymbolsModel m(BuildSymbolsModel::kBuild, p.settings, p.build, p.eval, kNow);
  // 2010 to 2019 is 3287 of the 3652 days in the range, about 0.90, hence the slider at 90. The
  // test end may not lie before the training end, so it moves along and its segment becomes empty.
  m.EditTrainingEnd(platform::DateTime(2019, 1, 1));  // past the test end: the test end follows
  EXPECT_TRUE(SameDateTime(m.TestEnd(), platform::DateTime(2019, 1, 1)));
  EXPECT_NEAR(m.Test(), 0.0, 1e-9);
  EXPECT_EQ(m.trainingSlider, 90);
  // The test segment now takes the last year, so nothing is left for validation, while the three
  // fractions must still add up to 1.
  m.EditTestEnd(platform::DateTime(2030, 1, 1));  // clamped to the end
  EXPECT_TRUE(SameDateTime(m.TestEnd(), platform::DateTime(2020, 1, 1)));
  EXPECT_NEAR(m.Training() + m.Test() + m.Validation(), 1.0, 1e-12);
  EXPECT_EQ(m.validationSlider, 0);
}

TEST(BuildSymbols, SymbolPropertiesMoveTheDatesThatStoodOnTheOldEnds) {
  Project p;
  p.AddMarkets(2);
  for (MarketData& market : p.build.markets) {
    market.symbol.FirstDate = platform::DateTime(2010, 1, 1);
    market.symbol.LastDate = platform::DateTime(2020, 1, 1);
  }
  p.build.startDate = platform::DateTime(2010, 1, 1);
  p.build.endDate = platform::DateTime(2015, 1, 1);
  BuildSymbolsModel m(BuildSymbolsModel::kBuild, p.settings, p.build, p.eval, kNow);
  SymbolData edited = m.Markets().markets[0].symbol;
  edited.FirstDate = platform::DateTime(2008, 1, 1);
  edited.LastDate = platform::DateTime(2021, 1, 1);
  GPSettings changed = p.settings;
  changed.TrainFraction = 0.3;
  // The settings pointer brings a changed fraction into the model together with the symbol;
  // p.settings itself is not written.
  m.ApplySymbolProperties(0, edited, &changed);
  EXPECT_TRUE(SameDateTime(m.Start(), platform::DateTime(2008, 1, 1)));  // stood on the old first date
  EXPECT_TRUE(SameDateTime(m.End(), platform::DateTime(2015, 1, 1)));    // inside the data: stays
  EXPECT_EQ(m.Settings().TrainFraction, 0.3);
  // For -1, which is no row, the answer here is row 0, the selected market; a real row is returned
  // as it is.
  EXPECT_EQ(m.ViewDataRow(-1), 0);
  EXPECT_EQ(m.ViewDataRow(1), 1);
}

TEST(BuildSymbols, SetAllTouchesOnlyTheChosenPriceMarkets) {
  Project p;
  p.AddMarkets(3);
  p.build.markets[0].barType = 0;
  p.build.markets[0].barSize = 5;
  p.build.markets[1].barType = 1;
  p.build.markets[1].dataSeries = 2;
  p.build.markets[2].symbol.SymbolType = 3;  // an equity curve
  BuildSymbolsModel m(BuildSymbolsModel::kBuild, p.settings, p.build, p.eval, kNow);
  // The rows come back sorted, without the repeated 1 and without row 2, whose symbol has no price
  // bars to set.
  EXPECT_EQ(m.PriceRows({2, 1, 0, 1}), (std::vector<int>{0, 1}));
  BuildSymbolsModel::SetAllChoice choice;
  choice.primary = choice.setBarSize = choice.setCost = true;
  // Both corrections are tested at once: the sign is dropped and the fraction cut off, so -15.7
  // becomes 15.
  choice.barSize = -15.7;
  choice.cost = 4.0;
  m.SetAll({0, 1, 2}, choice);
  EXPECT_EQ(m.Markets().markets[0].barSize, 15.0);  // intraday: a whole, positive size
  EXPECT_EQ(m.Markets().markets[1].barSize, 0.0);   // daily bars take none
  EXPECT_EQ(m.Markets().markets[1].dataSeries, 0);
  // Row 2 was in the list passed to SetAll, yet its cost keeps the initial 0 because it is not a
  // price market.
  EXPECT_EQ(m.Markets().markets[2].costs, 0.0);
  EXPECT_EQ(m.Markets().markets[1].costs, 4.0);
}

}  // namespace
