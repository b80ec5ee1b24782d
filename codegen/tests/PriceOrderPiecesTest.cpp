// The price-level order pieces (entries, targets, protective stops), their band
// inputs and the ATR trailing stop: inputs per platform and side mode, and the
// texts they leave for the later sections.
#include <gtest/gtest.h>

#include <algorithm>

#include "codegen/tests/FrameFixture.h"
#include "codegen/tests/OrderFixture.h"
#include "platform/WideString.h"

using namespace codegen_test;

namespace {

// Declares the rule and order inputs of the genome as the writer does.
struct WithOrders {
  // The writer refers to the caller's genome, which must outlive this object. All texts are made
  // in the constructor, so a test that changes the genome afterwards has to build a new WithOrders
  // to see the effect.
  CodeWriter writer;
  explicit WithOrders(QWGenome& genome) : writer(&genome) { DeclareRuleAndOrderInputs(writer); }
};

TEST(PriceOrderPieces, NinjaStopEntryWithAtrOffset) {
  for (std::int32_t codeType : {kCodeNT7, kCodeNT8}) {
    QWGenome genome = TwoSided(codeType, false);
    SetOrders(genome.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kSMA, 20, kClose), Node(kAveTrueRange, 14), 1.5)});
    // A market entry has no price and no inputs, so everything declared below comes from the long
    // side.
    SetOrders(genome.ShortOrders, {Order(kEnterAtMarket)});
    WithOrders w(genome);
    const CodeWriter& c = w.writer;
    EXPECT_EQ(c.InputNames, (StringList{L"NBarEntL1", L"NATREnL", L"EntFrL"}));
    // NinjaTrader 7 declares private fields under the lower-case form of the input name and fills
    // a series through Set, while NinjaTrader 8 assigns to index 0.
    if (codeType == kCodeNT7) {
      EXPECT_EQ(c.InputDecls, (StringList{L"private int nbarentl1 = 20;", L"private int natrenl = 14;",
                                          L"private double entfrl = 1.5000;"}));
      EXPECT_EQ(c.AtrStmts, StringList{L"ATREnL.Set(ATR(NATREnL)[BTAdjust]);\r\n"});
    } else {
      EXPECT_EQ(c.AtrStmts, StringList{L"ATREnL[0] = ATR(NATREnL)[BTAdjust];\r\n"});
    }
    EXPECT_EQ(c.InputDescriptions[0], L"Indicator look-back length (bars), long trades");
    EXPECT_EQ(c.InputDescriptions[2], L"Multiple of price difference (e.g., ATR); entry, long trades");
    EXPECT_EQ(c.AtrVarsL, StringList{L"ATREnL"});
    // A long stop entry adds the offset: with an average of 100 and a range of 2 the price is 100
    // + 1.5 * 2 = 103. The range is read at index 0 because BTAdjust was already applied when
    // ATREnL was filled; shifting it here again would reach one shift too far back.
    EXPECT_EQ(c.EntryPriceStmts, StringList{L"EntPrL = SMA(Close, NBarEntL1)[BTAdjust] + EntFrL * ATREnL[0];\r\n"});
    EXPECT_EQ(c.EntryOrderL, c.EnterStopL);
  }
}

