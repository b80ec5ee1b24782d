// Rule trees into numbered Var and Cond statements, bar shifts and data series.
#include <gtest/gtest.h>

#include "codegen/tests/WriterFixture.h"
#include "core/RandomInt.h"
#include "platform/Random.h"
#include "platform/WideString.h"
#include "testsupport/MarketsFixture.h"

using namespace codegen_test;

namespace {

// A writer that has translated the genome's rules.
struct Translated {
  CodeWriter writer;
  explicit Translated(QWGenome& genome) : writer(&genome) {
    TranslateRulesAsWritten(writer);
  }
};

// Greater Than(SMA(Close, 14), Close).
RuleTree SmaAboveClose(GPDataSeries series = 0, std::int32_t shift = 0) {
  // The series applies to the average and to both prices, but the shift to the average alone, so a
  // shifted tree still compares against the current close.
  return MakeTree({{kGreaterThan}, {kSMA, 0, kValUndefined, series, shift}, {kClose, 0, kValUndefined, series},
                   {kConstant, 14, 1}, {kClose, 0, kValUndefined, series}});
}

TEST(RuleTranslation, IndicatorComparedWithPrice) {
  QWGenome genome = MakeGenome(0, 2);
  genome.LongEntryTree = SmaAboveClose();
  Translated t(genome);
  // The indicator gets a numbered Var statement, while the bare price is written straight into the
  // condition. The length 14 leaves the text as NL1 and is kept in IntValuesL.
  EXPECT_EQ(t.writer.VarStmtsL, StringList{L"Average(C, NL1)"});
  EXPECT_EQ(t.writer.CondStmtsL, StringList{L"VarL1 > C"});
  EXPECT_EQ(t.writer.EntryCondCountL, 1);
  ASSERT_EQ(t.writer.IntValuesL.count, 1);
  EXPECT_EQ(t.writer.IntValuesL[0], 14);
  EXPECT_TRUE(t.writer.VarStmtsS.empty());
  EXPECT_EQ(t.writer.CondStmtsS, StringList{L"true"});  // an empty short tree is always true
}

TEST(RuleTranslation, SecondaryDataSeriesInEasyLanguage) {
  QWGenome genome = MakeGenome(0, 0);
  genome.LongEntryTree = SmaAboveClose(1);
  Translated t(genome);
  EXPECT_EQ(t.writer.VarStmtsL, StringList{L"Average(C, N1) of Data2"});
  EXPECT_EQ(t.writer.CondStmtsL, StringList{L"VarL1 > (C of Data2)"});
  // Series are counted from 0 in the tree but from 1 in EasyLanguage, so series 1 is Data2 and is
  // stored here as 2.
  EXPECT_EQ(t.writer.VarSeriesL[0], 2);
}

TEST(RuleTranslation, BarShiftOnEveryPlatform) {
  // The shift turns into the input Shift1, and each platform adds its own offset: none for code
  // type 0, BTAdjust in NinjaScript, one bar in MQL4, and a negative sign in AFL, where Ref looks
  // back with negative numbers.
  const std::pair<std::int32_t, const wchar_t*> cases[] = {
      {0, L"Average(C, N1)[Shift1]"},
      {4, L"SMA(Close, N1)[Shift1 + BTAdjust]"},
      {8, L"SMA(Close, N1)[Shift1 + BTAdjust]"},
      {2, L"iMA(NULL, 0, N1, 0, MODE_SMA, PRICE_CLOSE, Shift1 + 1)"},
      {3, L"Ref(MA(C, N1), -Shift1)"},
  };
  for (const auto& [codeType, text] : cases) {
    QWGenome genome = MakeGenome(codeType, 0);
    genome.LongEntryTree = SmaAboveClose(0, 2);
    Translated t(genome);
    ASSERT_EQ(t.writer.VarStmtsL.size(), 1u) << codeType;
    EXPECT_EQ(t.writer.VarStmtsL[0], text) << codeType;
    ASSERT_EQ(t.writer.ShiftValuesL.count, 1);
    // The value kept is the tree's own 2. The platform's offset appears in the statement only, so
    // it must not be added to the input as well.
    EXPECT_EQ(t.writer.ShiftValuesL[0], 2);
  }
}

// A mutation that turns a shifted indicator into a price keeps the shift, which a
// price does not take: NinjaScript must still index the series.
TEST(RuleTranslation, NinjaScriptIndexesAPriceThatKeptAShift) {
  QWGenome genome = MakeGenome(8, 0);
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {36}, {19, 0, kValUndefined, 0, 2}, {kSMA}, {kClose},
                                   {kConstant, 14, 1}, {kClose}});
  Translated t(genome);
  ASSERT_FALSE(t.writer.VarStmtsL.empty());
  // A result of 0 from find means that the statement starts with this text; the rest of the
  // difference is left unchecked.
  EXPECT_EQ(t.writer.VarStmtsL.back().find(L"Open[BTAdjust] - "), 0u) << platform::ToUtf8(t.writer.VarStmtsL.back());
  // The leftover shift of 2 must not produce a shift input, as no statement would use it.
  EXPECT_EQ(t.writer.ShiftValuesL.count, 0);
}

