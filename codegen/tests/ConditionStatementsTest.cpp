// The condition statements of generated strategies: which conditions are named,
// the per-series evaluation of NinjaScript and AFL with the AFL time-frame
// expansions, the trading-time window and the session flags.
#include <gtest/gtest.h>

#include "codegen/tests/FrameFixture.h"
#include "platform/WideString.h"
#include "testsupport/StructureCheck.h"

using namespace codegen_test;

namespace {

constexpr GPNodeType kLessThan = 4;
constexpr GPNodeType kOpen = 19;
constexpr GPNodeType kMinus = 36;

// The lines from the conditions' comment up to the next blank line.
std::vector<std::wstring> ConditionLines(const std::wstring& code) {
  std::vector<std::wstring> result;
  const std::vector<std::wstring> lines = Lines(code);
  bool inside = false;
  for (const std::wstring& line : lines) {
    // Matched by its words alone, so the comment marks and indentation of each language do not
    // matter.
    if (line.find(L"Entry and exit conditions") != std::wstring::npos) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    // Only the first block is returned. NinjaScript separates its series blocks with blank lines,
    // so its test searches the whole code instead.
    if (line.empty()) break;
    result.push_back(line);
  }
  return result;
}

// The lines that assign the given names, in order, without their right side.
std::vector<std::wstring> AssignedNames(const std::vector<std::wstring>& lines) {
  std::vector<std::wstring> names;
  for (const std::wstring& line : lines) {
    // The spaces on both sides keep comparisons such as >= and == from being taken for an
    // assignment.
    const std::size_t equals = line.find(L" = ");
    if (equals == std::wstring::npos) continue;
    std::wstring name = line.substr(0, equals);
    name.erase(0, name.find_first_not_of(L' '));
    names.push_back(name);
  }
  return names;
}

// Ends each line with a plain line feed, so texts compared through here use \n, while those
// searched in the raw code use \r\n.
std::wstring Text(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\n";
  return text;
}

TEST(ConditionStatements, EntryConditionIsNamedOnlyAsTheResult) {
  // An entry tree of one condition and an exit tree of three.
  QWGenome genome = MakeGenome(0, 0);
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kClose}, {kConstant, 14, 1}});
  // Reads Close > Open and Close < 9, the two comparisons that should each get a name.
  genome.LongExitTree = MakeTree({{kAnd}, {kGreaterThan}, {kClose}, {kOpen}, {kLessThan}, {kClose}, {kConstant, 9, 1}});
  GPOrder exit;
  exit.type = kExitAtMarket;
  genome.LongOrders.Add(exit);
  const std::vector<std::wstring> lines = ConditionLines(WriteFrame(genome).code);
  // The entry's only comparison goes straight into EntCondL, so no CondL1 is written, yet the
  // exit's names still start at CondL2.
  EXPECT_EQ(AssignedNames(lines), (std::vector<std::wstring>{L"CondL2", L"CondL3", L"EntCondL", L"ExCondL"}))
      << platform::ToUtf8(Text(lines));
  EXPECT_EQ(lines[2], L"EntCondL = C > N1;");
  EXPECT_EQ(lines[3], L"ExCondL = CondL2 and CondL3;");

  // A short-only strategy has no long entry condition.
  QWGenome shortOnly = MakeGenome(kCodeMQL4, 1);
  shortOnly.ShortEntryTree = MakeTree({{kLessThan}, {kClose}, {kOpen}});
  const std::vector<std::wstring> mql4 = ConditionLines(WriteFrame(shortOnly).code);
  // Comparing the whole block also proves that no EntCondL line is there. MQL4 declares the flag
  // where it assigns it and reads bar 1, the last completed bar.
  EXPECT_EQ(Text(mql4), L"            bool EntCondS = Close[1] < Open[1];\n");
}

// An AFL strategy on ES 5-minute bars whose long rule reads NQ 15-minute bars.
QWGenome TwoSeriesAfl(std::initializer_list<test_support::MarketSpec> markets, std::initializer_list<NodeSpec> entry) {
  QWGenome genome = MakeGenome(kCodeAFL, 0);
  // Each spec gives the symbol, the bar type (0 for minutes, 1 for daily), the bar size and the
  // series number, with 0 as the primary series.
  genome.BuildMarkets = test_support::MakeMarkets(markets);
  genome.EvalMarkets = genome.BuildMarkets;
  genome.LongEntryTree = MakeTree(entry);
  return genome;
}

