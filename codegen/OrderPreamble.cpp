// What the orders need before they are placed: the MQL4 locals the include's
// order routines take, or the AFL bar loop with the include's order engine, the
// network's bar-by-bar evaluation and the trading-time window.

#include "codegen/CodeWriter.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

// Appends to CodeText the code that must stand before the orders, for MQL4 and AFL only; other
// code types leave the text unchanged. MQL4 gets a few local variables and returns early. AFL gets
// a bar loop whose opening brace is left open, so everything appended afterwards runs once per bar
// until later text closes it. The MQL4 part reads MMStopText, so the stop pieces have to run
// first.
void CodeWriter::WriteOrderPreamble() {
  QWGenome& genome = *Genome;
  const GPSettings& code = genome.CodeSettings;
  std::wstring& out = CodeText;
  if (CodeType == kCodeMQL4) {
    out += L"\r\n" + Indent(3) + L"// Prepare to place trading orders\r\n";
    if (code.LimitEntriesPerDay != 0)
      out += Indent(3) + L"int EntriesToday = TradeEntries(Symbol(), STRATORDERID, 0);\r\n";
    out += Indent(3) + L"int " + MarketPositionText + L" = CurrentPosition();\r\n";
    // MMStopText already ends with a semicolon and line break in MQL4, which is why the fallback
    // of 0 carries them too and nothing is appended after either.
    out += Indent(3) + L"double InitialStop = " +
           (genome.UsesProtectiveStop() != 0 && !MMStopText.empty() ? MMStopText : std::wstring(L"0;\r\n"));
    return;
  }
  if (CodeType != kCodeAFL) return;

  out += L"\r\n// Perform bar-by-bar calculations\r\n";
  if (code.MarketSides == 0) out += L"Buy = False;\r\nSell = False;\r\n";
  if (code.MarketSides == 1) out += L"Short = False;\r\nCover = False;\r\n";
  // The loop starts at MaxBarsBack so that earlier bars can serve as look-back; the date test
  // below also reads bar - 1.
  out += L"\r\nfor (bar = MaxBarsBack; bar < BarCount; bar++) {\r\n\r\n";
  const std::wstring I1 = Indent(1), I2 = Indent(2);
  if (code.LimitEntriesPerDay != 0) {
    out += I1 + L"// Track number of entries per day\r\n";
    out += I1 + L"if (BarDates[bar] != BarDates[bar - 1])\r\n" + I2 + L"EntriesToday = 0;\r\n\r\n";
  }
  out += I1 + L"// Process entry and exit orders\r\n";
  // The engine calls come before the array assignments because those copy this bar's results, such
  // as BuyThisBar, into the arrays.
  out += I1 + L"CheckForExit(bar);\r\n" + I1 + L"CheckForEntry(bar);\r\n" + I1 + L"CancelExitOrders();\r\n\r\n";
  if (code.MarketSides == 0)
    out += I1 + L"Buy[bar] = BuyThisBar;\r\n" + I1 + L"BuyPrice[bar] = CurrentBuyPrice;\r\n" + I1 +
           L"Sell[bar] = SellThisBar;\r\n" + I1 + L"SellPrice[bar] = CurrentSellPrice;\r\n";
  else if (code.MarketSides == 1)
    out += I1 + L"Short[bar] = SellShortThisBar;\r\n" + I1 + L"ShortPrice[bar] = CurrentSellShortPrice;\r\n" + I1 +
           L"Cover[bar] = CoverThisBar;\r\n" + I1 + L"CoverPrice[bar] = CurrentCoverPrice;\r\n";

  const std::int32_t n = genome.GetNumNNInputs();
  if (code.UseNNIndicator != 0 && n > 0) {
    const std::int32_t w = genome.GetNumNNWeights();
    out += L"\r\n" + I1 + L"// Evaluate neural network function\r\n";
    // Array slots count from 0 but the named inputs from 1, so NNWeights[0] takes Wgt1.
    for (std::int32_t i = 0; i < w; ++i) out += I1 + platform::FormatW(L"NNWeights[%d] = Wgt%d;\r\n", i, i + 1);
    out += L"\r\n";
    for (std::int32_t i = 0; i < n; ++i) out += I1 + platform::FormatW(L"NNInputs[%d] = NNInput%d[bar];\r\n", i, i + 1);
    out += L"\r\n";
    for (std::int32_t i = 0; i < n; ++i)
      out += I1 + platform::FormatW(L"MinInputs[%d] = FindMinValue(bar, NNInput%d, %d, MaxBarsBack);\r\n", i, i + 1,
                                    genome.InputLookback);
    out += L"\r\n";
    for (std::int32_t i = 0; i < n; ++i)
      out += I1 + platform::FormatW(L"MaxInputs[%d] = FindMaxValue(bar, NNInput%d, %d, MaxBarsBack);\r\n", i, i + 1,
                                    genome.InputLookback);
    out += L"\r\n";
    // The weight count picks the routine. With 4 inputs and 3 hidden nodes, 3 * 6 + 1 = 19 weights
    // select NNCompute2; without hidden nodes it takes 4 + 1 = 5.
    const std::int32_t layered = genome.HiddenNodes > 0 ? genome.HiddenNodes * (n + 2) + 1 : n + 1;
    const wchar_t* routine = w == layered ? L"NNCompute2(" : L"NNCompute(";
    out += I1 + platform::FormatW(L"NNOutput = %lsNNInputs, MinInputs, MaxInputs, %d, NNWeights, %d);\r\n", routine, n, w);
  }

  if (code.EntryWindow != 0) {
    // Genomes below this version use other names for the window inputs, and the generated test
    // must refer to those names.
    const bool older = genome.Version < 12311;
    const std::wstring F = older ? L"FirstTradeTm" : L"FirstEntryTm";
    const std::wstring E = older ? L"LastTradeTm" : L"LastEntryTm";
    const std::wstring& T = TimeText;
    out += L"\r\n" + I1 + L"if (" + F + L" < " + E + L")\r\n";
    // The end time is excluded: with a window of 900 to 1600, 900 passes and 1600 does not.
    out += I2 + L"TimeOK = " + T + L" >= " + F + L" AND " + T + L" < " + E + L";\r\n";
    out += I1 + L"else if (" + F + L" > " + E + L")\r\n";
    // A start later than the end spans midnight, so either half is enough: from 2200 to 200, both
    // 2300 and 100 pass while 1200 fails. Equal times fall to the last branch and match that one
    // time only.
    out += I2 + L"TimeOK = " + T + L" >= " + F + L" OR " + T + L" < " + E + L";\r\n";
    out += I1 + L"else\r\n" + I2 + L"TimeOK = " + T + L" == " + F + L";\r\n";
  }
}
