// The trailing stop that starts once the open profit passes a money floor.

#include "codegen/CodeWriter.h"
#include "core/UtilitiesNumberText.h"
#include "genome/QWGenome.h"

namespace {

// Builds the condition under which a trailing stop becomes active: the open profit per share has
// passed a floor. One routine serves both sides; it adds a floor input and a percentage input
// unless the short side shares the long ones, then stores the condition in that side's trail text.
constexpr GPValType kFixedStopValueType = 29;

}  // namespace

void CodeWriter::WriteFloorTrailStop(std::int32_t index) { WriteFloorTrailStopOfSide(index, 0); }
void CodeWriter::WriteFloorTrailStopShort(std::int32_t index) { WriteFloorTrailStopOfSide(index, 1); }

void CodeWriter::WriteFloorTrailStopOfSide(std::int32_t index, std::int32_t side) {
  const GPOrder& order = (side == 0 ? LongOrders : ShortOrders)[index];
  const bool shared = side != 0 && ShortSharesLongInputs();
  std::wstring floorName = L"TrailFlr";
  if (!shared) {
    floorName = UniqueOrderInputName(SidedName(L"TrailFlr", side));
    const std::wstring suffix = SideSuffix(side);
    AddRangedRealInput(floorName, order.amount, kFixedStopValueType,
                       L"Trailing stop floor value per share/contract" + suffix);
    const std::wstring percent = FormatFixedDecimals(order.secondAmount, 4);
    AddOrderInput(UniqueOrderInputName(SidedName(L"TrailPct", side)), true, percent, L"0", L"100", 0.0, 100.0,
                  L"Trailing stop percentage" + suffix);
  }
  // AFL holds the close as an array, so the current bar has to be picked out.
  const std::wstring close = CodeType == kCodeAFL ? CloseText + L"[bar]" : CloseText;
  // Profit is in price points, hence the floor is divided by the point value: 500 at 50 a point
  // needs more than 10 points.
  const std::wstring profit = side == 0 ? close + L" - " + EntryPriceText : EntryPriceText + L" - " + close;
  (side == 0 ? TrailCalcL : TrailCalcS) = IfOpen + profit + L" > " + floorName + L"/" + PointValueText + IfClose;
}