TEST(PriceOrderPieces, EntryOffsetsAndExactPrices) {
  // Points below a limit level, rounded away from the market for MQL4; the band
  // test follows the rounding.
  QWGenome mql4 = TwoSided(kCodeMQL4, false);
  // Switches the band test on for the whole genome, yet only the long side may get one, since its
  // entry is a limit and the short one is a stop.
  mql4.CodeSettings.PriceBandLimits = 1;
  SetOrders(mql4.LongOrders, {PriceOrder(kEnterAtLimitPrice, Node(kLow), Node(kConstant), 2.5)});
  SetOrders(mql4.ShortOrders, {PriceOrder(kEnterOnStopPrice, Node(kLow), Node(kConstant), 2.5)});
  WithOrders m(mql4);
  EXPECT_EQ(m.writer.InputDecls, (StringList{L"extern double EntPtsL = 2.500000;", L"extern double EntPtsS = 2.500000;"}));
  EXPECT_EQ(m.writer.InputDescriptions[0], L"Number of points for stop price, long trades");
  // A long limit and a short stop both lie below their level, so both subtract the points and both
  // round with direction -1. With a low of 100 the raw price is 97.5. The band test has to come
  // after the rounding, because it compares the price that will be used.
  EXPECT_EQ(m.writer.EntryPriceStmts,
            (StringList{L"double EntPrL = Low[1] - EntPtsL;\r\n", L"EntPrL = ExactPrice(EntPrL, -1);\r\n",
                        L"InBandEnL = MathAbs(EntPrL - Close[1]) <= PriceBandSz;\r\n",
                        L"double EntPrS = Low[1] - EntPtsS;\r\n", L"EntPrS = ExactPrice(EntPrS, -1);\r\n"}));

  // A difference of two indicators, absolute or not; a level without parameter.
  QWGenome el = MakeGenome(0, 0);
  SetOrders(el.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kHigh), Node(kSMA, 10, kClose), 0.5,
                                       Node(kEMA, 30, kClose), true)});
  WithOrders e(el);
  // The number in an input name is the operand's place in the order, not a running count: H is the
  // first operand and needs no input, so the names start at NBarEnt2.
  EXPECT_EQ(e.writer.InputDecls, (StringList{L"NBarEnt2 (10),", L"NBarEnt3 (30),", L"EntFr (0.5000),"}));
  // With H at 50 and averages of 40 and 46, the absolute form gives 50 + 0.5 * 6 = 53, the signed
  // form below 50 - 0.5 * 6 = 47.
  EXPECT_EQ(e.writer.EntryPriceStmts,
            StringList{L"EntPrL = H + EntFr * AbsValue(Average(C, NBarEnt2) - XAverage(C, NBarEnt3));\r\n"});
  el.LongOrders[0].absDifference = 0;
  WithOrders f(el);
  EXPECT_EQ(f.writer.EntryPriceStmts,
            StringList{L"EntPrL = H + EntFr * (Average(C, NBarEnt2) - XAverage(C, NBarEnt3));\r\n"});

  // A symmetric short entry names the long inputs and declares nothing.
  QWGenome symmetric = TwoSided(kCodeAFL, true);
  SetOrders(symmetric.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kHigh), Node(kAveTrueRange, 14), 2)});
  SetOrders(symmetric.ShortOrders, {PriceOrder(kEnterOnStopPrice, Node(kLow), Node(kAveTrueRange, 14), 2)});
  WithOrders s(symmetric);
  // Just the look-back and the factor of the long side. The short price reads the same EntFr and
  // ATREn, so its list of range variables stays empty and only the sign in its statement differs.
  EXPECT_EQ(s.writer.InputCount, 2);
  EXPECT_EQ(s.writer.AtrStmts, StringList{L"ATREn = MA(ATR(1), NATREn);\r\n"});
  EXPECT_TRUE(s.writer.AtrVarsS.empty());
  EXPECT_EQ(s.writer.EntryPriceStmts[1], L"EntPrS = L - EntFr * ATREn;\r\n");
}

TEST(PriceOrderPieces, PivotAndShiftedPriceLevels) {
  QWGenome afl = TwoSided(kCodeAFL, false);
  SetOrders(afl.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kPivotResistance, 2))});
  SetOrders(afl.ShortOrders, {PriceOrder(kEnterAtLimitPrice, Node(kPriceN, 3))});
  // The look-back range is set to 1 to 2 while the short level uses 3. The declared range then
  // reaches up to 3, so the default never lies outside its own limits. The pivot level does not
  // use these settings and keeps 1 to 3.
  afl.CodeSettings.PatternLookbackMin = 1;
  afl.CodeSettings.PatternLookbackMax = 2;
  WithOrders a(afl);
  ASSERT_EQ(a.writer.InputDecls.size(), 2u);
  EXPECT_EQ(a.writer.InputDecls[0], L"LevEntL1 = Param(\"LevEntL1\", 2, 1, 3);");
  EXPECT_EQ(a.writer.InputDescriptions[0], L"Level of floor trader pivot function (1 to 3), long trades");
  EXPECT_EQ(a.writer.InputDecls[1], L"NBarEntS1 = Param(\"NBarEntS1\", 3, 1, 3);");
  EXPECT_EQ(a.writer.InputDescriptions[1], L"Price pattern look-back length (bars), short trades");
}

