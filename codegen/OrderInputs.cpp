// The inputs of the orders (through the order pieces), of the price band for
// limit orders and of position sizing, continuing the rule inputs' count.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "core/UtilitiesNumberText.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Produces the inputs for orders, the price band and position sizing. WriteLongOrderInputs must
// run before WriteShortOrderInputs even for short-only strategies, because it clears the state
// both sides add to. Both then go through DispatchOrders, which walks the order list and calls the
// writer for each order type. The price band and sizing methods build their own declaration lines
// in the syntax of the target language and register them with AddInput.
std::wstring Int(std::int32_t value) { return platform::FormatW(L"%d", value); }

}  // namespace

// Clears the leftovers of an earlier run before it looks at the sides, so the short side also
// starts clean when no long side is traded.
void CodeWriter::WriteLongOrderInputs() {
  AtrStmts.clear();
  EntryPriceStmts.clear();
  OrderInputNamesTaken.clear();
  StopCalcL.clear();
  StopCalcS.clear();
  MMStopText.clear();
  AtrVarCountL = 0;
  AtrVarCountS = 0;
  BarsExitCountL = 0;
  BarsExitCountS = 0;
  const std::int32_t sides = Genome->CodeSettings.MarketSides;
  if (sides != 0 && sides != 2) return;
  // A market entry is the starting assumption; a stop or limit entry found in the list replaces
  // it.
  EntryOrderL = EnterMarketL;
  DispatchOrders(0);
}

// Clears nothing, so that names and statements of the long side stay known while the short inputs
// are added.
void CodeWriter::WriteShortOrderInputs() {
  const std::int32_t sides = Genome->CodeSettings.MarketSides;
  if (sides != 1 && sides != 2) return;
  EntryOrderS = EnterMarketS;
  DispatchOrders(1);
}

// Inputs appear in the order of the order list, since each writer adds its own as it is reached.
void CodeWriter::DispatchOrders(std::int32_t side) {
  const GPArray<GPOrder>& orders = side == 0 ? LongOrders : ShortOrders;
  const bool longSide = side == 0;
  for (std::int32_t i = 0; i < orders.count; ++i) {
    switch (orders[i].type) {
      case kEnterOnStopPrice:
      case kEnterAtLimitPrice:
        longSide ? WritePriceEntry(i) : WritePriceEntryShort(i);
        break;
      case kExitAtTargetPrice:
        longSide ? WritePriceTarget(i) : WritePriceTargetShort(i);
        break;
      case kTrailingStopATR:
        longSide ? WriteATRTrailStop(i) : WriteATRTrailStopShort(i);
        break;
      case kExitAfterBars:
      case kExitAfterBarsProfit:
      case kExitAfterBarsLoss:
        longSide ? WriteBarsExit(i) : WriteBarsExitShort(i);
        break;
      case kProtectiveStopMoney:
        longSide ? WriteFixedMMStop(i) : WriteFixedMMStopShort(i);
        break;
      case kProtectiveStopPercent:
        longSide ? WritePctMMStop(i) : WritePctMMStopShort(i);
        break;
      case kProtectiveStopPrice:
        longSide ? WritePriceMMStop(i) : WritePriceMMStopShort(i);
        break;
      case kExitAfterTime:
        // An exit-after-time order alone is not enough: the input is left out unless the genome
        // reports a time exit for this side.
        if (Genome->HasTimeExit(side)) longSide ? WriteTimeExit(i) : WriteTimeExitShort(i);
        break;
      case kExitAtTargetMoney:
        longSide ? WriteFixedTarget(i) : WriteFixedTargetShort(i);
        break;
      case kExitAtTargetPercent:
        longSide ? WritePctTarget(i) : WritePctTargetShort(i);
        break;
      case kTrailingStopMoney:
        longSide ? WriteFloorTrailStop(i) : WriteFloorTrailStopShort(i);
        break;
      case kEnterOnStopMoney:
      // Stop and limit entries share a writer, which reads the order type again to choose the
      // direction from the close and the entry statement.
      case kEnterAtLimitMoney:
        longSide ? WriteFixedEntry(i) : WriteFixedEntryShort(i);
        break;
      case kEnterOnStopPercent:
      case kEnterAtLimitPercent:
        longSide ? WritePctEntry(i) : WritePctEntryShort(i);
        break;
      default:  // market orders, end-of-day and end-of-week exits: no inputs
        break;
    }
  }
  // "Exit after" in the settings exits at its time whether or not the side holds
  // an exit-after-time order (daily bars never get one): the exit block reads the
  // time input all the same.
  if (Genome->HasTimeExit(side) && FindOrderOfType(kExitAfterTime, orders) < 0)
    longSide ? WriteTimeExit(-1) : WriteTimeExitShort(-1);
}

