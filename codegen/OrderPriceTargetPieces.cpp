// The profit targets at a price level (or the entry price) moved by points, a
// multiple of the average true range or a multiple of an indicator (difference).

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/QWGenome.h"
#include "rules/ValueTypeNames.h"

namespace {

// Builds the price text of a profit target for one side and selects the matching exit order text.
// The level comes from the first node or the entry price, and the offset from the second and third
// nodes, declaring inputs on the way. Outside AFL the finished expression goes straight into the
// target text. In AFL, values that change from bar to bar go into separate array texts, and the
// target text only reads the arrays.
constexpr GPNodeType kAveTrueRange = 13;
constexpr GPValType kTargetPointsValueType = 48;
constexpr GPValType kExitMultipleValueType = 38;
constexpr std::int32_t kExitRanges = 1;

}  // namespace

void CodeWriter::WritePriceTarget(std::int32_t index) { WritePriceTargetOfSide(index, 0); }
void CodeWriter::WritePriceTargetShort(std::int32_t index) { WritePriceTargetOfSide(index, 1); }

void CodeWriter::WritePriceTargetOfSide(std::int32_t index, std::int32_t side) {
  const GPOrder& order = (side == 0 ? LongOrders : ShortOrders)[index];
  // The target lies on the winning side: an entry of 50 with 3 points gives 53 for a long and 47
  // for a short.
  const std::wstring op = side == 0 ? L" + " : L" - ";
  const bool ninja = IsNinjaScriptCode(CodeType);

  PriceLevelNaming naming;
  naming.side = side;
  naming.orderIndex = index;
  naming.paramBase = L"NTarg";
  naming.pivotBase = L"LevTarg";
  naming.bandBase = L"NStdTarg";
  naming.selector = kExitRanges;
  naming.lettered = SideLettered(side);
  // Unlike the protective stops, targets do not depend on whether a stop is shared, so the entry
  // rule for sharing inputs applies here.
  naming.declares = side == 0 || !ShortSharesLongInputs();
  naming.suffix = SideSuffix(side);
  // Adds an input each time it declares, so each offset branch calls it once and keeps the result.
  auto multiple = [&] {
    std::wstring name = SidedName(L"TargFr", side);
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
  std::wstring target = level;
  std::wstring points;
  // Refers to the member directly, so assigning it also publishes the text for the AFL array. Only
  // the range and indicator branches assign it; a constant offset or none leaves it as it was.
  std::wstring& offset = side == 0 ? TargetPtsTextL : TargetPtsTextS;
  if (offsetType == kNodeConstant) {
    points = SidedName(L"TargPts", side);
    if (naming.declares) {
      points = UniqueOrderInputName(points);
      AddFixedRealInput(points, order.amount, 6, kTargetPointsValueType, kExitRanges,
                        ValueTypeDescription(kTargetPointsValueType, CodeType) + naming.suffix);
    }
    target = level + op + points;
  } else if (offsetType == kAveTrueRange) {
    const bool shared = Genome->SharedATR != 0;
    const std::wstring lookback = shared ? SidedName(L"NATR", side) : SidedName(L"NATRTarg", side);
    std::wstring variable = shared ? (naming.lettered ? SidedName(L"ATR", side) : std::wstring(CodeVocabulary::AveTR))
                                   : SidedName(L"ATRTarg", side);
    // A shared range is declared by the first order on this side that needs it, which may be an
    // entry or a stop; later orders just read the variable.
    if (naming.declares && ((side == 0 ? AtrVarCountL : AtrVarCountS) < 1 || !shared))
      DeclareAtrVariable(lookback, variable, order.node2.param1, side, kExitRanges, naming.suffix);
    // Stored without a sign; the direction is added where the offset is applied, so one text
    // serves both the price and the array.
    offset = multiple() + L" * " + variable + (ninja ? L"[0]" : L"");
    target = level + op + offset;
  } else if (offsetType != kNodeNone) {
    const std::wstring first = PriceNodeText(order.node2, 1, naming);
    const std::wstring second = PriceNodeText(order.node3, 2, naming);
    // Called after both node texts so that their inputs are declared ahead of the multiple.
    const std::wstring factor = multiple();
    if (order.node3.nodeType == kNodeNone) offset = factor + L" * " + first;
    else if (order.absDifference != 0) offset = factor + L" * " + AbsText + first + L" - " + second + L")";
    else offset = factor + L" * (" + first + L" - " + second + L")";
    target = level + op + offset;
  }

  std::wstring& price = side == 0 ? TargetCalcL : TargetCalcS;
  if (CodeType != kCodeAFL) {
    price = target;
  } else if (atEntry) {
    // The AFL offset is an array the set-up fills; the bar loop reads it per bar.
    const std::wstring array(side == 0 ? CodeVocabulary::TargPtsL : CodeVocabulary::TargPtsS);
    // A constant offset is the same on every bar, so its input can be used directly and no array
    // is needed. A range or indicator offset is read from the array at the current bar.
    price = offsetType == kNodeNone || offsetType == kNodeConstant ? target : level + op + array + L"[bar]";
  } else {
    // For a target at a level the whole price is stored in the array, offset included, so nothing
    // is added here. The text assigned next is a bare expression, without the statement ending
    // that the stop texts carry.
    price = std::wstring(side == 0 ? CodeVocabulary::TargPriceL : CodeVocabulary::TargPriceS) + L"[bar]";
    (side == 0 ? TargetPriceTextL : TargetPriceTextS) = target;
  }
  (side == 0 ? TargetOrderL : TargetOrderS) = side == 0 ? ExitTargetL : ExitTargetS;
}