// NinjaScript crosses a series with a number only in that order.
TEST(RuleTranslation, NinjaScriptCrossingOfANumberWithASeries) {
  // Swapping the operands also turns the direction: a number crossing above a series is the series
  // crossing below that number. Node 51 therefore comes out as CrossBelow and 52 as CrossAbove.
  const std::pair<GPNodeType, const wchar_t*> cases[] = {{51, L"CrossBelow(VarL1, N1, 1)"},
                                                         {52, L"CrossAbove(VarL1, N1, 1)"}};
  for (const auto& [type, text] : cases) {
    QWGenome genome = MakeGenome(8, 0);
    genome.LongEntryTree =
        MakeTree({{type}, {kConstant, 5.5, 0}, {kSMA}, {kClose}, {kConstant, 14, 1}});
    Translated t(genome);
    EXPECT_EQ(t.writer.CondStmtsL, StringList{text});
  }
}

TEST(RuleTranslation, NegativeBollingerWidthSelectsTheLowerBand) {
  struct Case {
    std::int32_t codeType;
    const wchar_t* statement;
  };
  // EasyLanguage's function adds the signed width, as the evaluation does.
  for (const Case& c : {Case{0, L"BollingerBand(C, N1, X1)"}, Case{4, L"Bollinger(Close, -X1, N1).Lower[BTAdjust]"},
                        Case{3, L"BBandBot(C, N1, -X1)"},
                        Case{2, L"iBands(NULL, 0, N1, N2, 0, PRICE_CLOSE, MODE_LOWER, 1)"}}) {
    // The sign of the width picks the band. Code types 3 and 4 name the lower band and write -X1,
    // which turns the stored -2 back into a width of 2.
    QWGenome genome = MakeGenome(c.codeType, 0);
    genome.LongEntryTree = MakeTree({{kGreaterThan}, {kClose}, {kBollinger}, {kClose}, {kConstant, 20, 1},
                                     {kConstant, -2, 17}});
    Translated t(genome);
    ASSERT_EQ(t.writer.VarStmtsL.size(), 1u) << c.codeType;
    EXPECT_EQ(t.writer.VarStmtsL[0], c.statement) << c.codeType;
    if (c.codeType == 2) {
      // MQL4 takes the width as an integer input without a minus in the call, so the sign has to
      // be removed from the value itself.
      EXPECT_EQ(t.writer.IntValuesL[1], 2);  // the stored width made positive
    }
  }
  // The same tree with a width of +2 differs from the MQL4 case above in the band mode alone.
  QWGenome upper = MakeGenome(2, 0);
  upper.LongEntryTree = MakeTree({{kGreaterThan}, {kClose}, {kBollinger}, {kClose}, {kConstant, 20, 1},
                                  {kConstant, 2, 17}});
  Translated t(upper);
  EXPECT_EQ(t.writer.VarStmtsL[0], L"iBands(NULL, 0, N1, N2, 0, PRICE_CLOSE, MODE_UPPER, 1)");
}