// Writes nothing unless a price band is in use. The size is fixed at four decimals in each
// language, and NinjaScript stores it under its private field name while AddInput receives the
// public one.
void CodeWriter::WritePriceBandInput() {
  if (UsePriceBand == 0) return;
  const std::wstring name(CodeVocabulary::PriceBandSz);
  const std::wstring size = FormatFixedDecimals(PriceBandSize, 4);
  std::wstring line;
  if (CodeType == kCodeMQL4) line = L"extern double " + name + L" = " + size + L";";
  else if (IsEasyLanguageCode(CodeType)) line = name + L" (" + size + L"),";
  else if (IsNinjaScriptCode(CodeType)) line = L"private double " + NinjaFieldName(name) + L" = " + size + L";";
  else if (CodeType == kCodeAFL) line = name + L" = Param(\"" + name + L"\", " + size + L");";
  AddInput(line, name, 0.0, kNoUpperLimit, L"Size of price band for limit orders");
}

// Writes the sizing inputs in a fixed order, with the equity input first when the language needs
// one.
void CodeWriter::WritePositionSizingInputs() {
  const bool mql4 = CodeType == kCodeMQL4;
  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  const bool ninja = IsNinjaScriptCode(CodeType);
  const bool afl = CodeType == kCodeAFL;
  // One input of the given type word ("double", "bool", "int") and value text; AFL
  // takes the Param arguments after the value.
  auto add = [&](const std::wstring& name, const wchar_t* type, const std::wstring& value,
                 const std::wstring& aflValue, double minimum, double maximum, const wchar_t* description) {
    std::wstring line;
    // The four languages take the same value but declare it differently. Only AFL reads aflValue,
    // which may carry the default, minimum and maximum in one text.
    if (mql4) line = L"extern " + std::wstring(type) + L" " + name + L" = " + value + L";";
    else if (easyLanguage) line = name + L" (" + value + L"),";
    else if (ninja) line = L"private " + std::wstring(type) + L" " + NinjaFieldName(name) + L" = " + value + L";";
    else if (afl) line = name + L" = Param(\"" + name + L"\", " + aflValue + L");";
    AddInput(line, name, minimum, maximum, description);
  };

  if (NeedsEquityInput(CodeType) != 0) {
    // Only the description depends on the sizing method; the value is the starting equity in each
    // case. AFL is not given the starting equity wording.
    const wchar_t* description = UseStartEquity != 0 && !afl ? L"Starting account equity value"
                                 : SizingMethod == 4         ? L"Closed trade net profit"
                                                             : L"Current account equity value";
    const std::wstring value = FormatFixedDecimals(Genome->CodeSettings.StartingEquity, 2);
    add(EquityInputName, L"double", value, value, 0.0, kNoUpperLimit, description);
  }
  const std::wstring param = FormatFixedDecimals(SizingParam, 2);
  add(L"PSParam", L"double", param, param, 0.0, kNoUpperLimit, L"Position sizing parameter value");
  // AFL has no true or false parameter here, so it gets 1 or 0 with limits 0 and 1, while the
  // others get their own words.
  add(L"RoundPS", L"bool", RoundSize != 0 ? TrueText : FalseText, Int(RoundSize != 0 ? 1 : 0) + L", 0, 1", 0.0, 1.0,
      L"Round-to-nearest (true/false)");
  // The limits are widened to hold the value itself. RoundTo 5, MinSize 1 and SizeLimit 100 give
  // "5, 1, 100"; a RoundTo of 200 would raise the maximum to 200.
  add(L"RoundTo", L"int", Int(RoundTo),
      Int(RoundTo) + L", " + Int(std::min(RoundTo, MinSize)) + L", " + Int(std::max(RoundTo, SizeLimit)),
      std::min(RoundTo, MinSize), std::max(RoundTo, SizeLimit), L"Round-to position size value");
  // The AFL parameter starts at the smaller of RoundTo and MinSize, whereas the registered input
  // may go down to 0.
  add(L"MinSize", L"int", Int(MinSize),
      Int(MinSize) + L", " + Int(std::min(RoundTo, MinSize)) + L", " + Int(std::max(MinSize, SizeLimit)), 0.0,
      std::max(MinSize, SizeLimit), L"Minimum allowable position size");
  // AFL needs a finite maximum and gets the larger of MinSize and SizeLimit; the registered input
  // has no upper limit.
  add(L"SizeLimit", L"int", Int(SizeLimit),
      Int(SizeLimit) + L", " + Int(std::min(MinSize, SizeLimit)) + L", " + Int(std::max(MinSize, SizeLimit)),
      std::min(SizeLimit, MinSize), kNoUpperLimit, L"Maximum allowable position size");
}