TEST(PriceOrderPieces, BandInputs) {
  // AFL: the absolute width with the range 0 to 4, the lower band for a negative one.
  QWGenome afl = MakeGenome(kCodeAFL, 0);
  SetOrders(afl.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kBollinger, 20, kClose, -2.0))});
  WithOrders a(afl);
  // Index 0 holds the look-back, index 1 the width. The width is declared as 2 although the order
  // has -2, and the sign survives only in the choice of BBandBot; losing either half would move
  // the level to the other band.
  EXPECT_EQ(a.writer.InputDecls[1], L"NStdEnt1 = Param(\"NStdEnt1\", 2.000000, 0.000000, 4.000000);");
  EXPECT_EQ(a.writer.InputDescriptions[1], L"Number of standard deviations");
  EXPECT_EQ(a.writer.EntryPriceStmts, StringList{L"EntPrL = BBandBot(C, NBarEnt1, NStdEnt1);\r\n"});
  // A width above the usual maximum of 4 raises the maximum to the width itself.
  afl.LongOrders[0].node1.realParam = 6.0;
  WithOrders wide(afl);
  EXPECT_EQ(wide.writer.InputDecls[1], L"NStdEnt1 = Param(\"NStdEnt1\", 6.000000, 0.000000, 6.000000);");

  // EasyLanguage keeps the sign; a symmetric short level reads the long input negated.
  QWGenome el = TwoSided(0, true);
  // The two widths mirror each other, 2 for long and -2 for short, so one input is enough and the
  // short statement negates it.
  SetOrders(el.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kBollinger, 20, kClose, 2.0))});
  SetOrders(el.ShortOrders, {PriceOrder(kEnterOnStopPrice, Node(kBollinger, 20, kClose, -2.0))});
  WithOrders e(el);
  EXPECT_EQ(e.writer.InputDecls, (StringList{L"NBarEnt1 (20),", L"NStdEnt1 (2.000000),"}));
  EXPECT_EQ(e.writer.EntryPriceStmts[1], L"EntPrS = BollingerBand(C, NBarEnt1, -NStdEnt1);\r\n");

  // MQL4 names the upper band for a positive width; NinjaScript the lower Keltner
  // band for a negative one.
  QWGenome mql4 = MakeGenome(kCodeMQL4, 0);
  SetOrders(mql4.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kBollinger, 20, kClose, 1.5))});
  WithOrders m(mql4);
  // MQL4 names the band by a mode and takes the bar shift as its last argument, so the value comes
  // from the bar before the current one.
  EXPECT_EQ(m.writer.EntryPriceStmts[0],
            L"double EntPrL = iBands(NULL, 0, NBarEnt1, NStdEnt1, 0, PRICE_CLOSE, MODE_UPPER, 1);\r\n");
  QWGenome nt8 = MakeGenome(kCodeNT8, 0);
  SetOrders(nt8.LongOrders, {PriceOrder(kEnterAtLimitPrice, Node(kKeltner, 20, kClose, -1.5))});
  WithOrders n(nt8);
  // NinjaScript gets the absolute width as well, with the same maximum of 4, and picks the band
  // through the Lower property.
  EXPECT_EQ(n.writer.InputDecls[1], L"private double NStdEnt1 = 1.500000;");
  EXPECT_EQ(n.writer.InputLimits[1].maximum, 4.0);
  EXPECT_EQ(n.writer.EntryPriceStmts[0], L"EntPrL = QW_Keltner(Close, NBarEnt1, NStdEnt1).Lower[BTAdjust];\r\n");

  // A stop level in shared-stop mode: one unlettered input for both sides.
  QWGenome stops = TwoSided(0, false);
  // Both copies of the setting are switched together, as the build and the code side each hold
  // one.
  stops.BuildSettings.StopsOnEntryBar = stops.CodeSettings.StopsOnEntryBar = 1;
  SetOrders(stops.LongOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kBollinger, 20, kClose, -2))});
  SetOrders(stops.ShortOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kBollinger, 20, kClose, 2))});
  WithOrders s(stops);
  // The shared inputs take the values of the long stop, hence -2 with its sign; the short stop's 2
  // is not declared.
  EXPECT_EQ(s.writer.InputDecls, (StringList{L"NMM1 (20),", L"NStdStop1 (-2.000000),"}));
  EXPECT_EQ(s.writer.InputDescriptions[1], L"Number of standard deviations, long trades");
  // The stop size is money measured from the close: with a close of 100, a band at 96 and a point
  // value of 50 it is 4 * 50 = 200.
  EXPECT_EQ(s.writer.MMStopText, L"(C - BollingerBand(C, NMM1, NStdStop1)) * BigPointValue");
}

