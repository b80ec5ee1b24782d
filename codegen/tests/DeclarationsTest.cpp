// The inputs section, the condition, price and sizing variables and the MQL4
// globals, with the order, price-band and sizing inputs they declare.
#include <gtest/gtest.h>

#include <algorithm>

#include "codegen/tests/WriterFixture.h"

using namespace codegen_test;

namespace {

// Runs the sections up to the declarations.
struct Declared {
  // The writer works on the caller's genome through a pointer, so the genome must outlive this
  // object. Taking it by non-const reference also keeps a temporary from being passed, which is
  // why the tests name every genome first.
  CodeWriter writer;
  explicit Declared(QWGenome& genome) : writer(&genome) {
    // The call order fixes the order of the input list: rule and order inputs, then the price
    // band, then position sizing. The declarations come last, once the inputs they list are known.
    // Tests below index into the lists by position, so a reordering here breaks them.
    DeclareRuleAndOrderInputs(writer);
    writer.WritePriceBandInput();
    writer.WritePositionSizingInputs();
    writer.WriteDeclarations();
  }
};

// Sets the type on top of what the constructor gives for the side, 0 for long and 1 for short.
// Every other field keeps its default.
GPOrder Order(GPOrderType type, std::int32_t side) {
  GPOrder order(side);
  order.type = type;
  return order;
}

TEST(SizingInputs, RangesOfTheSizeLimits) {
  QWGenome afl = MakeGenome(3, 0);
  afl.CodeSettings.SizeIncrement = 5;
  afl.CodeSettings.MinSize = 10;
  afl.CodeSettings.MaxSize = 1000;
  // With increment 5, minimum 10 and maximum 1000, the AFL ranges are chained: RoundTo runs from
  // the increment to the maximum, MinSize from the increment to the maximum, and SizeLimit from
  // the minimum size to the maximum.
  Declared a(afl);
  EXPECT_EQ(a.writer.InputDecls,
            (StringList{L"PSParam = Param(\"PSParam\", 1.00);", L"RoundPS = Param(\"RoundPS\", 1, 0, 1);",
                        L"RoundTo = Param(\"RoundTo\", 5, 5, 1000);", L"MinSize = Param(\"MinSize\", 10, 5, 1000);",
                        L"SizeLimit = Param(\"SizeLimit\", 1000, 10, 1000);"}));

  QWGenome nt = MakeGenome(8, 0);
  nt.CodeSettings.SizeIncrement = 5;
  nt.CodeSettings.MinSize = 10;
  nt.CodeSettings.MaxSize = 1000;
  Declared n(nt);
  ASSERT_EQ(n.writer.InputLimits.size(), 5u);
  auto limits = [&](std::size_t i) { return std::pair(n.writer.InputLimits[i].minimum, n.writer.InputLimits[i].maximum); };
  // Indexes 2, 3 and 4 are RoundTo, MinSize and SizeLimit. NinjaTrader shares the RoundTo range
  // with AFL but lets MinSize go down to 0 instead of 5, and SizeLimit go up to 9999 instead of
  // stopping at 1000.
  EXPECT_EQ(limits(2), std::pair(5.0, 1000.0));
  EXPECT_EQ(limits(3), std::pair(0.0, 1000.0));
  EXPECT_EQ(limits(4), std::pair(10.0, 9999.0));
  EXPECT_EQ(n.writer.InputNames[1], L"RoundPS");
  EXPECT_EQ(n.writer.InputDecls[1], L"private bool RoundPS = true;");
}

TEST(SizingInputs, EquityInputByMethod) {
  QWGenome genome = MakeGenome(2, 0);
  CodeWriter writer(&genome);
  for (std::int32_t method = 0; method <= 5; ++method) {
    // Method and start-equity flag are overwritten on the one writer, so all twelve combinations
    // are tried without building a genome for each.
    writer.SizingMethod = method;
    for (std::int32_t start : {0, 1}) {
      writer.UseStartEquity = start;
      // Methods 2, 3 and 5 need the equity input whatever the flag says, while method 4 needs it
      // only when the flag is 0. Code type 8 is the exception checked below: there method 4 needs
      // it with either flag.
      const bool expected = method == 2 || method == 3 || method == 5 || (method == 4 && start == 0);
      EXPECT_EQ(writer.NeedsEquityInput(2), expected ? 1 : 0) << method << " " << start;
      EXPECT_EQ(writer.NeedsEquityInput(8), expected || method == 4 ? 1 : 0) << method << " " << start;
    }
  }
}

TEST(SizingInputs, EquityInputOfFixedRatio) {
  for (std::int32_t codeType : {0, 3, 4}) {
    QWGenome genome = MakeGenome(codeType, 0);
    genome.CodeSettings.SizingMethod = 4;
    genome.CodeSettings.AccumulateEquity = 1;
    Declared d(genome);
    // This strategy has no rule or order inputs, so the list holds the five sizing inputs alone. A
    // sixth entry can only be the equity input.
    const bool declared = d.writer.InputDecls.size() == 6;
    EXPECT_EQ(declared, codeType != 0) << codeType;
    if (codeType == 3) {
      // The equity input goes in front of PSParam, so it shifts the position of each sizing input
      // by one.
      EXPECT_EQ(d.writer.InputDecls[0], L"ClosedProfit = Param(\"ClosedProfit\", 100000.00);");
      EXPECT_EQ(d.writer.InputDescriptions[0], L"Closed trade net profit");
    }
  }
}

TEST(InputsSection, EasyLanguageCommentsAlignAndTheListClosesOnce) {
  QWGenome genome = MakeGenome(0, 2);
  // Prefix order: the average takes the first close and the constant 14 as its operands, and the
  // last close is the right side of the comparison. The constant becomes the input NL1.
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kSMA}, {kClose}, {kConstant, 14, 1}, {kClose}});
  Declared d(genome);
  const std::vector<std::wstring> lines = Lines(d.writer.InputsText);
  // One line for NL1 and five for position sizing.
  ASSERT_EQ(lines.size(), 6u);
  // "NL1 (14)," is 9 characters long and "SizeLimit (100);" 16: the comments start
  // in one column, 8 + 16 + 1 characters in.
  EXPECT_EQ(lines[0], L"Inputs: NL1 (14)," + std::wstring(8, L' ') + L"{ Indicator look-back length (bars), long trades }");
  EXPECT_EQ(lines[5], L"        SizeLimit (100); { Maximum allowable position size }");
  // Every input declared once, and the list closed by its last input only.
  EXPECT_EQ(static_cast<std::int32_t>(lines.size()), d.writer.InputCount);
  EXPECT_EQ(std::count(d.writer.InputsText.begin(), d.writer.InputsText.end(), L';'), 1);
}

