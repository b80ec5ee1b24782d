// The protective stops at a price level (or the entry price) moved away from the
// position: the stop line, the trade risk of position sizing, the stop size for a
// stop acting from the bar of entry and the AFL stop arrays.

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "rules/ValueTypeNames.h"

namespace {

// Derives several texts from one stop order: the line that sets the stop price, the money risk per
// unit and, when the stop acts from the bar of entry, its initial size. Level and offset are built
// first, as text, and everything else is combined from them. MMStopText is shared by both sides
// and the long side takes precedence, so the long stop has to be written before the short one. AFL
// differs in that prices and distances pass through arrays read per bar.
constexpr GPNodeType kAveTrueRange = 13;
constexpr GPValType kStopPointsValueType = 47;
constexpr GPValType kExitMultipleValueType = 38;
constexpr std::int32_t kExitRanges = 1;

}  // namespace

void CodeWriter::WritePriceMMStop(std::int32_t index) { WritePriceStopOfSide(index, 0); }
void CodeWriter::WritePriceMMStopShort(std::int32_t index) { WritePriceStopOfSide(index, 1); }

void CodeWriter::WritePriceStopOfSide(std::int32_t index, std::int32_t side) {
  const GPArray<GPOrder>& orders = side == 0 ? LongOrders : ShortOrders;
  const GPOrder& order = orders[index];
  const GPSettings& build = Genome->BuildSettings;
  const std::int32_t sides = Genome->CodeSettings.MarketSides;
  // One stop serves both sides while stops act from the bar of entry.
  const bool sharedStop = Genome->UsesProtectiveStop() != 0;
  const bool longSide = side == 0;
  const std::wstring letter = longSide ? L"L" : L"S";
  const bool ninja = IsNinjaScriptCode(CodeType);

  PriceLevelNaming naming;
  naming.side = side;
  naming.orderIndex = index;
  naming.paramBase = L"NMM";
  naming.pivotBase = L"LevMM";
  naming.bandBase = L"NStdStop";
  naming.selector = kExitRanges;
  naming.stopLevel = 1;
  // A stop shared by both sides drops the side letter, so that long and short text refer to the
  // same inputs.
  naming.lettered = SideLettered(side) && !sharedStop;
  // The short side declares inputs only if no long stop provides them: in short-only code, in a
  // build that was not two-sided, or when the sides are neither symmetric nor sharing one stop.
  naming.declares = longSide || sides == 1 || build.MarketSides != 2 || (build.LongShortSymmetry == 0 && !sharedStop);
  naming.suffix = naming.lettered ? SideSuffix(side) : std::wstring();
  // Follows naming.lettered instead of SidedName, which knows nothing of the shared stop and would
  // still add the letter.
  auto named = [&](const wchar_t* base) { return std::wstring(base) + (naming.lettered ? letter : L""); };
  auto multiple = [&] {
    std::wstring name = named(L"MMFr");
    if (naming.declares) {
      name = UniqueOrderInputName(name);
      AddFixedRealInput(name, order.amount, 4, kExitMultipleValueType, kExitRanges,
                        ValueTypeDescription(kExitMultipleValueType, CodeType) + naming.suffix);
    }
    return name;
  };

  const bool atEntry = order.node1.nodeType == kNodeZero;
  const std::wstring level = atEntry ? EntryPriceText : PriceNodeText(order.node1, 0, naming);
  const GPNodeType offsetType = order.node2.nodeType;
  const bool hasOffset = offsetType != kNodeNone;
  // Kept without a sign, because the stop price needs it subtracted or added while the distance
  // and the risk need it as a positive size.
  std::wstring offset;
  if (offsetType == kNodeConstant) {
    offset = named(L"MMPts");
    if (naming.declares) {
      offset = UniqueOrderInputName(offset);
      AddFixedRealInput(offset, order.amount, 6, kStopPointsValueType, kExitRanges,
                        ValueTypeDescription(kStopPointsValueType, CodeType) + naming.suffix);
    }
  } else if (offsetType == kAveTrueRange) {
    const bool shared = Genome->SharedATR != 0;
    std::wstring lookback = L"NATRMM" + (naming.lettered ? letter : L"");
    std::wstring variable = L"ATRMM" + (naming.lettered ? letter : L"");
    if (shared && SideLettered(side)) {
      // A shared stop reads the long side's range.
      const std::wstring sharedLetter = sharedStop ? L"L" : letter;
      lookback = L"NATR" + sharedLetter;
      variable = L"ATR" + sharedLetter;
    } else if (shared) {
      lookback = L"NATR";
      variable = std::wstring(CodeVocabulary::AveTR);
    }
    const std::int32_t count = longSide ? AtrVarCountL : AtrVarCountS;
    // With an unshared range, the long side declares one for every stop. The short side does so
    // too, except where the code is not short-only and the stop is shared; then it declares one
    // only if it has none yet.
    const bool declaresRange = longSide ? count < 1 || !shared
                                        : count < 1 || (!shared && !(sides != 1 && sharedStop));
    if (naming.declares && declaresRange)
      DeclareAtrVariable(lookback, variable, order.node2.param1, side, kExitRanges, naming.suffix);
    // Built after the declaration, which may have added a number to variable.
    offset = multiple() + L" * " + variable + (ninja ? L"[0]" : L"");
  } else if (hasOffset) {
    const std::wstring first = PriceNodeText(order.node2, 1, naming);
    const std::wstring second = PriceNodeText(order.node3, 2, naming);
    const std::wstring factor = multiple();
    if (order.node3.nodeType == kNodeNone) offset = factor + L" * " + first;
    else if (order.absDifference != 0) offset = factor + L" * " + AbsText + first + L" - " + second + L")";
    else offset = factor + L" * (" + first + L" - " + second + L")";
  }

  // The stop lies on the losing side: with a level of 50 and an offset of 2, a long stop is 48 and
  // a short stop is 52.
  const std::wstring stop = hasOffset ? level + (longSide ? L" - " : L" + ") + offset : level;
  const std::wstring stopPriceArray(longSide ? CodeVocabulary::StopPriceL : CodeVocabulary::StopPriceS);
  const std::wstring stopPtsArray(longSide ? CodeVocabulary::StopPtsL : CodeVocabulary::StopPtsS);
  // Without a stop or limit entry the position enters at the signal bar's close.
  const bool entryVar = HasStopEntry(orders) || HasLimitEntry(orders);
  // These variables are the ones the price entry pieces assign, so the text built here is valid
  // only after those statements.
  const std::wstring entry = entryVar ? (longSide ? L"EntPrL" : L"EntPrS") : CloseText;
  std::wstring distance;
  if (atEntry) {
    // Measured from the entry price, the distance is the offset itself and needs no subtraction.
    distance = hasOffset ? offset : L"0";
  } else if (CodeType == kCodeAFL) {
    distance = longSide ? entry + L" - " + stopPriceArray : stopPriceArray + L" - " + entry;
  } else {
    // The parentheses keep the sign right: with an entry of 100, a level of 98 and an offset of 1,
    // 100 - (98 - 1) is 3, whereas without them it would be 1.
    const std::wstring stopTerm = hasOffset ? L"(" + stop + L")" : level;
    distance = longSide ? entry + L" - " + stopTerm : stopTerm + L" - " + entry;
  }
  std::wstring risk;
  // An offset is a single name or a product, so it can be multiplied as it stands; the distance
  // below is a difference and needs parentheses.
  if (atEntry) risk = hasOffset ? offset + L" * " + PointValueText : L"0";
  else risk = L"(" + distance + L") * " + PointValueText;
  (longSide ? StopSizeTextL : StopSizeTextS) = risk;

  std::wstring& stopLine = longSide ? StopCalcL : StopCalcS;
  const std::wstring keyword = longSide ? L"LStop = " : L"SStop = ";
  // The long side sets the entry-bar size; the short side only when no long stop did.
  const bool setsEntryBarSize = longSide || MMStopText.empty();
  if (CodeType == kCodeAFL) {
    // A stop measured from the entry price stores only its distance per bar and applies it to the
    // entry price here; a stop at a level stores the finished price.
    stopLine = atEntry ? keyword + level + (longSide ? L" - " : L" + ") + stopPtsArray + L"[bar];\r\n"
                       : keyword + stopPriceArray + L"[bar];\r\n";
  } else if (!sharedStop) {
    stopLine = keyword + stop + L";\r\n";
  } else if (CodeType == kCodeMQL4 || ninja) {
    stopLine = keyword + stop + L";\r\n";
    // The MQL4 text ends as a complete statement because WriteOrderPreamble puts it straight after
    // the equals sign; NinjaScript gets the bare expression. EasyLanguage, below, takes the money
    // risk instead of the distance.
    if (setsEntryBarSize) MMStopText = CodeType == kCodeMQL4 ? distance + L";\r\n" : distance;
  } else if (IsEasyLanguageCode(CodeType)) {
    // The stop acts through the entry-bar stop loss; no stop line.
    if (setsEntryBarSize) MMStopText = risk;
  }

  if (CodeType == kCodeAFL) {
    (longSide ? StopPtsTextL : StopPtsTextS) = distance + L";\r\n";
    // The distance text for a level stop reads the stop price array, so this text has to be
    // written out before that one.
    if (!atEntry) (longSide ? StopPriceTextL : StopPriceTextS) = stop + L";\r\n";
  }
}
