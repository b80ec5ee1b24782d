// The order sections of a whole strategy: entry blocks, the MQL4 locals and AFL
// bar loop before them, the exit blocks and the closing section.
#include <gtest/gtest.h>

#include "codegen/tests/FrameFixture.h"
#include "codegen/tests/OrderFixture.h"
#include "platform/WideString.h"

using namespace codegen_test;

namespace {

bool Has(const std::wstring& code, const std::wstring& text) { return code.find(text) != std::wstring::npos; }

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::wstring& code, const std::wstring& text) {
  std::size_t n = 0;
  for (std::size_t at = code.find(text); at != std::wstring::npos; at = code.find(text, at + 1)) ++n;
  return n;
}

// The text from `heading` to the end of the first line equal to `last` after it.
std::wstring Block(const std::wstring& code, const std::wstring& heading, const std::wstring& last) {
  const std::size_t start = code.find(heading);
  if (start == std::wstring::npos) return {};
  // The line breaks on both sides make `last` match a whole line, so an indented `    end;` does
  // not close a block that ends in an unindented `end;`.
  const std::size_t end = code.find(L"\r\n" + last + L"\r\n", start);
  // The 4 covers the two-character line breaks before and after `last`. A missing heading or last
  // line gives an empty string, so a comparison fails instead of `substr` throwing.
  return end == std::wstring::npos ? std::wstring() : code.substr(start, end + last.size() + 4 - start);
}

// Switches off the optional entry terms in both groups of settings, so that a test sees only the
// terms it turns on itself.
QWGenome Quiet(std::int32_t codeType, std::int32_t sides) {
  QWGenome genome = MakeGenome(codeType, sides);
  for (GPSettings* s : {&genome.BuildSettings, &genome.CodeSettings}) {
    s->WaitForExit = 0;
    s->LimitEntriesPerDay = 0;
    s->EntryWindow = 0;
    s->StopsOnEntryBar = 0;
    s->WellFormedEntries = 0;
    s->PriceBandLimits = 0;
  }
  return genome;
}

TEST(EntryOrders, EasyLanguageWaitForExitWindowAndTieBreak) {
  QWGenome genome = Quiet(kCodeTradeStation, 2);
  genome.CodeSettings.WaitForExit = 1;
  genome.CodeSettings.EntryWindow = 1;
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket)});
  SetOrders(genome.ShortOrders, {Order(kEnterAtMarket)});
  const Frame frame = WriteFrame(genome);
  // `MarketPosition = 0` comes from waiting for the exit and `TimeOK` from the entry window, the
  // two settings turned on above.
  EXPECT_TRUE(Has(frame.code, L"{ Entry orders }\r\nIf MarketPosition = 0 and EntCondL and TimeOK then begin\r\n    " +
                                  frame.writer->EntryOrderL + L"end;\r\n\r\n"))
      << platform::ToUtf8(frame.code);
  // When both conditions hold on one bar the long side wins, because only the short entry demands
  // that the other condition be false. The count of 1 below shows the long entry has no such term.
  EXPECT_TRUE(Has(frame.code, L"If MarketPosition = 0 and EntCondS and EntCondL = false and TimeOK then begin\r\n    " +
                                  frame.writer->EntryOrderS + L"end;\r\n"));
  EXPECT_EQ(Count(frame.code, L"EntCondL = false"), 1u);

  // A network decides itself which side a bar favours: no tie-break.
  genome.CodeSettings.UseNNIndicator = 1;
  genome.NNInputTrees.Add(MakeTree({{kClose}}));
  for (double weight : {0.5, -0.25}) genome.NNWeights.Add(weight);
  EXPECT_FALSE(Has(WriteFrame(genome).code, L"EntCondL = false"));
}