TEST(InputsSection, CountsThatDisagreeNeverCloseTheListEarly) {
  QWGenome genome = MakeGenome(9, 0);
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kSMA}, {kClose}, {kConstant, 14, 1}, {kClose}});
  genome.InputCount = 1;  // a stale count, as an edited strategy may carry
  genome.CodeSettings.PriceBandLimits = 1;
  // The money limit entry brings in EntrySz, and the price band setting above brings in
  // PriceBandSz. With NL1 and the five sizing inputs that makes eight lines, against the count of
  // 1 stored in the genome.
  genome.LongOrders[0] = Order(kEnterAtLimitMoney, 0);
  Declared d(genome);
  const std::vector<std::wstring> lines = Lines(d.writer.InputsText);
  ASSERT_EQ(lines.size(), 8u);
  // Writing the bound as i + 1 < size leaves out the last line, which must hold the semicolon, and
  // cannot wrap around as size - 1 would for an empty list.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].find(L';'), std::wstring::npos) << lines[i];
  EXPECT_EQ(lines[1].substr(0, 20), L"        EntrySz (0),");
  EXPECT_EQ(lines[2].substr(0, 29), L"        PriceBandSz (0.0000),");
  EXPECT_EQ(lines[7].substr(0, 24), L"        SizeLimit (100);");
}

TEST(InputsSection, MqlAndNinjaTraderLayouts) {
  QWGenome mql = MakeGenome(2, 0);
  Declared m(mql);
  const std::vector<std::wstring> lines = Lines(m.writer.InputsText);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], L"extern double PSParam = 1.00; // Position sizing parameter value");
  // The declaration above is 29 characters long and this one 27, so three blanks instead of one
  // put both comments at the same column.
  EXPECT_EQ(lines[1], L"extern bool RoundPS = true;   // Round-to-nearest (true/false)");

  QWGenome nt8 = MakeGenome(8, 0);
  Declared n(nt8);
  // NinjaTrader 8 lists the input as an assignment at four indent levels, without a type.
  // NinjaTrader 7 lists a private field with a lower-case name at two levels.
  EXPECT_EQ(Lines(n.writer.InputsText)[1], std::wstring(16, L' ') + L"RoundPS = true;");
  QWGenome nt7 = MakeGenome(4, 0);
  Declared s(nt7);
  EXPECT_EQ(Lines(s.writer.InputsText)[1], std::wstring(8, L' ') + L"private bool roundps = true;");
}