TEST(PriceOrderPieces, PriceTargets) {
  QWGenome afl = MakeGenome(kCodeAFL, 0);
  SetOrders(afl.LongOrders, {Order(kEnterAtMarket), PriceOrder(kExitAtTargetPrice, Node(kSMA, 20, kClose),
                                                                Node(kAveTrueRange, 10), 3)});
  WithOrders a(afl);
  ASSERT_EQ(a.writer.InputDecls.size(), 3u);
  // Compares only the start of the declaration, so the range limits that follow the default are
  // left open here.
  EXPECT_EQ(a.writer.InputDecls[1].rfind(L"NATRTarg = Param(\"NATRTarg\", 10, ", 0), 0u);
  EXPECT_EQ(a.writer.InputDecls[2].rfind(L"TargFr = Param(\"TargFr\", 3.0000, ", 0), 0u);
  EXPECT_EQ(a.writer.AtrStmts, StringList{L"ATRTarg = MA(ATR(1), NATRTarg);\r\n"});
  // AFL splits a target in two: the price text is a whole-array expression, and the calculation
  // reads the array element of the current bar.
  EXPECT_EQ(a.writer.TargetCalcL, L"TargPriceL[bar]");
  EXPECT_EQ(a.writer.TargetPriceTextL, L"MA(C, NTarg1) + TargFr * ATRTarg");
  EXPECT_EQ(a.writer.TargetOrderL, a.writer.ExitTargetL);

  // A zero level means that the target is measured from the entry price. That price belongs to the
  // open trade and not to the set-up arrays, so the array now holds only the distance, EntryPrice
  // is added per bar, and the price text stays empty.
  afl.LongOrders[1].node1 = Node(kNodeZero);
  WithOrders z(afl);
  EXPECT_EQ(z.writer.TargetCalcL, L"EntryPrice + TargPtsL[bar]");
  EXPECT_EQ(z.writer.TargetPtsTextL, L"TargFr * ATRTarg");
  EXPECT_EQ(z.writer.TargetPriceTextL, L"");

  // Points from the entry price, per side.
  QWGenome el = TwoSided(0, false);
  SetOrders(el.LongOrders, {Order(kEnterAtMarket), PriceOrder(kExitAtTargetPrice, Node(kNodeZero), Node(kConstant), 12.5)});
  SetOrders(el.ShortOrders, {Order(kEnterAtMarket), PriceOrder(kExitAtTargetPrice, Node(kNodeZero), Node(kConstant), 12.5)});
  WithOrders e(el);
  EXPECT_EQ(e.writer.InputDecls, (StringList{L"TargPtsL (12.500000),", L"TargPtsS (12.500000),"}));
  EXPECT_EQ(e.writer.InputDescriptions[1], L"Number of points for limit price, short trades");
  // Targets lie on the winning side: an entry at 100 with 12.5 points gives 112.5 for a long and
  // 87.5 for a short.
  EXPECT_EQ(e.writer.TargetCalcL, L"EntryPrice + TargPtsL");
  EXPECT_EQ(e.writer.TargetCalcS, L"EntryPrice - TargPtsS");

  // NinjaScript reads the range variable of the bar.
  QWGenome nt8 = TwoSided(kCodeNT8, false);
  SetOrders(nt8.LongOrders, {Order(kEnterAtMarket), PriceOrder(kExitAtTargetPrice, Node(kHigh), Node(kAveTrueRange, 10), 2)});
  SetOrders(nt8.ShortOrders, {Order(kEnterAtMarket)});
  WithOrders n(nt8);
  // The distance is kept as a text of its own even though this target starts from a price level;
  // the full price is checked in TargetCalcL below.
  EXPECT_EQ(n.writer.TargetPtsTextL, L"TargFrL * ATRTargL[0]");
  EXPECT_EQ(n.writer.AtrStmts, StringList{L"ATRTargL[0] = ATR(NATRTargL)[BTAdjust];\r\n"});
  EXPECT_EQ(n.writer.TargetCalcL, L"High[BTAdjust] + TargFrL * ATRTargL[0]");
}