TEST(RuleTranslation, SingleLeavesAndBooleanConstants) {
  QWGenome genome = MakeGenome(4, 0);
  genome.LongEntryTree = MakeTree({{kClose}});
  // A cleared genome already holds its entry order at index 0, so the added exit order is at index
  // 1.
  genome.LongOrders.Add(GPOrder(0));
  genome.LongOrders[1].type = kExitAtMarket;
  genome.LongExitTree = MakeTree({{kConstant, 1, kValBool}});
  Translated t(genome);
  EXPECT_EQ(t.writer.VarStmtsL, StringList{L"Close[BTAdjust]"});
  // A lone price is a value and not a comparison, so the entry tree yields a Var statement but no
  // entry condition. The single condition below comes from the exit tree, where the boolean
  // constant is an integer input compared with 1.
  EXPECT_EQ(t.writer.EntryCondCountL, 0);
  ASSERT_EQ(t.writer.CondStmtsL.size(), 1u);
  EXPECT_EQ(t.writer.CondStmtsL[0], L"(N1 == 1)");
}

TEST(RuleTranslation, NotOfAComparisonIsNegatedWhereItStands) {
  QWGenome genome = MakeGenome(0, 0);
  // And(Not(Greater Than(Close, SMA(Close, 14))), Greater Than(Close, 5.0))
  genome.LongEntryTree = MakeTree({{kAnd}, {kNot}, {kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 14, 1},
                                   {kGreaterThan}, {kClose}, {kConstant, 5, 19}});
  Translated t(genome);
  // Operands are written before the statement that uses them: CondL2 negates CondL1, and the And
  // joins CondL2 with CondL3, leaving out the bare CondL1. The constant 5 of value type 19 stands
  // in the text as 5.0000 instead of becoming an input.
  EXPECT_EQ(t.writer.CondStmtsL,
            (StringList{L"C > VarL1", L"(CondL1 = false)", L"C > 5.0000", L"CondL2 and CondL3"}));
}

TEST(RuleTranslation, SecondarySymbolsStayInsideTheirLiteral) {
  QWGenome genome = MakeGenome(2, 0);
  // The symbol holds a quote and a backslash, both of which must be escaped or the MQL4 string
  // literal would end early or change its meaning. The 60-minute bars become PERIOD_H1.
  genome.EvalMarkets = test_support::MakeMarkets({{L"ES"}, {L"A\"B\\C", 0, 60, 1}});
  // Highest(Close of the second series, 14) > Close
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kHighest, 0, kValUndefined, 1}, {kClose, 0, kValUndefined, 1},
                                   {kConstant, 14, 1}, {kClose}});
  Translated t(genome);
  ASSERT_EQ(t.writer.VarStmtsL.size(), 1u);
  // iHighest returns a bar index and not a price, so iClose has to read the same symbol and period
  // at that index.
  EXPECT_EQ(t.writer.VarStmtsL[0],
            L"iClose(\"A\\\"B\\\\C\", PERIOD_H1, iHighest(\"A\\\"B\\\\C\", PERIOD_H1, MODE_CLOSE, N1, 1))");
}

TEST(RuleTranslation, EntryPriceTextsAndOrderIdentifier) {
  QWGenome genome = MakeGenome(2, 2);
  genome.LongOrders[0].type = kEnterOnStopPrice;
  genome.ShortOrders[0].type = kEnterAtLimitPrice;
  // The price texts need only the settings and the language set up, so the rules are not
  // translated here.
  CodeWriter writer(&genome);
  writer.CopyCodeSettings();
  ASSERT_EQ(writer.InitLanguage(), 1);
  std::wstring l, s;
  EXPECT_EQ(writer.EntryPriceVar(l, s), 0);
  EXPECT_EQ(l, L"EntPrL");
  EXPECT_EQ(s, L"EntPrS");

  // A fixed clock makes the date part of the identifier predictable.
  writer.Now = [] { return platform::DateTime(2005, 3, 7, 10, 0, 0); };
  platform::SeedRand(11);
  const std::wstring id = writer.BuildDateText();
  // Seeding again with the same number repeats the draw made inside BuildDateText. This holds only
  // while that method draws once, from 0 to 999, before anything else does.
  platform::SeedRand(11);
  const int draw = RandomInt(0, 999);
  // The date is written as years since 1900, month and day, so 7 March 2005 gives 105, 03 and 07.
  // The draw is padded to three digits, which makes ten characters in total.
  EXPECT_EQ(id, L"1050307" + std::wstring(draw < 100 ? (draw < 10 ? L"00" : L"0") : L"") + std::to_wstring(draw));
  EXPECT_EQ(id.size(), 10u);
}

}  // namespace
