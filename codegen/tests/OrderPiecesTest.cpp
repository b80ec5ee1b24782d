// The order pieces: their inputs per platform and side mode, and the texts they
// leave for the entry and exit sections.
#include <gtest/gtest.h>

#include <initializer_list>

#include "codegen/tests/OrderFixture.h"
#include "core/UtilitiesDateTime.h"

using namespace codegen_test;

namespace {

// Declares the rule and order inputs of the genome as the writer does.
struct WithOrders {
  // The writer is handed the address of the genome, not a copy, so each test keeps its genome in a
  // named local declared before this struct, and the genome outlives the writer.
  CodeWriter writer;
  // The non-const reference stops a temporary from binding here, so a test cannot pass
  // `MakeGenome(...)` directly and leave the writer with a dangling address. Only the declaration
  // step runs: the tests read the lists and texts it leaves in `writer`, with no code written.
  explicit WithOrders(QWGenome& genome) : writer(&genome) {
    DeclareRuleAndOrderInputs(writer);
  }
};

// Three side modes are compared. A one-sided or symmetric strategy names its inputs without a side
// letter, while a two-sided one puts L or S before the number and restarts the numbering on each
// side.
TEST(OrderPieces, BarsExitNamesPerSideMode) {
  QWGenome oneSided = MakeGenome(0, 0);
  SetOrders(oneSided.LongOrders, {Order(kEnterAtMarket), Order(kExitAfterBars, 0, 10)});
  WithOrders a(oneSided);
  EXPECT_EQ(a.writer.InputDecls, StringList{L"NBarEx1 (10),"});
  EXPECT_EQ(a.writer.InputDescriptions, StringList{L"Number of bars from entry for market exit"});
  EXPECT_EQ(a.writer.BarsExitText1L, L"NBarEx1");

  QWGenome twoSided = TwoSided(0, false);
  SetOrders(twoSided.LongOrders,
            {Order(kEnterAtMarket), Order(kExitAfterBars, 0, 10), Order(kExitAfterBarsProfit, 0, 5)});
  SetOrders(twoSided.ShortOrders, {Order(kEnterAtMarket), Order(kExitAfterBarsLoss, 0, 7)});
  WithOrders b(twoSided);
  EXPECT_EQ(b.writer.InputDecls, (StringList{L"NBarExL1 (10),", L"NBarExL2 (5),", L"NBarExS1 (7),"}));
  EXPECT_EQ(b.writer.InputDescriptions[0], L"Number of bars from entry for market exit, long trades");
  EXPECT_EQ(b.writer.InputDescriptions[1], L"Number of bars from entry for market exit if profitable, long trades");
  EXPECT_EQ(b.writer.InputDescriptions[2],
            L"Number of bars from entry for market exit if unprofitable, short trades");
  // The digit in the field is the kind of exit (1 plain, 2 if profitable, 3 if unprofitable),
  // whereas the digit in the input name is its position on that side. The unprofitable exit is the
  // first on the short side, so field 3 holds `NBarExS1`.
  EXPECT_EQ(b.writer.BarsExitText2L, L"NBarExL2");
  EXPECT_EQ(b.writer.BarsExitText3S, L"NBarExS1");

  QWGenome symmetric = TwoSided(0, true);
  SetOrders(symmetric.LongOrders, {Order(kEnterAtMarket), Order(kExitAfterBars, 0, 10)});
  // The short list carries a time exit the long list lacks. It must leave no trace, because under
  // symmetry the short side declares nothing of its own: one input in total, and a short bars-exit
  // count of 0.
  SetOrders(symmetric.ShortOrders, {Order(kEnterAtMarket), Order(kExitAfterBars, 0, 10), Order(kExitAfterTime)});
  WithOrders c(symmetric);
  EXPECT_EQ(c.writer.InputDecls, StringList{L"NBarEx1 (10),"});
  EXPECT_EQ(c.writer.InputCount, 1);
  EXPECT_EQ(c.writer.BarsExitCountS, 0);
}

// AFL's `Param` takes default, minimum and maximum in that order, so the default has to lie inside
// the range. With lookback limits 1 to 100 and a value of 150, the maximum is raised to 150 and
// the minimum stays 1.
TEST(OrderPieces, AflBarsExitRangeHoldsTheValue) {
  QWGenome genome = MakeGenome(3, 0);
  genome.CodeSettings.IndLookbackMin = 1;
  genome.CodeSettings.IndLookbackMax = 100;
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket), Order(kExitAfterBars, 0, 150)});
  WithOrders w(genome);
  EXPECT_EQ(w.writer.InputDecls, StringList{L"NBarEx1 = Param(\"NBarEx1\", 150, 1, 150);"});
}

