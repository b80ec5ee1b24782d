/*
 * Checks how chart records are given distinct numbers, how their fields are read under different
 * archive versions, and how a record is removed by its number. Records pass through in-memory
 * archives: Stored writes the bytes, and the tests load them whole or cut short. Output messages
 * sit in a shared queue, so a test that compares them empties it first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/OutputMessages.h"
#include "files/ChartObject.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"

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
  // The counter starts below the 4 already in use, so the expected 5 and 6 show that new numbers
  // go above the highest existing one, and that the counter follows to 6.
  next = 2;
  EXPECT_TRUE(NumberLoadedCharts(charts.data(), charts.size(), next));
  EXPECT_EQ(Numbers(charts), (std::vector<std::int32_t>{4, 5, 6}));
  EXPECT_EQ(next, 6);

  // Numbered records are left alone.
  EXPECT_FALSE(NumberLoadedCharts(charts.data(), charts.size(), next));
  EXPECT_EQ(next, 6);
}

std::vector<std::uint8_t> Stored(ChartObject& chart, std::int32_t version) {
  platform::Archive ar = platform::Archive::StoreToMemory();
  ar.SetSchema(version);
  chart.Serialize(ar);
  return ar.TakeBytes();
}

std::vector<std::wstring> TakeMessages() {
  std::vector<std::wstring> texts;
  DrainOutputMessages([&](const std::wstring& text) { texts.push_back(text); });
  return texts;
}

TEST(ChartRecord, FieldsByVersion) {
  ChartObject chart;
  chart.showTrades = 1;
  chart.chartNumber = 7;
  chart.showIdeal = 1;
  chart.prices.symbol.Symbol = L"ES";
  // Whatever version the archive carries, a record is stored whole.
  const std::vector<std::uint8_t> bytes = Stored(chart, 31000);
  EXPECT_EQ(bytes, Stored(chart, 50100));

  ChartObject back;
  platform::Archive current = platform::Archive::LoadFromMemory(bytes);
  current.SetSchema(50100);
  back.Serialize(current);
  EXPECT_EQ(back.showTrades, 1);
  EXPECT_EQ(back.chartNumber, 7);
  EXPECT_EQ(back.showIdeal, 1);
  EXPECT_EQ(back.prices.symbol.Symbol, L"ES");

  // Files up to 31000 end the record after the market: no show-ideal number.
  const std::vector<std::uint8_t> old(bytes.begin(), bytes.end() - 4);
  // The show-ideal number is the record's last four bytes, which are cut off here, so the field
  // must come out 0 although the stored chart had 1.
  ChartObject older;
  platform::Archive oldArchive = platform::Archive::LoadFromMemory(old);
  oldArchive.SetSchema(31000);
  older.Serialize(oldArchive);
  EXPECT_EQ(older.showTrades, 1);
  EXPECT_EQ(older.chartNumber, 7);
  EXPECT_EQ(older.showIdeal, 0);
  EXPECT_EQ(older.prices.symbol.Symbol, L"ES");

  // Files without chart records read nothing.
  ChartObject none;
  // A number set beforehand shows that loading resets the field to 0 rather than leaving it as it
  // was.
  none.chartNumber = 3;
  platform::Archive empty = platform::Archive::LoadFromMemory({});
  empty.SetSchema(17210);
  none.Serialize(empty);
  EXPECT_EQ(none.chartNumber, 0);
}

TEST(ChartRecord, ANewerRecordIsRejectedAsIncompatibleContents) {
  // Drops messages left by earlier tests, because the comparison at the end expects exactly one.
  TakeMessages();
  ChartObject chart;
  chart.chartNumber = 2;
  platform::Archive newer = platform::Archive::LoadFromMemory(std::vector<std::uint8_t>(64, 0));
  // One above the 50100 that loads in the test before. The bytes are all zero, so a chart number
  // still at 2 afterwards shows that no field was read.
  newer.SetSchema(50101);
  EXPECT_THROW(chart.Serialize(newer), platform::ArchiveException);
  EXPECT_EQ(chart.chartNumber, 2);
  EXPECT_EQ(TakeMessages(), std::vector<std::wstring>{L"Chart data not read. Incompatible file contents."});
}

TEST(ChartRecord, ClosingRemovesTheRecordWithTheWindowsNumber) {
  GPArray<ChartObject> charts;
  charts.SetSize(3);
  std::int32_t next = 0;
  NumberLoadedCharts(charts.begin(), 3, next);  // an old file: 1, 2, 3
  // The argument is a chart number, not an index: index 2 would have removed chart 3. The
  // remaining charts keep their numbers 1 and 3.
  EXPECT_TRUE(RemoveChartRecord(charts, 2));
  ASSERT_EQ(charts.count, 2);
  EXPECT_EQ(charts[0].chartNumber, 1);
  EXPECT_EQ(charts[1].chartNumber, 3);
  EXPECT_FALSE(RemoveChartRecord(charts, 2));
  EXPECT_EQ(charts.count, 2);
}

}  // namespace