TEST(PriceOrderPieces, PriceStops) {
  // Points from the entry price, EasyLanguage one-sided.
  QWGenome el = MakeGenome(0, 0);
  SetOrders(el.LongOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kNodeZero), Node(kConstant), 4)});
  WithOrders e(el);
  EXPECT_EQ(e.writer.InputDecls, StringList{L"MMPts (4.000000),"});
  EXPECT_EQ(e.writer.InputDescriptions, StringList{L"Number of points for stop price"});
  // The long stop lies below the entry, 100 - 4 = 96 for an entry at 100. The size needs no entry
  // price at all: the points times the point value, so 200 at a point value of 50.
  EXPECT_EQ(e.writer.StopCalcL, L"LStop = EntryPrice - MMPts;\r\n");
  EXPECT_EQ(e.writer.StopSizeTextL, L"MMPts * BigPointValue");

  // AFL after a stop entry: the stop price and distance are arrays of the set-up.
  QWGenome afl = MakeGenome(kCodeAFL, 0);
  SetOrders(afl.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kHigh)),
                             PriceOrder(kProtectiveStopPrice, Node(kLow), Node(kAveTrueRange, 10), 2)});
  WithOrders a(afl);
  EXPECT_EQ(a.writer.StopCalcL, L"LStop = StopPriceL[bar];\r\n");
  // After a stop entry the distance runs from the planned entry price EntPrL, not from the close.
  // Both texts carry their own semicolon and line end, so they can stand as the right side of an
  // assignment.
  EXPECT_EQ(a.writer.StopPtsTextL, L"EntPrL - StopPriceL;\r\n");
  EXPECT_EQ(a.writer.StopPriceTextL, L"L - MMFr * ATRMM;\r\n");
  // Measured from the entry, the stop needs only a distance, so the price text is empty and the
  // subtraction moves into the bar's own calculation.
  afl.LongOrders[1].node1 = Node(kNodeZero);
  WithOrders z(afl);
  EXPECT_EQ(z.writer.StopCalcL, L"LStop = EntryPrice - StopPtsL[bar];\r\n");
  EXPECT_EQ(z.writer.StopPtsTextL, L"MMFr * ATRMM;\r\n");
  EXPECT_EQ(z.writer.StopPriceTextL, L"");

  // NinjaTrader 8 in side-letter mode after a market entry; MQL4 differences.
  QWGenome nt8 = TwoSided(kCodeNT8, false);
  SetOrders(nt8.LongOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kSMA, 20, kClose),
                                                                Node(kAveTrueRange, 14), 1.5)});
  SetOrders(nt8.ShortOrders, {Order(kEnterAtMarket)});
  WithOrders n(nt8);
  EXPECT_EQ(n.writer.InputNames, (StringList{L"NMML1", L"NATRMML", L"MMFrL"}));
  EXPECT_EQ(n.writer.AtrStmts, StringList{L"ATRMML[0] = ATR(NATRMML)[BTAdjust];\r\n"});
  EXPECT_EQ(n.writer.StopCalcL, L"LStop = SMA(Close, NMML1)[BTAdjust] - MMFrL * ATRMML[0];\r\n");
  // A market entry has no planned price, so the size is measured from the close. The inner
  // parentheses matter: with a close of 100, an average of 97 and an offset of 3 the distance is
  // 100 - (97 - 3) = 6, whereas without them it would be 0.
  EXPECT_EQ(n.writer.StopSizeTextL,
            L"(Close[BTAdjust] - (SMA(Close, NMML1)[BTAdjust] - MMFrL * ATRMML[0])) * "
            L"Instrument.MasterInstrument.PointValue");
  QWGenome mql4 = TwoSided(kCodeMQL4, false);
  SetOrders(mql4.LongOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kLow), Node(kHigh), 0.5,
                                                                 Node(kLow), true)});
  SetOrders(mql4.ShortOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kPivotResistance, 1))});
  WithOrders m(mql4);
  EXPECT_EQ(m.writer.StopCalcL, L"LStop = Low[1] - MMFrL * MathAbs(High[1] - Low[1]);\r\n");
  // The long stop's factor is the only input before this one, as High and Low take no parameter;
  // the pivot level of the short stop therefore sits at index 1.
  EXPECT_EQ(m.writer.InputDecls[1].rfind(L"extern int LevMMS1 = 1;", 0), 0u);
}