TEST(ConditionStatements, AflEvaluatesSecondaryVariablesInTheirTimeFrame) {
  // Close of the second series, referenced at the condition's end.
  const Frame frame = WriteFrame(TwoSeriesAfl({{L"ES", 0, 5, 0}, {L"NQ", 0, 15, 1}},
                                              {{kGreaterThan}, {kSMA}, {kClose}, {kConstant, 14, 1},
                                               {kClose, 0, kValUndefined, 1}}));
  const std::wstring& code = frame.code;
  // The primary variable comes first, then the second series in its own context: symbol, time
  // frame, assignment, restore. VarL2 then holds 15-minute values that do not line up with the
  // 5-minute bars, so the condition must read the expanded twin VarL2Exp.
  EXPECT_NE(code.find(L"VarL1 = MA(C, N1);\r\n\r\nSetForeign(\"NQ\");\r\nTimeFrameSet(15 * in1Minute);\r\n"
                      L"VarL2 = C;\r\nRestorePriceArrays();\r\n\r\nVarL2Exp = TimeFrameExpand(VarL2, 15 * in1Minute);"
                      L"\r\n\r\nEntCondL = VarL1 > VarL2Exp;\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(code);
  EXPECT_EQ(CheckAfl(code), L"");
  // A reference before an operator is renamed too.
  const Frame first = WriteFrame(TwoSeriesAfl({{L"ES", 0, 5, 0}, {L"ES", 1, 1, 1}},
                                              {{kGreaterThan}, {kClose, 0, kValUndefined, 1}, {kSMA}, {kClose},
                                               {kConstant, 14, 1}}));
  // Variables are numbered by their place in the rule but written by series, so VarL2 comes before
  // VarL1. The symbol is the same here, so only the time frame is set, and TimeFrameRestore closes
  // the block instead of RestorePriceArrays.
  EXPECT_NE(first.code.find(L"VarL2 = MA(C, N1);\r\n\r\nTimeFrameSet(inDaily);\r\nVarL1 = C;\r\nTimeFrameRestore();"
                            L"\r\n\r\nVarL1Exp = TimeFrameExpand(VarL1, inDaily);\r\n\r\nEntCondL = VarL1Exp > VarL2;"),
            std::wstring::npos)
      << platform::ToUtf8(first.code);

  // A variable that only another variable reads gets no twin.
  const Frame unreferenced = WriteFrame(TwoSeriesAfl(
      {{L"ES", 0, 5, 0}, {L"ES", 0, 15, 1}},
      {{kGreaterThan}, {kMinus}, {kSMA, 0, kValUndefined, 1}, {kClose, 0, kValUndefined, 1}, {kConstant, 14, 1},
       {kClose}, {kConstant, 3, 1}}));
  // The rule reads SMA(Close, 14) - Close > 3 with the average on 15-minute bars, so VarL1 feeds
  // the subtraction and not the comparison itself.
  EXPECT_NE(unreferenced.code.find(L"TimeFrameSet(15 * in1Minute);\r\nVarL1 = MA(C, N1);\r\nTimeFrameRestore();"),
            std::wstring::npos)
      << platform::ToUtf8(unreferenced.code);
  EXPECT_EQ(unreferenced.code.find(L"SetForeign"), std::wstring::npos);
  EXPECT_EQ(unreferenced.code.find(L"TimeFrameExpand"), std::wstring::npos);

  // Same symbol and bar size: no context switch and nothing restored.
  const Frame same = WriteFrame(TwoSeriesAfl({{L"ES", 0, 5, 0}, {L"ES", 0, 5, 1}},
                                             {{kGreaterThan}, {kClose}, {kSMA, 0, kValUndefined, 1},
                                              {kClose, 0, kValUndefined, 1}, {kConstant, 14, 1}}));
  // The word Restore covers both RestorePriceArrays and TimeFrameRestore.
  for (const wchar_t* word : {L"SetForeign", L"TimeFrameSet", L"Restore", L"TimeFrameExpand"})
    EXPECT_EQ(same.code.find(word), std::wstring::npos) << platform::ToUtf8(word);
  // Although the average is marked as series 1, it is written like a primary variable and the
  // condition reads it without a twin.
  EXPECT_NE(same.code.find(L"VarL1 = MA(C, N1);\r\nEntCondL = C > VarL1;"), std::wstring::npos)
      << platform::ToUtf8(same.code);
}

// A symbol from the user's data cannot end the string literal and write code.
TEST(ConditionStatements, AflForeignSymbolIsEscaped) {
  const Frame frame = WriteFrame(TwoSeriesAfl({{L"ES", 0, 5, 0}, {L"N\"); Buy = 1; //\\", 0, 5, 1}},
                                              {{kGreaterThan}, {kClose}, {kClose, 0, kValUndefined, 1}}));
  // The quote gets a backslash before it and the symbol's final backslash is doubled; left single,
  // that one would escape the closing quote of the literal.
  EXPECT_NE(frame.code.find(L"SetForeign(\"N\\\"); Buy = 1; //\\\\\");\r\n"), std::wstring::npos)
      << platform::ToUtf8(frame.code);
  EXPECT_EQ(CheckAfl(frame.code), L"");
}

TEST(ConditionStatements, NinjaScriptBlocksPerSeries) {
  // The only variable reads the second series: no primary block in the variable part.
  QWGenome genome = SampleStrategy(kCodeNT8, 0);
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kClose}, {kSMA, 0, kValUndefined, 1},
                                   {kClose, 0, kValUndefined, 1}, {kConstant, 14, 1}});
  const std::wstring code = WriteFrame(genome).code;
  const std::size_t start = code.find(L"// Entry and exit conditions");
  // Must stop the test here: npos + 30 wraps round to 29, and the comparison below would read from
  // near the start of the code.
  ASSERT_NE(start, std::wstring::npos);
  // BarsInProgress tells which series' bar is being processed. VarL1 is stored when series 1
  // updates, and the condition reads the stored value when the primary series updates.
  const std::wstring expected =
      L"                if (BarsInProgress == 1)\r\n                {\r\n"
      L"                    VarL1[0] = SMA(Close, N1)[BTAdjust];\r\n                }\r\n\r\n"
      L"                if (BarsInProgress == 0)\r\n                {\r\n"
      L"                    EntCondL = Close[BTAdjust] > VarL1[0];\r\n";
  // The 30 skips the comment's 28 characters and its line break, so the series 1 block has to
  // follow at once; a primary block written before it would fail the comparison.
  EXPECT_EQ(code.substr(start + 30, expected.size()), expected)
      << platform::ToUtf8(code.substr(start));
}