TEST(OrderPieces, TimeExitPerPlatform) {
  for (std::int32_t codeType : {4, 8}) {
    QWGenome genome = TwoSided(codeType, false);
    GPOrder exit = Order(kExitAfterTime);
    // The order holds its time as HHMM. Both platforms in this loop want HHMMSS, so 1530 is
    // written as 1530 * 100 = 153000.
    exit.exitTime = 1530;
    SetOrders(genome.LongOrders, {Order(kEnterAtMarket), exit});
    WithOrders w(genome);
    ASSERT_EQ(w.writer.InputDecls.size(), 1u);
    // Code type 4 declares a lower-case private field, yet the recorded input name keeps its
    // capitals on both platforms.
    EXPECT_EQ(w.writer.InputDecls[0], codeType == 4 ? L"private int timeexl = 153000;" : L"private int TimeExL = 153000;");
    EXPECT_EQ(w.writer.InputNames, StringList{L"TimeExL"});
    EXPECT_EQ(w.writer.InputLimits[0].minimum, 0.0);
    EXPECT_EQ(w.writer.InputLimits[0].maximum, 235959.0);
    EXPECT_EQ(w.writer.InputDescriptions[0], L"Time of day (HHMMSS), long trades");
  }

  QWGenome mql4 = MakeGenome(2, 0);
  GPOrder exit = Order(kExitAfterTime);
  exit.exitTime = 1530;
  SetOrders(mql4.LongOrders, {Order(kEnterAtMarket), exit});
  WithOrders m(mql4);
  // This platform keeps HHMM, so the value stays 1530, and the description has to name the same
  // format as the value.
  EXPECT_EQ(m.writer.InputDecls, StringList{L"extern int TimeEx = 1530;"});
  EXPECT_EQ(m.writer.InputDescriptions, StringList{L"Time of day (HHMM)"});

  // The evaluation's exit time rules over the order's own; AFL adds the session.
  QWGenome afl = MakeGenome(3, 0);
  afl.BuildSettings.ExitAtTime = afl.CodeSettings.ExitAtTime = 1;
  afl.CodeSettings.ExitTime = platform::DateTime(2020, 1, 2, 15, 45, 0);
  SetOrders(afl.LongOrders, {Order(kEnterAtMarket), exit});
  WithOrders a(afl);
  ASSERT_EQ(a.writer.InputDecls.size(), 3u);
  // The order says 1530 but the setting says 15:45, and the setting wins, written as 154500.
  // Minimum and maximum equal the default, which leaves the input a single possible value.
  EXPECT_EQ(a.writer.InputDecls[0], L"TimeEx = Param(\"TimeEx\", 154500, 154500, 154500);");
  // `rfind(prefix, 0) == 0` tests for a leading match only, so the session times themselves are
  // not pinned here.
  EXPECT_EQ(a.writer.InputDecls[1].rfind(L"SessionStartTime = Param(\"SessionStartTime\", ", 0), 0u);
  EXPECT_EQ(a.writer.InputDecls[2].rfind(L"SessionEndTime = Param(\"SessionEndTime\", ", 0), 0u);
  EXPECT_EQ(a.writer.InputDescriptions[2], L"Session end time (HHMMSS format)");
  // Three declarations but a count of 1: the two session inputs are listed without being counted,
  // so the count cannot be used as the length of `InputDecls`.
  EXPECT_EQ(a.writer.InputCount, 1);

  // "Exit after" in both settings exits at its time with no such order (daily
  // bars never get one): the exit block still needs the time input.
  QWGenome daily = MakeGenome(2, 0);
  daily.BuildSettings.ExitAtTime = daily.CodeSettings.ExitAtTime = 1;
  daily.CodeSettings.ExitTime = platform::DateTime(2020, 1, 2, 15, 45, 0);
  SetOrders(daily.LongOrders, {Order(kEnterAtMarket)});
  WithOrders d(daily);
  EXPECT_EQ(d.writer.InputDecls, StringList{L"extern int TimeEx = 1545;"});
}