// Without an offset the short stop's size must not replace the long one, and
// the size stays a distance from the entry on both sides.
TEST(PriceOrderPieces, EntryBarSizeIsTheLongStops) {
  for (std::int32_t codeType : {0, kCodeNT8, kCodeMQL4}) {
    QWGenome genome = TwoSided(codeType, false);
    genome.BuildSettings.StopsOnEntryBar = genome.CodeSettings.StopsOnEntryBar = 1;
    // The two stops use different prices on purpose, L and H, so that a size taken from the short
    // side would show in the text.
    SetOrders(genome.LongOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kLow))});
    SetOrders(genome.ShortOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kHigh))});
    WithOrders w(genome);
    const CodeWriter& c = w.writer;
    // The expected distance is close minus low in each language, and only the bar reference
    // differs. The form around it differs too: EasyLanguage has money in parentheses, MQL4 a
    // closed statement and NinjaTrader 8 the bare distance.
    const std::wstring longDistance = c.CloseText + L" - " + (codeType == kCodeMQL4 ? L"Low[1]" : codeType == 0 ? L"L" : L"Low[BTAdjust]");
    if (codeType == 0) EXPECT_EQ(c.MMStopText, L"(" + longDistance + L") * BigPointValue");
    else if (codeType == kCodeMQL4) EXPECT_EQ(c.MMStopText, longDistance + L";\r\n");
    else EXPECT_EQ(c.MMStopText, longDistance);
    EXPECT_EQ(c.InputCount, 0);
  }
}

