// The opening of the per-bar main code: the MQL4 OnTick frame, the AFL bars-back
// count, the average-true-range and entry-price statements the order pieces
// collected, the NinjaScript stop size for the bar of entry, and the AFL stop and
// target levels with their stop options.

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Opens the code that runs on each bar and places there the statements which other steps collected
// in AtrStmts, EntryPriceStmts and the stop and target texts. WriteMainPreamble picks the frame
// and indentation of the platform, then writes average true ranges, entry prices and the
// NinjaScript stop size. For AFL it ends with WriteAflExitLevels, which sorts each traded side's
// exits into price and distance arrays and sets the matching options. Blocks opened for MQL4 are
// left open, as the trading code that follows goes inside them.
std::wstring V(std::wstring_view name) { return std::wstring(name); }

// Index 0 does not count as a match, so a result below 1 means that the order type is absent.
bool After(GPOrderType type, const GPArray<GPOrder>& orders) { return FindOrderOfType(type, orders) > 0; }

}  // namespace

// CodeText must already hold the declarations, and the collected statement lists must not have
// been cleared yet.
void CodeWriter::WriteMainPreamble() {
  QWGenome& genome = *Genome;
  auto comment = [this](const wchar_t* text) { return CommentOpen + text + CommentClose; };
  const bool mql4 = CodeType == kCodeMQL4;
  const bool ninja = IsNinjaScriptCode(CodeType);
  const bool statements = mql4 || ninja || IsEasyLanguageCode(CodeType) || CodeType == kCodeAFL;
  const std::int32_t k = SeriesIndent;
  const bool usesStop = genome.UsesProtectiveStop() != 0;
  std::wstring& out = CodeText;

  if (mql4) {
    out += L"\r\n" + comment(L"Start-up: the bar the strategy starts on is no new bar");
    // Storing the current bar's time at start-up makes the first tick compare equal, so trading
    // code waits for the next bar to open.
    out += L"int OnInit() {\r\n" + Indent(1) + L"LastBarTime = Time[0];\r\n" + Indent(1) +
           L"return(INIT_SUCCEEDED);\r\n}\r\n";
    out += L"\r\n" + comment(L"Main strategy code");
    out += L"void OnTick() {\r\n\r\n";
    // The comparison has to come before LastBarTime is updated. The other way round, the two times
    // would always be equal and NewBar would never be true.
    out += Indent(1) + L"bool NewBar = Time[0] != LastBarTime;\r\n";
    out += Indent(1) + L"LastBarTime = Time[0];\r\n\r\n";
    out += Indent(1) + L"if (IsTradeAllowed() && Bars >= MaxBarsBack) {\r\n\r\n";
    // ManageOrders runs on each tick that passes the check above, while everything after it waits
    // for a new bar. Three braces are now open, which is why later MQL4 code starts at Indent(3).
    out += Indent(2) + L"ManageOrders(Symbol(), STRATORDERID, MaxSlippage);\r\n\r\n" + Indent(2) + L"if (NewBar) {\r\n";
  } else if (CodeType == kCodeAFL) {
    out += L"\r\n" + comment(L"Number of bars of data needed to initialize calculations");
    out += platform::FormatW(L"MaxBarsBack = %d;\r\n", genome.BarsBack);
  }

  const std::wstring lead = mql4 ? Indent(3) : ninja ? Indent(k + 4) : std::wstring();
  if (!AtrStmts.empty()) {
    out += L"\r\n" + lead + comment(L"Average true range");
    // MQL4 needs a type where a variable is first used, so the average true ranges are declared in
    // place; the entry price statements below get no such prefix.
    if (statements)
      for (const std::wstring& statement : AtrStmts) out += lead + (mql4 ? L"double " : L"") + statement;
  }
  if (!EntryPriceStmts.empty()) {
    out += L"\r\n" + lead + comment(EntryPriceStmts.size() == 1 ? L"Entry price" : L"Entry prices");
    if (statements)
      for (const std::wstring& statement : EntryPriceStmts) out += lead + statement;
  }

  if (ninja && usesStop) {
    const std::wstring head =
        L"\r\n" + Indent(k + 4) + comment(L"Set size of protective stop for exit on bar of entry") + Indent(k + 4) +
        V(CodeVocabulary::MMStopOffset) + L" = " + MMStopText;
    // A price-based stop on either side takes MMStopText as the complete value. A percentage stop
    // multiplies on by the absolute close, so its text must end ready for another factor. With
    // neither type nothing is written, and the price form wins if both exist.
    if (After(kProtectiveStopPrice, LongOrders) || After(kProtectiveStopPrice, ShortOrders))
      out += head + L";\r\n";
    else if (After(kProtectiveStopPercent, LongOrders) || After(kProtectiveStopPercent, ShortOrders))
      out += head + AbsText + CloseText + L");\r\n";
  }
  // With a secondary series the statements above sit in a deeper block, and its brace can be
  // closed only after the last of them.
  if (ninja && SecondarySeries != 0) out += Indent(4) + L"}\r\n";

  if (CodeType == kCodeAFL) WriteAflExitLevels();
}