TEST(OrderPieces, FixedAndPercentEntries) {
  QWGenome el = MakeGenome(0, 0);
  SetOrders(el.LongOrders, {Order(kEnterOnStopMoney, 250)});
  WithOrders e(el);
  EXPECT_EQ(e.writer.InputDecls, StringList{L"EntrySz (250.00),"});
  // A long stop entry lies above the close, hence the plus sign. The amount is money, so dividing
  // by the point value turns it into a price distance: with a point value of 50, 250 becomes 5
  // points.
  EXPECT_EQ(e.writer.EntryPriceStmts, StringList{L"EntPrL = C + EntrySz/BigPointValue;\r\n"});
  EXPECT_EQ(e.writer.EntryOrderL, e.writer.EnterStopL);
  EXPECT_EQ(e.writer.InputDescriptions,
            StringList{L"Value of fixed size entry (stop/limit) per share/contract"});

  QWGenome mql4 = TwoSided(2, false);
  SetOrders(mql4.LongOrders, {Order(kEnterAtLimitPercent, 1.5)});
  SetOrders(mql4.ShortOrders, {Order(kEnterOnStopPercent, 1.5)});
  WithOrders m(mql4);
  // Both prices subtract, since a long limit and a short stop each lie below the close. The
  // absolute value keeps that direction for negative prices: at a close of -10, 1.5 percent gives
  // -10.15, where the plain product would give -9.85. Each price is then passed through
  // `ExactPrice` before use.
  EXPECT_EQ(m.writer.EntryPriceStmts,
            (StringList{L"double EntPrL = Close[1] - MathAbs(Close[1]) * EntryPctL/100.0;\r\n",
                        L"EntPrL = ExactPrice(EntPrL, -1);\r\n",
                        L"double EntPrS = Close[1] - MathAbs(Close[1]) * EntryPctS/100.0;\r\n",
                        L"EntPrS = ExactPrice(EntPrS, -1);\r\n"}));
  EXPECT_EQ(m.writer.EntryOrderS, m.writer.EnterStopS);

  // The symmetric short side uses the long input; only a limit gets the band test.
  QWGenome band = TwoSided(0, true);
  band.CodeSettings.PriceBandLimits = 1;
  SetOrders(band.LongOrders, {Order(kEnterAtLimitMoney, 2.5)});
  SetOrders(band.ShortOrders, {Order(kEnterOnStopMoney, 2.5)});
  WithOrders b(band);
  // The small amount 2.5 is written with four decimals, while 250 above gets two.
  EXPECT_EQ(b.writer.InputDecls[0], L"EntrySz (2.5000),");
  // The whole list is compared, so a band test added for the short stop would fail here as well as
  // one lost from the long limit.
  EXPECT_EQ(b.writer.EntryPriceStmts,
            (StringList{L"EntPrL = C - EntrySz/BigPointValue;\r\n",
                        L"InBandEnL = AbsValue(EntPrL - C) <= PriceBandSz;\r\n",
                        L"EntPrS = C - EntrySz/BigPointValue;\r\n"}));
}

TEST(OrderPieces, AflFixedEntryRangeWidensToTheValue) {
  QWGenome genome = MakeGenome(3, 0);
  genome.CodeSettings.EntrySizeMin = 100;
  genome.CodeSettings.EntrySizeMax = 500;
  SetOrders(genome.LongOrders, {Order(kEnterOnStopMoney, 750)});
  WithOrders w(genome);
  // The entry size limits are 100 to 500. A value of 750 lifts the maximum to 750 and leaves the
  // minimum alone.
  EXPECT_EQ(w.writer.InputDecls, StringList{L"EntrySz = Param(\"EntrySz\", 750.00, 100.00, 750.00);"});
}