TEST(PriceOrderPieces, AtrTrailingStops) {
  QWGenome el = MakeGenome(0, 0);
  // The last three arguments are an empty second operand, no absolute difference and the trailing
  // percentage of 30.
  SetOrders(el.LongOrders, {Order(kEnterAtMarket), PriceOrder(kTrailingStopATR, Node(kNodeNone), Node(kAveTrueRange, 14), 2, {}, false, 30)});
  WithOrders e(el);
  EXPECT_EQ(e.writer.InputDecls, (StringList{L"NATRTrail (14),", L"ATRFrTrail (2.0000),", L"TrailPct (30.0000),"}));
  EXPECT_EQ(e.writer.InputDescriptions[2], L"Trailing stop percentage");
  EXPECT_EQ(e.writer.AtrVarsL, StringList{L"ATRTrail"});
  EXPECT_EQ(e.writer.AtrStmts, StringList{L"ATRTrail = AvgTrueRange(NATRTrail);\r\n"});
  // Trailing starts only once the open profit exceeds the factor times the range: with a range of
  // 3 and a factor of 2 the close must be more than 6 above the entry.
  EXPECT_EQ(e.writer.TrailCalcL, L"If C - EntryPrice > ATRFrTrail * ATRTrail then\r\n");

  QWGenome afl = TwoSided(kCodeAFL, false);
  // One range per side serves all its orders, so the variable drops the Trail part of its name and
  // the look-back description names neither an exit nor a side. The multiple and the percentage
  // still belong to the trailing stop and keep their side.
  afl.SharedATR = 1;
  SetOrders(afl.LongOrders, {Order(kEnterAtMarket), PriceOrder(kTrailingStopATR, Node(kNodeNone), Node(kAveTrueRange, 14), 2, {}, false, 30)});
  SetOrders(afl.ShortOrders, {Order(kEnterAtMarket), PriceOrder(kTrailingStopATR, Node(kNodeNone), Node(kAveTrueRange, 14), 2, {}, false, 30)});
  WithOrders a(afl);
  EXPECT_EQ(a.writer.InputDescriptions[0], L"Indicator look-back length (bars)");
  EXPECT_EQ(a.writer.InputDescriptions[1], L"Multiple of price difference (e.g., ATR); exit, long trades");
  EXPECT_EQ(a.writer.InputDecls[2], L"TrailPctL = Param(\"TrailPctL\", 30.0000, 0, 100);");
  // The short side swaps the operands, so a falling price counts as profit.
  EXPECT_EQ(a.writer.TrailCalcS, L"if (EntryPrice - C[bar] > ATRFrTrailS * ATRS[bar])\r\n");

  // Beside a floor trailing stop, the percentage gets a name of its own.
  QWGenome nt7 = MakeGenome(kCodeNT7, 0);
  // The floor stop declares an amount and a percentage of its own, the latter from secondAmount.
  // It comes first in the order list and so takes the name TrailPct; the later stop must move on
  // to TrailPct2, or the strategy would declare one name twice.
  GPOrder floor = Order(kTrailingStopMoney, 500);
  floor.secondAmount = 25;
  SetOrders(nt7.LongOrders, {Order(kEnterAtMarket), floor, PriceOrder(kTrailingStopATR, Node(kNodeNone), Node(kAveTrueRange, 14), 2, {}, false, 30)});
  WithOrders n(nt7);
  EXPECT_EQ(n.writer.InputNames, (StringList{L"TrailFlr", L"TrailPct", L"NATRTrail", L"ATRFrTrail", L"TrailPct2"}));
  EXPECT_EQ(n.writer.TrailCalcL, L"if (Close[BTAdjust] - Position.AvgPrice > ATRFrTrail * ATRTrail[0])\r\n");
}

// The ATR of a side is one input, one variable and one statement when shared.
TEST(PriceOrderPieces, SharedAtrDeclaredOncePerSide) {
  QWGenome genome = TwoSided(kCodeNT8, false);
  genome.SharedATR = 1;
  // The two orders ask for look-backs of 14 and 20, yet sharing leaves a single input, variable
  // and statement for the side. Each order still applies its own factor to it.
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket),
                                PriceOrder(kTrailingStopATR, Node(kNodeNone), Node(kAveTrueRange, 14), 2, {}, false, 30),
                                PriceOrder(kProtectiveStopPrice, Node(kLow), Node(kAveTrueRange, 20), 1.5)});
  SetOrders(genome.ShortOrders, {Order(kEnterAtMarket)});
  WithOrders w(genome);
  const CodeWriter& c = w.writer;
  EXPECT_EQ(std::count(c.InputNames.begin(), c.InputNames.end(), L"NATRL"), 1);
  EXPECT_EQ(c.AtrVarsL, StringList{L"ATRL"});
  EXPECT_EQ(c.AtrStmts, StringList{L"ATRL[0] = ATR(NATRL)[BTAdjust];\r\n"});
  EXPECT_EQ(c.StopCalcL, L"LStop = Low[BTAdjust] - MMFrL * ATRL[0];\r\n");

  // Without sharing, two targets of one side get their own look-backs and variables.
  genome.SharedATR = 0;
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket),
                                PriceOrder(kExitAtTargetPrice, Node(kHigh), Node(kAveTrueRange, 10), 2),
                                PriceOrder(kExitAtTargetPrice, Node(kHigh), Node(kAveTrueRange, 20), 3)});
  WithOrders t(genome);
  // The first target keeps the plain names and the second gets the suffix 2, on the look-back, the
  // factor and the variable alike, so that each factor meets its own range.
  EXPECT_EQ(t.writer.InputNames, (StringList{L"NATRTargL", L"TargFrL", L"NATRTargL2", L"TargFrL2"}));
  EXPECT_EQ(t.writer.AtrVarsL, (StringList{L"ATRTargL", L"ATRTargL2"}));
  // There is one calculation text per side, and after two targets it holds the later one.
  EXPECT_EQ(t.writer.TargetCalcL, L"High[BTAdjust] + TargFrL2 * ATRTargL2[0]");
}

