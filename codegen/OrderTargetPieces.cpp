// The profit targets a money amount or a percentage away from the entry price.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "genome/QWGenome.h"
#include "core/UtilitiesNumberText.h"
#include "rules/ParameterValues.h"

namespace {

// Builds the text of a profit target that lies a money amount or a percentage of the entry price
// away from it. Four wrappers choose side and kind, and WriteSizedTargetOfSide adds an input for
// the size, then stores the price expression and the exit order in that side's members. The order
// and function words are copied from members that SetVocabulary fills, so it has to run first.
constexpr GPValType kFixedTargetValueType = 35;
constexpr GPValType kPercentTargetValueType = 36;

std::wstring ThreeDecimals(double value) { return FormatFixedDecimals(value, 3); }

}  // namespace

void CodeWriter::WriteFixedTarget(std::int32_t index) { WriteSizedTargetOfSide(index, 0, false); }
void CodeWriter::WriteFixedTargetShort(std::int32_t index) { WriteSizedTargetOfSide(index, 1, false); }
void CodeWriter::WritePctTarget(std::int32_t index) { WriteSizedTargetOfSide(index, 0, true); }
void CodeWriter::WritePctTargetShort(std::int32_t index) { WriteSizedTargetOfSide(index, 1, true); }

void CodeWriter::WriteSizedTargetOfSide(std::int32_t index, std::int32_t side, bool percent) {
  const GPOrder& order = (side == 0 ? LongOrders : ShortOrders)[index];
  const std::wstring base = percent ? L"TargPct" : L"TargSz";
  std::wstring name = base;
  // A short side that shares the long inputs adds none of its own, and its expression uses the
  // bare base name.
  if (side == 0 || !ShortSharesLongInputs()) {
    name = UniqueOrderInputName(SidedName(base, side));
    const std::wstring suffix = SideSuffix(side);
    if (percent) {
      const double value = order.amount;
      double minimum = 0.0;
      double maximum = 0.0;
      GetValueRange(kPercentTargetValueType, 2, Genome->CodeSettings, CodeType, value, minimum, maximum);
      // Widens the range to hold the order's own value: 12 against 1 to 10 gives 1 to 12.
      minimum = std::min(minimum, value);
      maximum = std::max(maximum, value);
      AddOrderInput(name, true, ThreeDecimals(value), ThreeDecimals(minimum), ThreeDecimals(maximum), minimum,
                    maximum, L"Value of percentage exit target" + suffix);
    } else {
      AddRangedRealInput(name, order.amount, kFixedTargetValueType,
                         L"Value of fixed size exit target per share/contract" + suffix);
    }
  }
  // An entry at 50 with 4 percent gives 52 for a long and 48 for a short.
  const std::wstring sign = side == 0 ? L" + " : L" - ";
  (side == 0 ? TargetCalcL : TargetCalcS) =
      percent ? EntryPriceText + sign + AbsText + EntryPriceText + L") * " + name + L"/100.0"
              : EntryPriceText + sign + name + L"/" + PointValueText;
  (side == 0 ? TargetOrderL : TargetOrderS) = side == 0 ? ExitTargetL : ExitTargetS;
}