TEST(EntryOrders, AflIndexesSeriesInTheBarLoop) {
  QWGenome genome = Quiet(kCodeAFL, 0);
  genome.CodeSettings.WellFormedEntries = 1;
  genome.CodeSettings.PriceBandLimits = 1;
  genome.CodeSettings.EntryWindow = 1;
  genome.CodeSettings.UseNNIndicator = 1;
  genome.NNInputTrees.Add(MakeTree({{kClose}}));
  for (double weight : {0.5, -0.25}) genome.NNWeights.Add(weight);
  SetOrders(genome.LongOrders, {Order(kEnterAtLimitMoney, 500.0)});
  const Frame frame = WriteFrame(genome);
  EXPECT_TRUE(Has(frame.code, L"\r\nfor (bar = MaxBarsBack; bar < BarCount; bar++) {\r\n\r\n"));
  // The 1 is the number of input trees and the 2 the number of weights, both as added above.
  EXPECT_TRUE(Has(frame.code, L"    NNOutput = NNCompute2(NNInputs, MinInputs, MaxInputs, 1, NNWeights, 2);\r\n"));
  // Each setting adds its own term in a fixed order. A limit buy is well formed only below the
  // close, hence `C[bar] > EntPrL[bar]`. Series carry the `[bar]` index, while `NNOutput`,
  // recomputed inside the loop, and `TimeOK` do not.
  EXPECT_TRUE(
      Has(frame.code, L"    if (EntCondL[bar] AND C[bar] > EntPrL[bar] AND InBandEnL[bar] AND NNOutput >= 0.5 AND TimeOK) {\r\n"))
      << platform::ToUtf8(frame.code);
  // The closing brace belongs to the bar loop, so the bars-in-trade call must be its last
  // statement and run once per bar.
  EXPECT_TRUE(frame.code.ends_with(L"\r\n    TrackBarsInTrade();\r\n}\r\n"));

  genome.CodeSettings.UseNNIndicator = 0;
  genome.CodeSettings.IncludeDNN = 1;
  genome.CodeSettings.DNNMinPredChange = 0.25;
  EXPECT_TRUE(Has(WriteFrame(genome).code, L"AND DNNPrice - C > 0.250000 AND TimeOK) {\r\n"));
}

TEST(EntryOrders, SeparateSizesNameTheSide) {
  const Frame mql4 = WriteFrame(SampleStrategy(kCodeMQL4));
  ASSERT_EQ(mql4.writer->EntryPriceVarsUsed, 1);
  EXPECT_TRUE(Has(mql4.code, L"EnterLongMarket(Symbol(), LotsL, InitialStop,"));
  EXPECT_TRUE(Has(mql4.code, L"EnterShortMarket(Symbol(), LotsS, InitialStop,"));
  const Frame nt8 = WriteFrame(SampleStrategy(kCodeNT8));
  EXPECT_TRUE(Has(nt8.code, L"QW_EnterLongMarket(NSharesL);\r\n"));
  EXPECT_TRUE(Has(nt8.code, L"QW_EnterShortMarket(NSharesS);\r\n"));
  EXPECT_TRUE(Has(nt8.code, L"QW_CancelShortEntry();\r\n"));
}

TEST(ExitOrders, EasyLanguageProtectiveStopBlock) {
  QWGenome genome = Quiet(kCodeTradeStation, 0);
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket), Order(kProtectiveStopMoney, 1000.0)});
  const Frame frame = WriteFrame(genome);
  const CodeWriter& w = *frame.writer;
  // The stop price is set only on the bar of entry, while the exit order stands outside that inner
  // block and is issued again on each bar in the trade. The block is compared whole, so an extra
  // statement would fail too.
  EXPECT_EQ(Block(frame.code, L"{ Exit orders, long trades }", L"end;"),
            L"{ Exit orders, long trades }\r\nIf MarketPosition = 1 then begin\r\n"
            L"    If BarsSinceEntry = 0 then begin\r\n        " +
                w.StopCalcL + L"    end;\r\n\r\n    " + w.ExitStopL + L"end;\r\n");
  EXPECT_FALSE(Has(frame.code, L"SetStopLoss"));

  // Applied on the bar of entry the stop is the platform's own.
  genome.BuildSettings.StopsOnEntryBar = 1;
  genome.CodeSettings.StopsOnEntryBar = 1;
  const Frame builtIn = WriteFrame(genome);
  EXPECT_FALSE(Has(builtIn.code, L"BarsSinceEntry = 0"));
  // The per-side stop calculation gives way to the platform's own stop, fed from `MMStopText`.
  // `SetStopShare` has to come with it, so the amount is read per share or contract and not per
  // position.
  EXPECT_TRUE(Has(builtIn.code, L"SetStopShare;\r\nSetStopLoss(" + builtIn.writer->MMStopText + L");\r\n"))
      << platform::ToUtf8(builtIn.code);
}