TEST(ConditionStatements, TradingWindowPerFamily) {
  QWGenome genome = SampleStrategy(0, 2);
  const std::wstring el = WriteFrame(genome).code;
  // The start is inside the window and the end outside. A start later than the end means a window
  // over midnight, hence the "or": from 2200 to 200, 2300 passes the first test, 100 the second
  // and 1200 neither. Equal times leave only the bar at exactly that time.
  EXPECT_NE(el.find(L"\r\nIf FirstEntryTm < LastEntryTm then\r\n"
                    L"    TimeOK = Time >= FirstEntryTm and Time < LastEntryTm\r\n"
                    L"else if FirstEntryTm > LastEntryTm then\r\n"
                    L"    TimeOK = Time >= FirstEntryTm or Time < LastEntryTm\r\n"
                    L"else\r\n    TimeOK = Time = FirstEntryTm;\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(el);

  // A strategy of this version keeps the input names FirstTradeTm and LastTradeTm, and the newer
  // names must not appear in the comparison.
  genome.Version = 12310;
  const std::wstring old = WriteFrame(genome).code;
  EXPECT_NE(old.find(L"If FirstTradeTm < LastTradeTm then"), std::wstring::npos);
  EXPECT_EQ(old.find(L"FirstEntryTm <"), std::wstring::npos);

  const std::wstring mql4 = WriteFrame(SampleStrategy(kCodeMQL4, 2)).code;
  // TimeOK is declared ahead of the branches because each one assigns it, and its time is taken
  // from bar 1, the bar the conditions read.
  EXPECT_NE(mql4.find(L"\r\n            bool TimeOK;\r\n\r\n            if (FirstEntryTm < LastEntryTm)\r\n"
                      L"                TimeOK = TimeHHMM(1) >= FirstEntryTm && TimeHHMM(1) < LastEntryTm;\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(mql4);
  // AFL computes the window bar by bar, in the order loop.
  const std::wstring afl = WriteFrame(SampleStrategy(kCodeAFL, 0)).code;
  EXPECT_GT(afl.find(L"TimeOK"), afl.find(L"for (bar = MaxBarsBack;"));
}

TEST(ConditionStatements, SessionTimesAndEndOfSession) {
  QWGenome genome = SampleStrategy(kCodeMQL4, 2);
  // This order is what calls for the session times: the same sample without it, checked further
  // down, writes no session query.
  GPOrder timeExit(0);
  timeExit.type = kExitAfterTime;
  genome.LongOrders.Add(timeExit);
  const std::wstring mql4 = WriteFrame(genome).code;
  // Both times start at 0 and keep that value when the query finds no session for the weekday of
  // bar 1.
  EXPECT_NE(mql4.find(L"            datetime StartTime, EndTime;\r\n            int SessionStartTime = 0;\r\n"
                      L"            int SessionEndTime = 0;\r\n\r\n"
                      L"            if (SymbolInfoSessionQuote(Symbol(), TimeDayOfWeek(Time[1]), 0, StartTime, EndTime)) {\r\n"
                      L"                SessionStartTime = DTtoHHMM(StartTime);\r\n"
                      L"                SessionEndTime = DTtoHHMM(EndTime);\r\n            }\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(mql4);
  EXPECT_EQ(WriteFrame(SampleStrategy(kCodeMQL4, 2)).code.find(L"SymbolInfoSessionQuote"), std::wstring::npos);

  // The flag is cleared first, so it stays false for a DataCompression outside 1 to 4.
  EXPECT_NE(WriteFrame(SampleStrategy(0, 2)).code.find(L"\r\nEndofSess = false;\r\n"
                                                      L"If DataCompression >= 1 and DataCompression <= 4 then\r\n"
                                                      L"    EndofSess = (Time = SessionEndTime(0, 1));\r\n"),
            std::wstring::npos);
  const std::wstring nt7 = WriteFrame(SampleStrategy(kCodeNT7, 2)).code;
  // ToTime on both sides drops the date, so only the time of day is compared.
  EXPECT_NE(nt7.find(L"                    EndofSess = (ToTime(Time[BTAdjust]) == ToTime(SessionEndTime));\r\n"),
            std::wstring::npos)
      << platform::ToUtf8(nt7);
  const std::wstring nt8 = WriteFrame(SampleStrategy(kCodeNT8, 2)).code;
  EXPECT_NE(nt8.find(L"                if (BarsPeriod.BarsPeriodType == BarsPeriodType.Second || "
                     L"BarsPeriod.BarsPeriodType == BarsPeriodType.Minute ||\r\n"),
            std::wstring::npos);

  // Neither the entries limit nor a session exit: no flag.
  QWGenome plain = SampleStrategy(0, 2);
  // Cleared in the build and the code settings alike, so that neither copy can still ask for the
  // flag.
  for (GPSettings* s : {&plain.BuildSettings, &plain.CodeSettings}) s->LimitEntriesPerDay = 0;
  // Relies on SampleStrategy placing the session exit last on each side; an order added after it
  // there would be removed in its place.
  for (GPArray<GPOrder>* orders : {&plain.LongOrders, &plain.ShortOrders}) orders->RemoveAt(orders->count - 1);
  // Looks for an assignment only, so a mere mention of the name does not fail the test.
  EXPECT_EQ(WriteFrame(plain).code.find(L"EndofSess ="), std::wstring::npos);
}

}  // namespace