TEST(OrderPieces, FloorTrailingStop) {
  QWGenome el = MakeGenome(0, 0);
  SetOrders(el.LongOrders, {Order(kEnterAtMarket), Order(kTrailingStopMoney, 500, 0, 25)});
  WithOrders e(el);
  EXPECT_EQ(e.writer.InputDecls, (StringList{L"TrailFlr (500.00),", L"TrailPct (25.0000),"}));
  // The trail starts once open profit passes the floor. The floor is money and the profit is a
  // price difference, so the floor is divided by the point value first: 500 at a point value of 50
  // means 10 points.
  EXPECT_EQ(e.writer.TrailCalcL, L"If C - EntryPrice > TrailFlr/BigPointValue then\r\n");

  QWGenome afl = TwoSided(3, false);
  SetOrders(afl.LongOrders, {Order(kEnterAtMarket), Order(kTrailingStopMoney, 500, 0, 25)});
  SetOrders(afl.ShortOrders, {Order(kEnterAtMarket), Order(kTrailingStopMoney, 500, 0, 25)});
  WithOrders a(afl);
  EXPECT_EQ(a.writer.TrailCalcL, L"if (C[bar] - EntryPrice > TrailFlrL/PointValue)\r\n");
  // The short side swaps the operands so that a falling price counts as profit; the comparison
  // itself stays the same.
  EXPECT_EQ(a.writer.TrailCalcS, L"if (EntryPrice - C[bar] > TrailFlrS/PointValue)\r\n");
  EXPECT_EQ(a.writer.InputDecls[1], L"TrailPctL = Param(\"TrailPctL\", 25.0000, 0, 100);");

  // Two floor stops on one side (after crossover) still declare distinct inputs.
  QWGenome nt8 = MakeGenome(8, 0);
  SetOrders(nt8.LongOrders, {Order(kEnterAtMarket), Order(kTrailingStopMoney, 500, 0, 25),
                             Order(kTrailingStopMoney, 300, 0, 10)});
  WithOrders n(nt8);
  // The first stop keeps the plain names and the second gets a 2 on both of its inputs. Without
  // the suffix the generated class would declare the same member twice.
  EXPECT_EQ(n.writer.InputNames, (StringList{L"TrailFlr", L"TrailPct", L"TrailFlr2", L"TrailPct2"}));
  // Limits run parallel to names, so index 1 is `TrailPct`, a percentage capped at 100.
  EXPECT_EQ(n.writer.InputLimits[1].maximum, 100.0);
}

}  // namespace