TEST(ConditionVariables, ThreeEntryAndTwoExitConditions) {
  QWGenome genome = MakeGenome(0, 0);
  genome.LongEntryTree = MakeTree({{kAnd}, {kGreaterThan}, {kClose}, {19}, {kGreaterThan}, {kClose}, {20}});
  genome.LongOrders.Add(Order(kExitAtMarket, 0));
  genome.LongExitTree = MakeTree({{kAnd}, {kGreaterThan}, {kClose}, {19}, {kConstant, 1, kValBool}});
  Declared d(genome);
  ASSERT_EQ(d.writer.EntryCondCountL, 3);
  // The entry tree gives three conditions, one for each comparison and one for the And over them.
  // The exit tree continues the numbering with its comparison as CondL4 and its And as the fifth.
  // The boolean constant gets no condition of its own: it is compared in place, as (N1 = 1).
  ASSERT_EQ(d.writer.CondStmtsL.size(), 5u);
  EXPECT_EQ(d.writer.CondStmtsL[4], L"CondL4 and (N1 = 1)");
  // The last condition of each tree is the entry or exit flag itself.
  EXPECT_EQ(Lines(d.writer.CondVarsText),
            (std::vector<std::wstring>{L"Var:    CondL1    (false),", L"        CondL2    (false),",
                                       L"        CondL4    (false),", L"        EntCondL  (false),",
                                       L"        ExCondL   (false);"}));
}

TEST(PriceVariables, EasyLanguageAflAndMqlDeclareTheOrderPrices) {
  // Returns a fresh genome for each code type, so the extra setting made for MQL4 further down
  // does not reach the other two.
  auto strategy = [](std::int32_t codeType) {
    QWGenome genome = MakeGenome(codeType, 0);
    genome.CodeSettings.PointValue = 50.0;
    genome.BarsBack = 50;
    genome.LongOrders[0] = Order(kEnterOnStopMoney, 0);
    genome.LongOrders.Add(Order(kProtectiveStopMoney, 0));
    genome.LongOrders.Add(Order(kExitAtTargetMoney, 0));
    return genome;
  };
  QWGenome el = strategy(0);
  Declared e(el);
  EXPECT_EQ(e.writer.PriceVarsText, L"Var:    EntPrL   (0),\r\n        TargPrL  (0),\r\n        LStop    (0);\r\n");
  EXPECT_EQ(e.writer.SizingVarsText, L"Var:    NShares  (0);\r\n");
  QWGenome afl = strategy(3);
  Declared a(afl);
  // Unlike EasyLanguage, AFL and MQL4 declare no entry price variable here, although the strategy
  // enters on a stop in all three.
  EXPECT_EQ(a.writer.PriceVarsText, L"TargPrL = 0;\r\nLStop = 0;\r\n");
  EXPECT_TRUE(a.writer.SizingVarsText.empty());
  QWGenome mql = strategy(2);
  mql.CodeSettings.StopsOnEntryBar = 1;
  Declared m(mql);
  EXPECT_EQ(m.writer.PriceVarsText, L"double TargPrL;\r\ndouble LStop = 0;\r\n");
  // The genome's BarsBack of 50 arrives as an integer and its PointValue as a double with six
  // decimals.
  EXPECT_EQ(m.writer.GlobalVarsText,
            L"int MaxBarsBack = 50;\r\ndouble PointValue = 50.000000;\r\nint MaxSlippage = 3;\r\n"
            L"double SharesPerLot = 100000;\r\ndatetime LastBarTime = 0;\r\n");
}

TEST(SizingVariables, FixedFractionalRiskAndEquity) {
  QWGenome el = MakeGenome(0, 0);
  el.CodeSettings.SizingMethod = 3;
  Declared e(el);
  // Method 3 adds Equity, TrRisk and MxLoss to the NShares variable that the price test above
  // finds alone. Only the last variable ends the list with a semicolon.
  EXPECT_EQ(e.writer.SizingVarsText,
            L"Var:    NShares  (0),\r\n        Equity   (0),\r\n        TrRisk   (0),\r\n        MxLoss   (0);\r\n");
  for (std::int32_t start : {0, 1}) {
    QWGenome nt = MakeGenome(4, 0);
    nt.CodeSettings.SizingMethod = 4;
    nt.CodeSettings.AccumulateEquity = start;
    Declared n(nt);
    // For method 4 the Equity variable must appear when AccumulateEquity is 1 and must be missing
    // when it is 0.
    EXPECT_EQ(n.writer.SizingVarsText.find(L"double Equity = 0;") != std::wstring::npos, start == 1);
  }
}

}  // namespace
