#include <gtest/gtest.h>

#include <vector>

#include "files/ChartObject.h"

namespace {

std::vector<std::int32_t> Numbers(const std::vector<ChartObject>& charts) {
  std::vector<std::int32_t> n;
  for (const ChartObject& c : charts) n.push_back(c.chartNumber);
  return n;
}

TEST(ChartNumbers, LoadedChartsGetNumbersOfTheirOwn) {
  // Older files: every record 0.
  std::vector<ChartObject> charts(3);
  std::int32_t next = 0;
  EXPECT_TRUE(NumberLoadedCharts(charts.data(), charts.size(), next));
  EXPECT_EQ(Numbers(charts), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(next, 3);

  // Numbers in use are kept; a repeated one and a 0 get new ones above all in use.
  charts[0].chartNumber = 4;
  charts[1].chartNumber = 4;
  charts[2].chartNumber = 0;
  next = 2;
  EXPECT_TRUE(NumberLoadedCharts(charts.data(), charts.size(), next));
  EXPECT_EQ(Numbers(charts), (std::vector<std::int32_t>{4, 5, 6}));
  EXPECT_EQ(next, 6);

  // Numbered records are left alone.
  EXPECT_FALSE(NumberLoadedCharts(charts.data(), charts.size(), next));
  EXPECT_EQ(next, 6);
}

}  // namespace