namespace {

TEST(OrderPieces, FixedAndPercentTargets) {
  QWGenome afl = MakeGenome(3, 0);
  afl.CodeSettings.TargetPctMin = 0.5;
  afl.CodeSettings.TargetPctMax = 10;
  afl.CodeSettings.TargetSizeMin = 100;
  afl.CodeSettings.TargetSizeMax = 1000;
  SetOrders(afl.LongOrders, {Order(kEnterAtMarket), Order(kExitAtTargetPercent, 12), Order(kExitAtTargetMoney, 50)});
  WithOrders a(afl);
  // Each range widens only on the side the value breaks: 12 percent exceeds the maximum of 10 and
  // raises it, while 50 is under the minimum of 100 and lowers it. Percentages are written with
  // three decimals, money with two.
  EXPECT_EQ(a.writer.InputDecls, (StringList{L"TargPct = Param(\"TargPct\", 12.000, 0.500, 12.000);",
                                             L"TargSz = Param(\"TargSz\", 50.00, 50.00, 1000.00);"}));
  EXPECT_EQ(a.writer.TargetCalcL, L"EntryPrice + TargSz/PointValue");  // the last target's

  QWGenome nt8 = TwoSided(8, false);
  SetOrders(nt8.LongOrders, {Order(kEnterAtMarket), Order(kExitAtTargetPercent, 2)});
  SetOrders(nt8.ShortOrders, {Order(kEnterAtMarket), Order(kExitAtTargetMoney, 500)});
  WithOrders n(nt8);
  // The sides use different kinds of target, and each declares only the input its own kind needs.
  EXPECT_EQ(n.writer.InputDecls, (StringList{L"private double TargPctL = 2.000;", L"private double TargSzS = 500.00;"}));
  EXPECT_EQ(n.writer.InputDescriptions[1], L"Value of fixed size exit target per share/contract, short trades");
  EXPECT_EQ(n.writer.TargetCalcL, L"Position.AveragePrice + Math.Abs(Position.AveragePrice) * TargPctL/100.0");
  EXPECT_EQ(n.writer.TargetOrderS, n.writer.ExitTargetS);

  QWGenome symmetric = TwoSided(0, true);
  SetOrders(symmetric.LongOrders, {Order(kEnterAtMarket), Order(kExitAtTargetMoney, 500)});
  SetOrders(symmetric.ShortOrders, {Order(kEnterAtMarket), Order(kExitAtTargetMoney, 500)});
  WithOrders s(symmetric);
  EXPECT_EQ(s.writer.InputDecls, StringList{L"TargSz (500.00),"});
  // Symmetry shares the input, not the formula: the short target subtracts the same `TargSz`
  // because its profit lies below the entry.
  EXPECT_EQ(s.writer.TargetCalcS, L"EntryPrice - TargSz/BigPointValue");
}

TEST(OrderPieces, TwoTargetsOnOneSideGetDistinctInputs) {
  QWGenome genome = MakeGenome(8, 0);
  SetOrders(genome.LongOrders,
            {Order(kEnterAtMarket), Order(kExitAtTargetMoney, 500), Order(kExitAtTargetMoney, 800)});
  WithOrders w(genome);
  EXPECT_EQ(w.writer.InputNames, (StringList{L"TargSz", L"TargSz2"}));
  // There is one target text per side and the later order replaces the earlier one, so it must
  // refer to `TargSz2`, the input of the 800 target.
  EXPECT_EQ(w.writer.TargetCalcL, L"Position.AveragePrice + TargSz2/Instrument.MasterInstrument.PointValue");
}

}  // namespace

namespace {

// Both sides with a $ stop of 1000; `entryBar` applies the stops from the bar of entry.
QWGenome TwoStops(std::int32_t codeType, bool entryBar) {
  QWGenome genome = TwoSided(codeType, false);
  // The flag is set in the build settings and the code settings alike, so the two never disagree
  // in these tests.
  genome.BuildSettings.StopsOnEntryBar = genome.CodeSettings.StopsOnEntryBar = entryBar ? 1 : 0;
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket), Order(kProtectiveStopMoney, 1000)});
  SetOrders(genome.ShortOrders, {Order(kEnterAtMarket), Order(kProtectiveStopMoney, 1000)});
  return genome;
}