// A two-sided AFL strategy fills the stop and target arrays of both sides.
TEST(PriceOrderPieces, AflSetUpKeepsTheArraysOfBothSides) {
  QWGenome genome = TwoSided(kCodeAFL, false);
  // The targets cover both forms: the long one starts from the entry and fills a distance array,
  // the short one starts from a level and fills a price array. Each stop fills the price array of
  // its side.
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kLow)),
                                PriceOrder(kExitAtTargetPrice, Node(kNodeZero), Node(kAveTrueRange, 10), 2)});
  SetOrders(genome.ShortOrders, {Order(kEnterAtMarket), PriceOrder(kProtectiveStopPrice, Node(kHigh)),
                                 PriceOrder(kExitAtTargetPrice, Node(kLow))});
  // Takes the whole written strategy, because the array assignments belong to the set-up section
  // and not to the pieces checked through WithOrders.
  const std::wstring code = WriteFrame(genome).code;
  for (const wchar_t* line : {L"StopPriceL = L;\r\n", L"StopPriceS = H;\r\n", L"TargPtsL = TargFrL * ATRTargL;\r\n",
                              L"TargPriceS = L;\r\n"})
    EXPECT_NE(code.find(line), std::wstring::npos) << platform::ToUtf8(line);
}

// Whole strategies over every order type declare what the genome counts.
TEST(PriceOrderPieces, DeclaredInputsMatchTheGenomeCount) {
  for (std::int32_t codeType : {0, kCodeMQL4, kCodeAFL, kCodeNT7, kCodeNT8}) {
    // Loops over copies, since CountInputs writes its result into the genome. The count and the
    // declarations come from separate code, and a new order type has to be added to both.
    for (QWGenome genome : EveryOrderTypeStrategies(codeType)) {
      genome.CountInputs();
      WithOrders w(genome);
      // The count holds two beyond the rule and order inputs.
      EXPECT_EQ(w.writer.InputCount + 2, genome.InputCount) << codeType;
      // The rest concerns EasyLanguage, whose inputs form one comma-separated list that only the
      // last entry closes.
      if (codeType != 0) continue;
      // The band and sizing inputs follow the rule and order inputs, and WriteDeclarations must
      // come last, because only then is it known which entry ends the list.
      w.writer.WritePriceBandInput();
      w.writer.WritePositionSizingInputs();
      w.writer.WriteDeclarations();
      std::int32_t closing = 0;
      for (const std::wstring& line : Lines(w.writer.InputsText)) {
        // Cuts off the description comment and the blanks before it, so that the end of the
        // declaration itself is tested. A line without a comment is kept whole, and a blank line
        // becomes empty because npos + 1 wraps to 0.
        std::wstring declaration = line.substr(0, line.find(w.writer.CommentOpen));
        declaration.erase(declaration.find_last_not_of(L' ') + 1);
        if (declaration.ends_with(L");")) ++closing;
      }
      // No closing entry would leave the list open, and a second one would end it too early.
      EXPECT_EQ(closing, 1);
    }
  }
}

}  // namespace
