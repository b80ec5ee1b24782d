/*
 * Checks the functions that lay out, sort and print the results grid. ResultsColumns builds the
 * columns for a list, SortedRowOrder turns a column and a direction into a list of member indexes,
 * and ResultsCellText and ResultsTableText print cells and whole rows. Rows and members are
 * different numbers once a sort is applied: a row order maps row to member, and RowOfMember goes
 * the other way.
 */
#include <gtest/gtest.h>

#include "app/views/ResultsGrid.h"
#include "build/GPPopulation.h"
#include "genome/GPGenome.h"

namespace {

// A list of strategies with the given training fitness; a NaN-free negative
// value stands for "no results in that table".
void Fill(GPPopulation& list, std::initializer_list<double> fitness) {
  std::int32_t number = 1;
  for (double f : fitness) {
    GPGenome member;
    member.MemberNumber = number++;
    // The flag decides whether the table counts as filled; the negative number is still stored as
    // fitness.
    member.Results.metrics[0].hasResults = f >= 0.0 ? 1 : 0;
    member.Results.fitness[0] = f;
    list.AddMember(member);
  }
}

std::int32_t ColumnOf(const std::vector<ResultsColumn>& columns, const std::wstring& title) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].title == title) return static_cast<std::int32_t>(c);
  }
  // The same -1 means "no sort column" to SortedRowOrder, so a misspelt title would show up as an
  // unsorted list.
  return -1;
}

}  // namespace

TEST(ResultsGrid, BuildSigTexts) {
  // The limit of 0.95 itself passes. Values outside 0 to 1, such as 2.0 and -1.0 below, are
  // printed as NA.
  EXPECT_EQ(BuildSigText(0.95), L"0.950 (Pass)");
  EXPECT_EQ(BuildSigText(0.949), L"0.949 (Fail)");
  EXPECT_EQ(BuildSigText(0.0), L"0.000 (Fail)");
  EXPECT_EQ(BuildSigText(2.0), L"NA");
  EXPECT_EQ(BuildSigText(-1.0), L"NA");

  GPGenome member;
  const ResultsColumn sig{ResultsColumnKind::BuildSig, 0, L"Build Sig", 90};
  member.Results.significance = 2.0;
  // A value printed as NA sorts as 0, not as its stored 2.0, which would otherwise put it above
  // each real result.
  EXPECT_EQ(ResultsSortKey(member, 0, sig, 0), 0.0);
  member.Results.significance = 0.97;
  EXPECT_EQ(ResultsSortKey(member, 0, sig, 0), 0.97);
}

TEST(ResultsGrid, ColumnLayouts) {
  GPArrayF<std::int32_t> metrics;
  metrics.Add(0);
  metrics.Add(1);

  GPPopulation empty;  // an empty list counts as a network list
  auto columns = ResultsColumns(empty, metrics, false);
  // Two leading columns, thirteen network columns, DNN Fitness, the two metrics added above and
  // four closing columns. DNN Fitness is therefore at index 2 + 13 = 15.
  ASSERT_EQ(columns.size(), 2u + 13u + 1u + 2u + 4u);
  EXPECT_EQ(columns[2].title, L"Mean Sqr Error");
  EXPECT_EQ(columns[15].title, L"DNN Fitness");
  EXPECT_EQ(columns[15].width, 90);
  EXPECT_EQ(columns.back().title, L"Build Sig");

  GPPopulation strategies;
  Fill(strategies, {1.0});
  columns = ResultsColumns(strategies, metrics, true);
  // For strategies the metrics and the four strategy columns come first and the network columns
  // follow, so Max Bars Back is at index 2 + 2 = 4. Without the network columns 8 remain.
  ASSERT_EQ(columns.size(), 2u + 2u + 4u + 13u + 1u);
  EXPECT_EQ(columns[4].title, L"Max Bars Back");
  EXPECT_EQ(columns.back().title, L"DNN Fitness");
  EXPECT_EQ(columns.back().width, 60);
  EXPECT_EQ(ResultsColumns(strategies, metrics, false).size(), 8u);
}

TEST(ResultsGrid, SortIsStableBothWaysAndNoResultsSortFirst) {
  GPPopulation list;
  Fill(list, {0.5, 0.7, -1.0, 0.5});
  GPArrayF<std::int32_t> metrics;
  const auto columns = ResultsColumns(list, metrics, false);
  const std::int32_t fitness = ColumnOf(columns, L"Fitness");

  // Members 0 and 3 tie at 0.5 and keep their list order in both directions, so the descending
  // order is not simply the ascending one reversed.
  EXPECT_EQ(SortedRowOrder(list, columns, fitness, true, 0), (std::vector<std::int32_t>{2, 0, 3, 1}));
  EXPECT_EQ(SortedRowOrder(list, columns, fitness, false, 0), (std::vector<std::int32_t>{1, 0, 3, 2}));
  EXPECT_EQ(SortedRowOrder(list, columns, -1, false, 0), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(ResultsCellText(list.members[2], 2, columns[fitness], 0), L"NA");
  EXPECT_EQ(ResultsCellText(list.members[1], 1, columns[fitness], 0), L"0.700");

  // After a re-sort the selection follows its member, not its row position.
  const auto order = SortedRowOrder(list, columns, fitness, false, 0);
  // The order is 1, 0, 3, 2, so member 1 is in row 0. A member that is not in the order gives -1.
  EXPECT_EQ(RowOfMember(order, 1), 0);
  EXPECT_EQ(RowOfMember(order, 7), -1);
}

TEST(ResultsGrid, OptBarSizeAndTableNames) {
  GPGenome member;
  member.OptimalBarSize = 15;
  const ResultsColumn opt{ResultsColumnKind::OptBarSize, 0, L"Opt Bar Size", 75};
  // The stored bar size of 15 counts only while TryBarSizes is on; otherwise the cell is NA and
  // the sort key 0.
  member.BuildSettings.TryBarSizes = 0;
  EXPECT_EQ(ResultsCellText(member, 0, opt, 0), L"NA");
  EXPECT_EQ(ResultsSortKey(member, 0, opt, 0), 0.0);
  member.BuildSettings.TryBarSizes = 1;
  EXPECT_EQ(ResultsCellText(member, 0, opt, 0), L"15");

  EXPECT_EQ(ResultsTableNames(false, true)[0], L"Population, Training");
  EXPECT_EQ(ResultsTableNames(true, false)[1], L"Top Strategies, In-Sample");
  EXPECT_EQ(ResultsTableNames(true, true)[3], L"Top Strategies, Combined");
  EXPECT_EQ(TableOfListPosition(3), 3);
  // A negative list position falls back to the first table.
  EXPECT_EQ(TableOfListPosition(-1), 0);
}

TEST(ResultsGrid, CopyTableText) {
  GPPopulation list;
  Fill(list, {0.25, 0.5});
  GPArrayF<std::int32_t> metrics;
  const auto columns = ResultsColumns(list, metrics, false);
  // Rows come out in the order given, and index 5 is skipped because the list has two members. The
  // Strategy column shows the index plus one, and no line break follows the last row.
  const std::wstring text = ResultsTableText(list, columns, {1, 0, 5}, 0);
  EXPECT_EQ(text,
            L"Strategy\tMember\tMax Bars Back\tOpt Bar Size\tFitness\tBuild Sig\r\n"
            L"2\t2\t0\tNA\t0.500\tNA\r\n"
            L"1\t1\t0\tNA\t0.250\tNA");
}