TEST(OrderPieces, FixedStopsPerSideAndEntryBarMode) {
  QWGenome own = TwoStops(0, false);
  WithOrders o(own);
  EXPECT_EQ(o.writer.InputDecls, (StringList{L"MMStopSzL (1000.00),", L"MMStopSzS (1000.00),"}));
  EXPECT_EQ(o.writer.InputDescriptions[1],
            L"Value of fixed size money management stop per share/contract, short trades");
  EXPECT_EQ(o.writer.StopCalcL, L"LStop = EntryPrice - MMStopSzL/BigPointValue;\r\n");
  EXPECT_EQ(o.writer.StopCalcS, L"SStop = EntryPrice + MMStopSzS/BigPointValue;\r\n");
  EXPECT_EQ(o.writer.StopSizeTextS, L"MMStopSzS");
  EXPECT_EQ(o.writer.MMStopText, L"");

  QWGenome el = TwoStops(0, true);
  WithOrders e(el);
  // Stops from the bar of entry share one input without a side letter, although the strategy is
  // two-sided and not symmetric.
  EXPECT_EQ(e.writer.InputDecls, StringList{L"MMStopSz (1000.00),"});
  EXPECT_EQ(e.writer.InputDescriptions,
            StringList{L"Value of fixed size money management stop per share/contract"});
  EXPECT_EQ(e.writer.MMStopText, L"MMStopSz");
  // The per-side calculations are empty because EasyLanguage then uses its built-in stop, which
  // takes the money amount in `MMStopText` directly.
  EXPECT_EQ(e.writer.StopCalcL, L"");
  EXPECT_EQ(e.writer.StopCalcS, L"");
  EXPECT_EQ(e.writer.StopSizeTextS, L"MMStopSz");

  QWGenome mql4 = TwoStops(2, true);
  WithOrders m(mql4);
  EXPECT_EQ(m.writer.InputDecls, StringList{L"extern double MMStopSz = 1000.00;"});
  // MQL4 keeps the per-side calculations in this mode, and `MMStopText` is a price distance rather
  // than money.
  EXPECT_EQ(m.writer.MMStopText, L"MMStopSz/PointValue;\r\n");
  EXPECT_EQ(m.writer.StopCalcL, L"LStop = OpenEntryPrice - MMStopSz/PointValue;\r\n");
  EXPECT_EQ(m.writer.StopCalcS, L"SStop = OpenEntryPrice + MMStopSz/PointValue;\r\n");
}

TEST(OrderPieces, PercentStops) {
  QWGenome nt8 = MakeGenome(8, 1);
  nt8.BuildSettings.StopsOnEntryBar = nt8.CodeSettings.StopsOnEntryBar = 1;
  SetOrders(nt8.ShortOrders, {Order(kEnterAtMarket), Order(kProtectiveStopPercent, 1.5)});
  WithOrders n(nt8);
  EXPECT_EQ(n.writer.InputDecls, StringList{L"private double MMStopPct = 1.500;"});
  // The text ends in an open multiplication, so whatever follows it in the generated code must be
  // a price.
  EXPECT_EQ(n.writer.MMStopText, L"MMStopPct/100.0 * ");
  EXPECT_EQ(n.writer.StopCalcS,
            L"SStop = Position.AveragePrice + Math.Abs(Position.AveragePrice) * MMStopPct/100.0;\r\n");

  QWGenome afl = TwoSided(3, false);
  afl.CodeSettings.StopPctMin = 0.5;
  afl.CodeSettings.StopPctMax = 10;
  SetOrders(afl.LongOrders, {Order(kEnterOnStopMoney, 250), Order(kProtectiveStopPercent, 1.5)});
  SetOrders(afl.ShortOrders, {Order(kEnterAtMarket), Order(kProtectiveStopPercent, 1.5)});
  WithOrders a(afl);
  EXPECT_EQ(a.writer.InputDecls[1], L"MMStopPctL = Param(\"MMStopPctL\", 1.500, 0.500, 10.000);");
  // The stop distance is measured from the expected fill: the computed entry price for a stop
  // entry, the close for a market entry, as on the short side below.
  EXPECT_EQ(a.writer.StopPtsTextL, L"MMStopPctL/100.0 * abs(EntPrL);\r\n");
  EXPECT_EQ(a.writer.StopPtsTextS, L"MMStopPctS/100.0 * abs(C);\r\n");
  EXPECT_EQ(a.writer.StopCalcL, L"LStop = EntryPrice - abs(EntryPrice) * MMStopPctL/100.0;\r\n");

  QWGenome el = TwoSided(0, false);
  SetOrders(el.LongOrders, {Order(kEnterAtMarket), Order(kProtectiveStopPercent, 2)});
  WithOrders e(el);
  // This size is in money, hence the point value: 2 percent at a close of 100 and a point value of
  // 50 gives 0.02 * 50 * 100 = 100.
  EXPECT_EQ(e.writer.StopSizeTextL, L"MMStopPctL/100.0 * BigPointValue * AbsValue(C)");
}

}  // namespace