TEST(ExitOrders, TimeExitTermsAreParenthesisedWhenJoined) {
  QWGenome genome = Quiet(kCodeTradeStation, 0);
  genome.CodeSettings.ExitDay = 5;
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket), Order(kExitAfterTime)});
  EXPECT_TRUE(Has(WriteFrame(genome).code, L"If ExitTimeL and DayOfWeek(date) = 5 then"));
  SetOrders(genome.LongOrders, {Order(kEnterAtMarket), Order(kExitAfterTime), Order(kExitAfterBars, 0, 10)});
  const Frame joined = WriteFrame(genome);
  // The parentheses tie the day test to the time exit alone; the bars exit must work on any day. A
  // lone term, as above, needs none.
  EXPECT_TRUE(Has(joined.code, L"If (ExitTimeL and DayOfWeek(date) = 5) or BarsSinceEntry >= NBarEx1 then"))
      << platform::ToUtf8(joined.code);
}

TEST(Closing, Mql4AndNinjaTraderTails) {
  EXPECT_TRUE(WriteFrame(SampleStrategy(kCodeMQL4)).code.ends_with(L"\r\n        }\r\n    }\r\n}\r\n"));

  const Frame nt8 = WriteFrame(SampleStrategy(kCodeNT8));
  // `SessionEndTime` is HHMM and `ToTime` gives HHMMSS, so 1600 has to become 160000 to match.
  EXPECT_TRUE(Has(nt8.code, L"LastBarOfSession = ToTime(Time[0]) == SessionEndTime * 100;\r\n"));
  // Integer division and remainder split HHMM: 1545 gives 15 hours and 45 minutes.
  EXPECT_TRUE(Has(nt8.code, L"if (DateTime.Now > (Time[0].Date.AddHours(SessionEndTime / 100)"
                            L".AddMinutes(SessionEndTime % 100) - CancelSeconds))\r\n"));
  EXPECT_FALSE(Has(nt8.code, L"HHMMss"));
  EXPECT_TRUE(nt8.writer->InputNames.empty());
  EXPECT_TRUE(nt8.writer->InputLimits.empty());
}

TEST(Closing, NinjaTraderPropertyRanges) {
  for (std::int32_t codeType : {kCodeNT7, kCodeNT8}) {
    QWGenome genome = Quiet(codeType, 0);
    CodeWriter w(&genome);
    // The closing section is written here without the rest of the strategy, so the settings and
    // the language must be set up by hand first.
    w.CopyCodeSettings();
    ASSERT_EQ(w.InitLanguage(), 1);
    // The four lists are parallel: entry i of each describes the same input, so they must keep
    // equal lengths and order.
    w.InputDecls = {L"private double MinMove = 1;", L"private double Ratio = 1;", L"private int Length = 14;",
                    L"private bool RoundPS = true;"};
    w.InputLimits = {{1.0, kNoUpperLimit}, {0.5, 2.0}, {2.0, 100.0}, {0.0, 1.0}};
    w.InputNames = {L"MinMove", L"Ratio", L"Length", L"RoundPS"};
    w.InputDescriptions = {L"a", L"b", L"c", L"d"};
    w.WriteClosing();
    const std::wstring& code = w.CodeText;
    if (codeType == kCodeNT8) {
      // An open upper limit is written as `double.MaxValue`, and a bool gets the range 0 to 1.
      for (const wchar_t* range : {L"[Range(1, double.MaxValue)]", L"[Range(0.5, 2)]", L"[Range(2, 100)]",
                                   L"[Range(0, 1)]"})
        EXPECT_TRUE(Has(code, L"        " + std::wstring(range) + L"\r\n")) << range;
      // The property order is the zero-based list position, so the third input gets 2.
      EXPECT_TRUE(Has(code, L"Name = \"Length\", Description = \"c\", Order = 2, GroupName ="));
      EXPECT_TRUE(Has(code, L"        public bool RoundPS\r\n        { get; set; }\r\n        #endregion\r\n"));
    } else {
      // The public property keeps the capitalised name and wraps a lower-case field, which keeps
      // the two apart in case-sensitive C#.
      EXPECT_TRUE(Has(code, L"        public int Length\r\n        {\r\n            get { return length; }\r\n"));
      EXPECT_TRUE(Has(code, L"        }\r\n\r\n        [Description(\"d\")]\r\n"));
      // A blank line separates the properties, but the last one runs straight into `#endregion`.
      EXPECT_TRUE(Has(code, L"set { roundps = value; }\r\n        }\r\n        #endregion\r\n    }\r\n}\r\n"));
    }
    EXPECT_TRUE(w.InputDecls.empty());
  }
}

}  // namespace