// The lambda adds one side's levels to the shared strings; nothing reaches CodeText until the
// traded sides have been handled, so both come under a single heading.
void CodeWriter::WriteAflExitLevels() {
  QWGenome& genome = *Genome;
  const std::int32_t sides = genome.CodeSettings.MarketSides;
  const bool usesStop = genome.UsesProtectiveStop() != 0;
  std::wstring stopPts, stopPrice, target, stopOption;

  auto side = [&](const GPArray<GPOrder>& orders, std::wstring_view ptsName, std::wstring_view priceName,
                  std::wstring_view targPriceName, std::wstring_view targPtsName, const std::wstring& ptsText,
                  const std::wstring& priceText, const std::wstring& targPriceText, const std::wstring& targPtsText) {
    // A money or percentage stop matters here only when the platform's protective stop is in use,
    // whereas a price stop always gets its level written.
    if (After(kProtectiveStopPrice, orders) ||
        (usesStop && (After(kProtectiveStopMoney, orders) || After(kProtectiveStopPercent, orders)))) {
      const std::int32_t i = FindOrderOfType(kProtectiveStopPrice, orders);
      // Each traded side adds its own arrays: a short side must not drop the long ones.
      if (i < 1) {
        stopPts += V(ptsName) + L" = " + ptsText;
      } else {
        const GPNodeType level = orders[i].node1.nodeType;
        // A price stop whose first node is zero has no level to start from and is written as a
        // distance. With a real level the price array is written, and the distance is added as
        // well if ApplyStop or sizing method 3 needs it.
        if (level == kNodeZero || usesStop || SizingMethod == 3) stopPts += V(ptsName) + L" = " + ptsText;
        if (level != kNodeZero) stopPrice += V(priceName) + L" = " + priceText;
      }
      if (usesStop) stopOption = L"ApplyStop(stopTypeLoss, stopModePoint, " + V(ptsName) + L", 1);\r\n";
    }
    const std::int32_t j = FindOrderOfType(kExitAtTargetPrice, orders);
    if (j > 0) {
      // Targets are sorted in a similar way: a real first node gives a price array, a zero one
      // gives a distance array. A distance that is missing or constant gets no array.
      if (orders[j].node1.nodeType != kNodeZero)
        target += V(targPriceName) + L" = " + targPriceText + L";\r\n";
      else if (orders[j].GetNode2Type() != kNodeNone && orders[j].GetNode2Type() != kNodeConstant)
        target += V(targPtsName) + L" = " + targPtsText + L";\r\n";
    }
  };
  if (sides == 0 || sides == 2)
    side(LongOrders, CodeVocabulary::StopPtsL, CodeVocabulary::StopPriceL, CodeVocabulary::TargPriceL,
         CodeVocabulary::TargPtsL, StopPtsTextL, StopPriceTextL, TargetPriceTextL, TargetPtsTextL);
  if (sides == 1 || sides == 2)
    side(ShortOrders, CodeVocabulary::StopPtsS, CodeVocabulary::StopPriceS, CodeVocabulary::TargPriceS,
         CodeVocabulary::TargPtsS, StopPtsTextS, StopPriceTextS, TargetPriceTextS, TargetPtsTextS);

  std::wstring& out = CodeText;
  // The heading appears only if there is something to put under it, with price levels first, then
  // distances, then targets.
  if (!stopPts.empty() || !stopPrice.empty() || !target.empty())
    out += L"\r\n" + CommentOpen + L"Exit stops and targets" + CommentClose + stopPrice + stopPts + target;

  bool stop = false, hasTarget = false;
  if (sides == 0 || sides == 2) {
    stop = stop || HasStopExit(LongOrders) != 0;
    hasTarget = hasTarget || HasTargetExit(LongOrders) != 0;
  }
  if (sides == 1 || sides == 2) {
    stop = stop || HasStopExit(ShortOrders) != 0;
    hasTarget = hasTarget || HasTargetExit(ShortOrders) != 0;
  }
  // Either kind of exit may fall on the bar of entry, so one is enough for this option. Immediate
  // activation and ApplyStop need a stop exit and the platform's protective stop together.
  if (stop || hasTarget) out += L"\r\nSetOption(\"AllowSameBarExit\", True);\r\n";
  if (usesStop && stop) out += L"SetOption(\"ActivateStopsImmediately\", True);\r\n" + stopOption;
}
