// The entries on a stop or at a limit at a price level of the strategy: an
// indicator or price, moved by points, a multiple of the average true range or a
// multiple of an indicator (difference).

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/QWGenome.h"
#include "rules/ValueTypeNames.h"

namespace {

// Turns one price entry order into generated statements that compute its entry price, for either
// side. The level text comes from the first node; the second and third nodes give an optional
// offset, scaled by the order's amount and added or subtracted according to side and order type.
// Inputs are declared along the way, and the statements collect in EntryPriceStmts, where later
// ones read the variable set by earlier ones. The long and short methods differ only in the side
// they pass on.
constexpr GPNodeType kAveTrueRange = 13;
constexpr GPValType kEntryPointsValueType = 47;
constexpr GPValType kEntryMultipleValueType = 37;
constexpr std::int32_t kEntryRanges = 0;

}  // namespace

void CodeWriter::WritePriceEntry(std::int32_t index) { WritePriceEntryOfSide(index, 0); }
void CodeWriter::WritePriceEntryShort(std::int32_t index) { WritePriceEntryOfSide(index, 1); }

void CodeWriter::WritePriceEntryOfSide(std::int32_t index, std::int32_t side) {
  const GPOrder& order = (side == 0 ? LongOrders : ShortOrders)[index];
  const bool limit = order.type == kEnterAtLimitPrice;
  // A long stop and a short limit lie above the level.
  const bool above = (side == 0) != limit;
  const std::wstring op = above ? L" + " : L" - ";
  // Any type other than the limit type is treated as a stop entry.
  if (side == 0) EntryOrderL = limit ? EnterLimitL : EnterStopL;
  else EntryOrderS = limit ? EnterLimitS : EnterStopS;

  PriceLevelNaming naming;
  naming.side = side;
  naming.orderIndex = index;
  naming.paramBase = L"NBarEnt";
  naming.pivotBase = L"LevEnt";
  naming.bandBase = L"NStdEnt";
  naming.selector = kEntryRanges;
  naming.lettered = SideLettered(side);
  // A short side that shares the long inputs still builds the names it reads, but neither reserves
  // nor declares them.
  naming.declares = side == 0 || !ShortSharesLongInputs();
  naming.suffix = SideSuffix(side);
  // Each call that declares reserves another name and adds another input, so it is called once per
  // order, after the node texts, which puts the multiple behind their inputs.
  auto multiple = [&] {
    std::wstring name = SidedName(L"EntFr", side);
    if (naming.declares) {
      name = UniqueOrderInputName(name);
      AddFixedRealInput(name, order.amount, 4, kEntryMultipleValueType, kEntryRanges,
                        ValueTypeDescription(kEntryMultipleValueType, CodeType) + naming.suffix);
    }
    return name;
  };

  const std::wstring level = PriceNodeText(order.node1, 0, naming);
  std::wstring price = level;
  const GPNodeType offset = order.node2.nodeType;
  // For a constant offset the amount is the distance in points itself; in the other offset
  // branches it is a multiplier. With no offset node the price stays at the level and the amount
  // is not used.
  if (offset == kNodeConstant) {
    std::wstring points = SidedName(L"EntPts", side);
    if (naming.declares) {
      points = UniqueOrderInputName(points);
      AddFixedRealInput(points, order.amount, 6, kEntryPointsValueType, kEntryRanges,
                        ValueTypeDescription(kEntryPointsValueType, CodeType) + naming.suffix);
    }
    price = level + op + points;
  } else if (offset == kAveTrueRange) {
    const bool shared = Genome->SharedATR != 0;
    const std::wstring lookback = shared ? (naming.lettered ? SidedName(L"NATR", side) : L"NATR")
                                         : SidedName(L"NATREn", side);
    std::wstring variable = shared ? (naming.lettered ? SidedName(L"ATR", side) : std::wstring(CodeVocabulary::AveTR))
                                   : SidedName(L"ATREn", side);
    // A shared range is declared only while this side has none yet; an unshared one is declared
    // for each order. The call may append a number to variable, so the price text must be built
    // after it.
    if (naming.declares && ((side == 0 ? AtrVarCountL : AtrVarCountS) < 1 || !shared))
      DeclareAtrVariable(lookback, variable, order.node2.param1, side, kEntryRanges, naming.suffix);
    const std::wstring factor = multiple();
    price = level + op + factor + L" * " + variable + (IsNinjaScriptCode(CodeType) ? L"[0]" : L"");
  } else if (offset != kNodeNone) {
    const std::wstring first = PriceNodeText(order.node2, 1, naming);
    const std::wstring second = PriceNodeText(order.node3, 2, naming);
    const std::wstring factor = multiple();
    // AbsText brings its own opening parenthesis, so only the closing one is added here.
    if (order.node3.nodeType == kNodeNone) price = level + op + factor + L" * " + first;
    else if (order.absDifference != 0) price = level + op + factor + L" * " + AbsText + first + L" - " + second + L")";
    else price = level + op + factor + L" * (" + first + L" - " + second + L")";
  }

  const std::wstring var = side == 0 ? L"EntPrL" : L"EntPrS";
  if (CodeType == kCodeMQL4) {
    // The declaration has to precede the rounding statement, which reads and reassigns the same
    // variable.
    EntryPriceStmts.push_back(L"double " + var + L" = " + price + L";\r\n");
    // The price rounded to a tick away from the market, where the order can fill.
    EntryPriceStmts.push_back(var + L" = ExactPrice(" + var + (above ? L", 1);\r\n" : L", -1);\r\n"));
  } else {
    EntryPriceStmts.push_back(var + L" = " + price + L";\r\n");
  }
  if (limit && UsePriceBand != 0) {
    // The flag is true while the limit price lies within the band around the close: a limit of 100
    // with a close of 103 and a band of 2 gives false. It must follow the price statement because
    // it reads that variable.
    const std::wstring flag(side == 0 ? CodeVocabulary::InBandEnL : CodeVocabulary::InBandEnS);
    EntryPriceStmts.push_back(flag + L" = " + AbsText + var + L" - " + CloseText + L") <= " +
                              std::wstring(CodeVocabulary::PriceBandSz) + L";\r\n");
  }
}
