// The sample files of testdata/prices, each read as a market would read it.
#include <gtest/gtest.h>

#include "data/tests/PriceFiles.h"

namespace {

using platform::DateTime;

class PriceFileSamples : public pricefiles::PriceFileTest, public ::testing::Test {
 protected:
  // The labels must name the columns of the sample from left to right, since they replace the
  // default ones. Delimiters and CustInds entries that a sample needs are set by the test before
  // it calls Read().
  static GPPrices Sample(const char* name, std::initializer_list<ColLabels> labels) {
    GPPrices p = Market(platform::FromNativePath(std::filesystem::path(VARKEL_TESTDATA_DIR) / "prices" / name));
    p.symbol.ColumnLabels.RemoveAll();
    for (ColLabels label : labels) p.symbol.ColumnLabels.Add(label);
    return p;
  }
};

int HHMM(const DateTime& t) { return t.GetHour() * 100 + t.GetMinute(); }

TEST_F(PriceFileSamples, SessionOverMidnightToDailyBars) {
  GPPrices p = Sample("cl_60min_overnight.txt", {ColDate, ColTime, ColOpen, ColHigh, ColLow, ColClose, ColVolume});
  ASSERT_EQ(Read(p), 1);
  // A session from 18:00 to 17:00 of the next day lasts 23 hours, so four sessions make 92 hourly
  // bars.
  EXPECT_EQ(p.rawCount, 4 * 23);
  EXPECT_EQ(p.barType, kBarIntraday);
  EXPECT_EQ(p.barSize, 60);
  EXPECT_EQ(HHMM(p.symbol.SessionStart), 1800);
  EXPECT_EQ(HHMM(p.symbol.SessionEnd), 1700);
  EXPECT_NEAR(p.symbol.TickSize, 0.02, 1e-9);  // the smallest step between prices

  // One daily bar per session, stamped with its last bar on the next calendar day.
  p.barType = kBarDaily;
  // ConvertPriceData() works from the raw bars already in memory, so a new bar type needs no
  // second read. The flag stays 0 so that nothing asks the conversion to stop.
  std::atomic<std::int32_t> noStop{0};
  EXPECT_EQ(p.ConvertPriceData(nullptr, &noStop), 1);
  ASSERT_EQ(p.barCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.dates[i], DateTime(2024, 3, 4 + i, 17, 0, 0)) << i;
    // Session i takes the raw bars 23 * i to 23 * i + 22; the last session, i = 3, ends at index
    // 91, the last of the 92.
    EXPECT_EQ(p.open[i], p.rawOpen[23 * i]) << i;
    EXPECT_EQ(p.close[i], p.rawClose[23 * i + 22]) << i;
  }
}

TEST_F(PriceFileSamples, NewestFirstWithAHeaderAndAnIndicatorColumn) {
  GPPrices p = Sample("daily_newest_first_indicator.txt",
                      {ColDate, ColOpen, ColHigh, ColLow, ColClose, ColVolume, ColIndicator});
  p.symbol.CustInds.Add(CustInd());
  ASSERT_EQ(Read(p), 1);
  ASSERT_EQ(p.rawCount, 12);
  EXPECT_EQ(p.rawDates[0], DateTime(2024, 1, 2));
  EXPECT_EQ(p.rawDates[11], DateTime(2024, 1, 17));
  EXPECT_EQ(p.barType, kBarDaily);
  const CustInd& indicator = p.symbol.CustInds[0];
  ASSERT_EQ(indicator.RawValues.count, 12);
  ASSERT_EQ(indicator.BarValues.count, 12);
  // The file runs newest first, so values rising from 0 to 11 * 1.5 = 16.5 show that the indicator
  // was reversed with the bars.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(indicator.RawValues[i], i * 1.5) << i;
  EXPECT_EQ(p.rawVolume[11], 1110);
}

TEST_F(PriceFileSamples, RangeBarsSeparatedBySemicolonsWithCarriageReturns) {
  GPPrices p = Sample("es_range_2_5.txt", {ColDate, ColTime, ColOpen, ColHigh, ColLow, ColClose, ColVolume});
  // Both flags are needed: the comma is switched off and the semicolon switched on in its place.
  p.symbol.CommaDelimiter = 0;
  p.symbol.SemicolonDelimiter = 1;
  ASSERT_EQ(Read(p), 1);
  EXPECT_EQ(p.rawCount, 10);
  EXPECT_EQ(p.barType, kBarRange);
  EXPECT_EQ(p.barSize, 2.5);
  EXPECT_EQ(p.rawDates[2], DateTime(2024, 3, 4, 9, 36, 13));  // HHMMSS
}

}  // namespace
