// The platform words every section writes, per code type.
#include <gtest/gtest.h>

#include "codegen/tests/WriterFixture.h"
#include "platform/Allocation.h"
#include "testsupport/MarketsFixture.h"

using namespace codegen_test;

namespace {

// Lists the texts in one fixed order, so that two results can be compared element by element and
// an index stands for the same text in both. CloseText, TimeText, AtrText and EquityInputName stay
// out, because they are filled even for code types that leave all of these empty; adding one here
// would break that check.
std::vector<std::wstring> Vocabulary(const CodeWriter& w) {
  return {w.TrueText, w.FalseText, w.EntryPriceText, w.EnterMarketL, w.EnterMarketS, w.EnterStopL, w.EnterStopS,
          w.EnterLimitL, w.EnterLimitS, w.ExitMarketL, w.ExitMarketS, w.ExitStopL, w.ExitStopS, w.ExitTargetL,
          w.ExitTargetS, w.BarsSinceEntryText, w.EntriesTodayText, w.SessionStartText, w.SessionEndText, w.AbsText,
          w.CommentOpen, w.CommentClose, w.BlockCommentOpen, w.BlockCommentClose, w.IfOpen, w.IfClose, w.ThenBegin,
          w.ElseBegin, w.BlockEnd, w.ElseIfOpen, w.AndText, w.OrText, w.EqualsText, w.NotEqualsText, w.SqrtText,
          w.MinText, w.MaxText, w.IntText, w.SquareTemplate, w.PowerText, w.PointValueText, w.EquityText,
          w.MarketPositionText, w.FlatText, w.LongText, w.ShortText};
}

// The writer keeps the address of the genome beside it, so genome has to be declared first:
// members are built in declaration order. Settings are copied before InitLanguage, the order the
// other tests keep too. The check is an EXPECT because a fatal gtest assertion cannot be used in a
// constructor.
struct Prepared {
  QWGenome genome;
  CodeWriter writer;
  explicit Prepared(std::int32_t codeType, std::int32_t sides = 2) : genome(MakeGenome(codeType, sides)), writer(&genome) {
    writer.CopyCodeSettings();
    EXPECT_EQ(writer.InitLanguage(), 1);
  }
};

TEST(PlatformVocabulary, FamiliesShareTheirTexts) {
  Prepared ts2000(1);
  // Code type 1 enters short with a plain Sell, where type 0 writes Sell short; this is one of the
  // three short entries counted as different below.
  EXPECT_EQ(ts2000.writer.EnterMarketS, L"Sell(\"EnMark-S\") NShares shares next bar at market;\r\n");
  EXPECT_EQ(ts2000.genome.CodeTextType, 1);

  Prepared tradeStation(0), multiCharts(9);
  EXPECT_EQ(Vocabulary(multiCharts.writer), Vocabulary(tradeStation.writer));
  EXPECT_EQ(tradeStation.writer.EnterMarketS, L"Sell short(\"EnMark-S\") NShares shares next bar at market;\r\n");

  // TradeStation 2000i differs in the short entries, the exits and the session times only.
  const auto a = Vocabulary(tradeStation.writer), b = Vocabulary(ts2000.writer);
  // Each unequal pair adds 1, and the sum must be 3 short entries, 6 exits and 2 session times, 11
  // in all. A new text that differs between the two types has to be added to this sum.
  int differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  EXPECT_EQ(differing, 3 + 6 + 2);

  Prepared nt8(8), mql4(2), afl(3, 0);
  // The same closing price is shifted in different ways: code type 8 indexes by the variable
  // BTAdjust, type 2 by the literal 1.
  EXPECT_EQ(nt8.writer.EntryPriceText, L"Position.AveragePrice");
  EXPECT_EQ(nt8.writer.CloseText, L"Close[BTAdjust]");
  EXPECT_EQ(mql4.writer.CloseText, L"Close[1]");
  EXPECT_EQ(mql4.writer.AtrText, L"iATR(NULL, 0, IndInput1, 1)");
  EXPECT_EQ(afl.writer.TimeText, L"BarTimes[bar]");
  EXPECT_EQ(afl.writer.AndText, L" AND ");
  EXPECT_EQ(afl.writer.EquityText, afl.writer.EquityInputName);
  EXPECT_EQ(afl.writer.EquityInputName, L"CurrentEquity");  // AFL never uses the start-equity input
}

TEST(PlatformVocabulary, CodeTypesWithoutFamilyKeepOnlyDerivedTexts) {
  // These code types have no vocabulary of their own, yet InitLanguage still returns 1 for them
  // and fills the derived texts checked below.
  for (std::int32_t codeType : {5, 6, 7, 10}) {
    Prepared p(codeType);
    for (const std::wstring& text : Vocabulary(p.writer)) EXPECT_TRUE(text.empty()) << codeType;
    EXPECT_EQ(p.writer.EquityInputName, L"StartEquity");
    EXPECT_FALSE(p.writer.AtrText.empty());
    EXPECT_EQ(p.writer.CloseText, L"C");
    EXPECT_EQ(p.writer.TimeText, L"Time");
  }
}

// The side goes to the constructor, 0 for long and 1 for short, and the amounts keep their
// defaults.
GPOrder Order(GPOrderType type, std::int32_t side) {
  GPOrder order(side);
  order.type = type;
  return order;
}

TEST(PlatformVocabulary, PriceBandOnlyForLimitEntriesOrTargets) {
  for (GPOrderType entry : {kEnterOnStopPrice, kEnterAtLimitMoney}) {
    QWGenome genome = MakeGenome(2, 0);
    // The setting alone is not enough: the stop entry in the first round leaves UsePriceBand at 0
    // although the limits are switched on and the market has a band size.
    genome.CodeSettings.PriceBandLimits = 1;
    genome.LongOrders[0] = Order(entry, 0);
    genome.EvalMarkets = test_support::MakeMarkets({{L"ES"}});
    genome.EvalMarkets.markets[0].symbol.PriceBandSize = 2.5;
    CodeWriter writer(&genome);
    writer.CopyCodeSettings();
    ASSERT_EQ(writer.InitLanguage(), 1);
    EXPECT_EQ(writer.UsePriceBand, entry == kEnterAtLimitMoney ? 1 : 0);
    if (writer.UsePriceBand != 0) {
      EXPECT_EQ(writer.PriceBandSize, 2.5);
    }
  }
}

// Symbol type 1 trades single shares and the other rows use lots of 100000. A session end is
// expected only for symbol types 1 and 2 with data series 0.
TEST(PlatformVocabulary, SharesPerLotAndSessionFromThePrimaryMarket) {
  struct Case {
    std::int32_t symbolType;
    std::int32_t dataSeries;
    std::int32_t shares;
    std::int32_t sessionEnd;
  };
  for (const Case& c : {Case{1, 0, 1, 161500}, Case{2, 0, 100000, 161500}, Case{3, 0, 100000, 0},
                        Case{0, 1, 100000, 0}}) {
    QWGenome genome = MakeGenome(0, 0);
    genome.EvalMarkets = test_support::MakeMarkets({{L"X", 0, 5, c.dataSeries, c.symbolType}});
    // Only the time of day shows up in the result: 16:15:00 becomes 16 * 10000 + 15 * 100 + 0 =
    // 161500.
    genome.EvalMarkets.markets[0].symbol.SessionEnd = platform::DateTime(1899, 12, 30, 16, 15, 0);
    CodeWriter writer(&genome);
    writer.CopyCodeSettings();
    ASSERT_EQ(writer.InitLanguage(), 1);
    EXPECT_EQ(writer.SharesPerLot, c.shares) << c.symbolType;
    EXPECT_EQ(writer.SessionEnd, c.sessionEnd) << c.symbolType;
  }
}

TEST(PlatformVocabulary, ExitsManagedBySideAndPlatform) {
  for (std::int32_t codeType : {0, 2}) {
    QWGenome genome = MakeGenome(codeType, 0);
    genome.CodeSettings.StopsOnEntryBar = 1;
    genome.LongOrders.Add(Order(kProtectiveStopMoney, 0));
    // The genome is long only, so this short target is there to be ignored; ExitsManagedS must
    // stay 0 in spite of it.
    genome.ShortOrders.Add(Order(kExitAtTargetMoney, 1));
    // Guards the set-up: without a protective stop in use, the expectations on ExitsManagedL would
    // test nothing.
    ASSERT_EQ(genome.UsesProtectiveStop(), 1);
    CodeWriter writer(&genome);
    writer.CopyCodeSettings();
    ASSERT_EQ(writer.InitLanguage(), 1);
    // EasyLanguage applies such a stop with its built-in stop; the others manage it.
    EXPECT_EQ(writer.ExitsManagedL, codeType == 2 ? 1 : 0);
    EXPECT_EQ(writer.ExitsManagedS, 0);  // long only: the short orders do not count
  }
}

// With no rule trees the work arrays have a count of 0, while the indicator input tokens are still
// filled.
TEST(PlatformVocabulary, NoTreesGiveEmptyWorkArrays) {
  Prepared p(0);
  EXPECT_EQ(p.writer.IntValuesL.count, 0);
  EXPECT_EQ(p.writer.RealSidedS.count, 0);
  EXPECT_EQ(p.writer.IndInputToken4, L"IndInput4");
}

TEST(PlatformVocabulary, RefusedWorkArraysGiveNoCode) {
  QWGenome genome = MakeGenome(2, 0);
  // The rule compares a 14-bar average of the close with the close. A tree is needed here, since
  // without one the work arrays are empty and there may be nothing to refuse.
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kSMA}, {kClose}, {kConstant, 14, 1}, {kClose}});
  CodeWriter writer(&genome);
  // Set up after the genome, the tree and the writer, so that refusals first meet WriteCode. It is
  // also destroyed before them. The expected result is an empty text, not a partly written
  // strategy.
  platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
  EXPECT_EQ(writer.WriteCode(L"C:\\P\\x.gpstrat"), L"");
}

}  // namespace
