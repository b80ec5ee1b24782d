// The exit block of one side: while a position of that side is open, the
// protective stop on the bar of entry, the trailing stop's ratchet, the time-exit
// flag, and the stop, target and market exit orders for the next bar.

#include "codegen/CodeWriter.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Appends the exit code of one side to CodeText, built from text pieces that earlier steps left in
// the writer. The long and short entry points decide whether their side is written at all;
// WriteExitsOfSide then serves both, swapping names, comparisons and rounding signs. The generated
// code keeps its state between bars in LStop or SStop and a TrailOn flag: they are set on the
// entry bar, tightened by the trail and read by the stop order. InitLanguage has to run first,
// because ExitsManagedL, ExitsManagedS, UsePriceBand, CloseText and TimeText are settled there.
bool After(GPOrderType type, const GPArray<GPOrder>& orders) { return FindOrderOfType(type, orders) > 0; }

}  // namespace

// MarketSides is 0 for long, 1 for short and 2 for both. The long block needs a build that was not
// short-only, code settings of 0 or 2, and exits that need code on each bar.
void CodeWriter::WriteLongExits() {
  const GPSettings& code = Genome->CodeSettings;
  if (Genome->BuildSettings.MarketSides == 1 || (code.MarketSides != 0 && code.MarketSides != 2) || ExitsManagedL == 0)
    return;
  WriteExitsOfSide(0);
}

void CodeWriter::WriteShortExits() {
  const GPSettings& code = Genome->CodeSettings;
  if (Genome->BuildSettings.MarketSides == 0 || (code.MarketSides != 1 && code.MarketSides != 2) || ExitsManagedS == 0)
    return;
  // When both sides are coded and the long side has managed exits, a blank line parts the two
  // blocks.
  if (ExitsManagedL != 0 && code.MarketSides == 2) CodeText += L"\r\n";
  WriteExitsOfSide(1);
}

void CodeWriter::WriteExitsOfSide(std::int32_t side) {
  QWGenome& genome = *Genome;
  const GPSettings& code = genome.CodeSettings;
  const GPSettings& build = genome.BuildSettings;
  const bool isLong = side == 0;
  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  const bool ninja = IsNinjaScriptCode(CodeType);
  const bool mql4 = CodeType == kCodeMQL4;
  const bool afl = CodeType == kCodeAFL;
  const GPArray<GPOrder>& orders = isLong ? LongOrders : ShortOrders;
  const std::wstring X = isLong ? L"L" : L"S";
  const std::wstring stopVar = X + L"Stop", trailOn = X + L"TrailOn", exitTime = L"ExitTime" + X;
  const std::int32_t L = OrderLevel();
  const std::wstring bar = afl ? L"[bar]" : L"";
  const std::wstring close = CloseText + bar;
  const std::wstring dow = DayOfWeekText();
  std::wstring& out = CodeText;

  // A protective stop that the platform applies itself must not be written again as an exit order.
  // MQL4, AFL and NinjaScript are excluded here, so for them the stop is written out bar by bar.
  const bool stopBuiltIn = genome.UsesProtectiveStop() != 0 && !mql4 && !afl && !ninja;
  const bool hasStop = genome.HasProtectiveStop(side) != 0 && !stopBuiltIn;
  const bool hasTrail = genome.HasTrailingStop(side) != 0;
  const bool hasTarget = genome.HasProfitTarget(side) != 0;
  // Separate long and short rules give each side its own inputs, such as TrailPctL and TrailPctS.
  // Symmetric rules share one input name, and the short side then reuses the long side's bars-exit
  // texts.
  const bool separate = code.MarketSides == 2 && build.MarketSides == 2 && build.LongShortSymmetry == 0;
  const bool symmetric = code.MarketSides == 2 && build.MarketSides == 2 && build.LongShortSymmetry != 0;
  const bool timeExit = genome.HasTimeExit(side) != 0 || (build.ExitAtTime != 0 && code.ExitAtTime != 0);
  const bool oldWindow = code.EntryWindow != 0 && genome.Version <= 12310;
  std::wstring sinceEntry = BarsSinceEntryText;
  // With a secondary series the plain call with empty brackets is replaced by the overload that
  // takes a series index, the entry signal name and an entry count.
  if (ninja && SecondarySeries != 0)
    sinceEntry = platform::ReplaceAllW(sinceEntry, L"()",
                                       isLong ? L"(0, LongOpenOrder.FromEntrySignal, 0)"
                                              : L"(0, ShortOpenOrder.FromEntrySignal, 0)");

  out += Indent(L) + CommentOpen + (isLong ? L"Exit orders, long trades" : L"Exit orders, short trades") + CommentClose;
  std::wstring position = MarketPositionText + EqualsText + (isLong ? LongText : ShortText);
  if (easyLanguage || ninja) {
    // An end-of-day exit in either order list stops these orders on the session's last bar. The
    // end-of-week form does so only when the day of week is also 5, so on other days the orders
    // carry over the session end. The daily rule wins if both are present.
    if (After(kExitEndOfDay, LongOrders) || After(kExitEndOfDay, ShortOrders))
      position += AndText + L"EndofSess" + EqualsText + FalseText;
    else if (After(kExitEndOfWeek, LongOrders) || After(kExitEndOfWeek, ShortOrders))
      position += AndText + L"(EndofSess" + EqualsText + FalseText + OrText + dow + NotEqualsText + L"5)";
  }
  out += Indent(L) + IfOpen + position + IfBlockOpen(L);

  const std::wstring roundStop = isLong ? L" = ExactPrice(" + stopVar + L", -1);\r\n" : L" = ExactPrice(" + stopVar + L", 1);\r\n";
  bool sep = false;
  // The stop is set up on the entry bar and not recalculated later, which lets the trail tighten
  // it from bar to bar. The trail flag is cleared here too, or a new position would start with the
  // last one's trail switched on.
  if (hasStop || hasTrail) {
    out += Indent(L + 1) + IfOpen + (ninja ? sinceEntry + EqualsText + L"BTAdjust" : BarsSinceEntryText + EqualsText + L"0") +
           IfBlockOpen(L + 1);
    if (hasStop) {
      out += Indent(L + 2) + (isLong ? StopCalcL : StopCalcS);
      if (mql4) out += Indent(L + 2) + stopVar + roundStop;
    } else if (isLong) {
      // Without a protective stop the trail needs a start value that loses the first comparison: 0
      // under the maximum for a long, a huge number under the minimum for a short.
      out += Indent(L + 2) + L"LStop = 0;\r\n";
    } else {
      out += Indent(L + 2) + (afl ? std::wstring(L"SStop = MAX_CONST;\r\n") : L"SStop = " + PowerText + L"(10, 10);\r\n");
    }
    if (hasTrail) out += Indent(L + 2) + trailOn + L" = " + FalseText + L";\r\n";
    out += Indent(L + 1) + BlockEnd;
    sep = true;
  }

  if (hasTrail) {
    if (sep) out += L"\r\n";
    // TrailOn goes one level deeper than the collected trail text, as the body of its condition.
    // Nothing sets it back before the next entry bar, so the trail stays on even if the condition
    // later fails.
    out += Indent(L + 1) + (isLong ? TrailCalcL : TrailCalcS) + Indent(L + 2) + trailOn + L" = " + TrueText + L";\r\n";
    out += L"\r\n" + Indent(L + 1) + IfOpen + trailOn + IfBlockOpen(L + 1);
    const std::wstring pct = separate ? L"TrailPct" + X : std::wstring(L"TrailPct");
    // Only part of the open profit is locked in, and the stop never loosens. Long entry at 100
    // with TrailPct 50: a close of 110 gives 100 + 50 * 10 / 100 = 105; a later close of 106 gives
    // 103, and the maximum keeps 105. MaxText and MinText bring their own opening bracket.
    if (isLong)
      out += Indent(L + 2) + L"NewLStop = " + EntryPriceText + L" + " + pct + L" * (" + close + L" - " + EntryPriceText +
             L")/100.0;\r\n" + Indent(L + 2) + L"LStop = " + MaxText + L"LStop, NewLStop);\r\n";
    else
      out += Indent(L + 2) + L"NewSStop = " + EntryPriceText + L" - " + pct + L" * (" + EntryPriceText + L" - " + close +
             L")/100.0;\r\n" + Indent(L + 2) + L"SStop = " + MinText + L"SStop, NewSStop);\r\n";
    if (mql4) out += Indent(L + 2) + stopVar + roundStop;
    out += Indent(L + 1) + BlockEnd;
    sep = true;
  }

  std::wstring exitCond, timeBlock;
  bool marketExit = false;
  if (After(kExitAtMarket, orders)) {
    marketExit = true;
    exitCond += L"ExCond" + X + bar;
  }
  // These flags are read before the condition is put together because each term needs brackets as
  // soon as another one stands before or after it.
  const bool barsProfit = After(kExitAfterBarsProfit, orders), barsLoss = After(kExitAfterBarsLoss, orders);
  const bool barsAny = After(kExitAfterBars, orders);
  if (timeExit) {
    marketExit = true;
    const std::wstring T = separate ? L"TimeEx" + X : std::wstring(L"TimeEx");
    // The exit time and the bar time are HHmmss; NinjaTrader's session times are
    // DateTimes (7) or HHmm numbers (8).
    std::wstring S = SessionStartText, E = SessionEndText;
    if (CodeType == kCodeNT7) {
      S = L"ToTime(" + S + L")";
      E = L"ToTime(" + E + L")";
    } else if (CodeType == kCodeNT8) {
      // An HHmm value such as 1530 becomes 153000 and can then be compared with the bar time.
      S += L" * 100";
      E += L" * 100";
    }
    // EasyLanguage allows no semicolon before an else, so the assignments that precede one end in
    // a bare line break there.
    const std::wstring K = easyLanguage ? L"\r\n" : L";\r\n";
    // A session that ends later than it starts needs one comparison. Otherwise it runs over
    // midnight: from 180000 to 170000, an exit time of 200000 must also hold at 030000, hence the
    // "or before the end" test. An exit time of 100000 lies after midnight, and the "and before
    // the end" test keeps 190000, the next session's evening, from matching.
    timeBlock += Indent(L + 1) + IfOpen + E + L" > " + S + IfClose;
    timeBlock += Indent(L + 2) + exitTime + L" = " + TimeText + L" >= " + T + K;
    timeBlock += Indent(L + 1) + ElseBegin;
    timeBlock += Indent(L + 2) + IfOpen + T + L" >= " + S + IfClose;
    timeBlock += Indent(L + 3) + exitTime + L" = " + TimeText + L" >= " + T + OrText + TimeText + L" < " + E + K;
    timeBlock += Indent(L + 2) + L"else\r\n";
    timeBlock += Indent(L + 3) + exitTime + L" = " + TimeText + L" >= " + T + AndText + TimeText + L" < " + E + L";\r\n";
    timeBlock += Indent(L + 1) + BlockEnd;
    const bool before = !exitCond.empty();
    if (before) exitCond += OrText;
    // An ExitDay of 7 means that the exit time counts on each day; other values tie it to that day
    // of the week.
    if (code.ExitDay == 7) {
      exitCond += exitTime;
    } else {
      const std::wstring term = exitTime + AndText + dow + EqualsText + platform::FormatW(L"%d", code.ExitDay);
      exitCond += before || barsAny || barsProfit || barsLoss || oldWindow ? L"(" + term + L")" : term;
    }
  }
  const StringList barsNames = symmetric || isLong
                                   ? StringList{BarsExitText1L, BarsExitText2L, BarsExitText3L}
                                   : StringList{BarsExitText1S, BarsExitText2S, BarsExitText3S};
  if (barsAny) {
    marketExit = true;
    if (!exitCond.empty()) exitCond += OrText;
    exitCond += sinceEntry + L" >= " + barsNames[0];
  }
  if (barsProfit) {
    marketExit = true;
    const bool before = !exitCond.empty();
    if (before) exitCond += OrText;
    // The bars-after-profit exit also needs the close beyond the entry price in the trade's
    // favour; the loss variant below turns the comparison round.
    const std::wstring term = sinceEntry + L" >= " + barsNames[1] + AndText + close + (isLong ? L" > " : L" < ") + EntryPriceText;
    exitCond += before || barsLoss || oldWindow ? L"(" + term + L")" : term;
  }
  if (barsLoss) {
    marketExit = true;
    const bool before = !exitCond.empty();
    if (before) exitCond += OrText;
    const std::wstring term = sinceEntry + L" >= " + barsNames[2] + AndText + close + (isLong ? L" < " : L" > ") + EntryPriceText;
    exitCond += before || oldWindow ? L"(" + term + L")" : term;
  }

  const std::wstring& exitStop = isLong ? ExitStopL : ExitStopS;
  if (hasStop) {
    if (sep) out += L"\r\n";
    out += Indent(L + 1) + exitStop;
    // With both a stop and a trail, the single stop order above serves both, as they share LStop
    // or SStop. With a trail alone the order waits for TrailOn, since the variable still holds its
    // start value, and its label changes from ExStop to ExTrail.
    sep = true;
  } else if (hasTrail) {
    if (sep) out += L"\r\n";
    out += Indent(L + 1) + IfOpen + trailOn + IfClose + Indent(L + 2) +
           platform::ReplaceAllW(exitStop, L"ExStop-" + X, L"ExTrail-" + X);
    sep = true;
  }

  if (hasTarget) {
    if (sep) out += L"\r\n";
    const std::wstring targ = L"TargPr" + X;
    out += Indent(L + 1) + targ + L" = " + (isLong ? TargetCalcL : TargetCalcS) + L";\r\n";
    if (mql4) out += Indent(L + 1) + targ + (isLong ? L" = ExactPrice(TargPrL, 1);\r\n" : L" = ExactPrice(TargPrS, -1);\r\n");
    std::int32_t level = L + 1;
    // With a price band in use, the target order is sent only while the target lies within
    // PriceBandSz of the close, and it moves one level deeper under that test.
    if (UsePriceBand != 0) {
      out += Indent(L + 1) + L"InBandEx" + X + L" = " + AbsText + targ + L" - " + close + L") <= PriceBandSz;\r\n\r\n";
      out += Indent(L + 1) + IfOpen + L"InBandEx" + X + IfClose;
      level = L + 2;
    }
    out += Indent(level) + (isLong ? TargetOrderL : TargetOrderS);
    sep = true;
  }

  // This term comes last, which is why the bracket tests above already look at oldWindow. It
  // closes the position at market once TimeOK is false.
  if (oldWindow) {
    if (!exitCond.empty()) exitCond += OrText;
    exitCond += L"TimeOK" + EqualsText + FalseText;
    marketExit = true;
  }
  if (marketExit) {
    if (sep) out += L"\r\n";
    // The time block assigns the ExitTime variable that the condition below reads, so it has to
    // come first. MQL4 also needs the variable declared.
    if (!timeBlock.empty()) {
      if (mql4) out += Indent(L + 1) + L"bool " + exitTime + L";\r\n\r\n";
      out += timeBlock + L"\r\n";
    }
    out += Indent(L + 1) + IfOpen + exitCond + IfClose + Indent(L + 2) + (isLong ? ExitMarketL : ExitMarketS);
  }
  out += Indent(L) + BlockEnd;
}
