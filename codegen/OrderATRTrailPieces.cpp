// The trailing stop that starts once the open profit passes a multiple of the
// average true range.

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "core/UtilitiesNumberText.h"
#include "genome/QWGenome.h"
#include "rules/ValueTypeNames.h"

namespace {

// Writes the inputs and the starting condition of one trailing stop, for either side, through a
// single shared method. It settles on an ATR variable first, then on the two inputs, and finally
// combines these names with the entry price and close into TrailCalcL or TrailCalcS. The trailing
// percentage is only declared here and is not part of that condition.
constexpr GPValType kExitMultipleValueType = 38;
constexpr std::int32_t kExitRanges = 1;

}  // namespace

void CodeWriter::WriteATRTrailStop(std::int32_t index) { WriteATRTrailStopOfSide(index, 0); }
void CodeWriter::WriteATRTrailStopShort(std::int32_t index) { WriteATRTrailStopOfSide(index, 1); }

void CodeWriter::WriteATRTrailStopOfSide(std::int32_t index, std::int32_t side) {
  const GPOrder& order = (side == 0 ? LongOrders : ShortOrders)[index];
  // When the short side shares the long inputs, nothing is declared for it and the condition
  // refers to existing names, so the long side has to be written first.
  const bool declares = side == 0 || !ShortSharesLongInputs();
  const bool lettered = SideLettered(side);
  const bool shared = Genome->SharedATR != 0;
  const std::wstring suffix = SideSuffix(side);

  const std::wstring lookback = shared ? SidedName(L"NATR", side) : SidedName(L"NATRTrail", side);
  std::wstring variable = shared ? (lettered ? SidedName(L"ATR", side) : std::wstring(CodeVocabulary::AveTR))
                                 : SidedName(L"ATRTrail", side);
  const std::int32_t count = side == 0 ? AtrVarCountL : AtrVarCountS;
  // A shared ATR is declared only if this side has none yet; later orders reuse it. A separate ATR
  // is declared for this stop whatever the count.
  if (declares && (count < 1 || !shared))
    DeclareAtrVariable(lookback, variable, order.node2.param1, side, kExitRanges, shared ? L"" : suffix);

  std::wstring floor = SidedName(L"ATRFrTrail", side);
  std::wstring percent = SidedName(L"TrailPct", side);
  if (declares) {
    floor = UniqueOrderInputName(floor);
    AddFixedRealInput(floor, order.amount, 4, kExitMultipleValueType, kExitRanges,
                      ValueTypeDescription(kExitMultipleValueType, CodeType) + suffix);
    percent = UniqueOrderInputName(percent);
    AddOrderInput(percent, true, FormatFixedDecimals(order.secondAmount, 4), L"0", L"100", 0.0, 100.0,
                  L"Trailing stop percentage" + suffix);
  }

  const bool afl = CodeType == kCodeAFL;
  // AFL holds prices and ranges as arrays and needs the bar index; NinjaScript needs [0] on the
  // range alone.
  const std::wstring close = afl ? CloseText + L"[bar]" : CloseText;
  const std::wstring range = variable + (afl ? L"[bar]" : IsNinjaScriptCode(CodeType) ? L"[0]" : L"");
  // Profit is positive for a winning trade on both sides. With a multiple of 2 and a range of 2.5,
  // a long entry at 100 and a close of 106 give 6 > 5, so the stop starts; a short needs a close
  // below 95.
  const std::wstring profit = side == 0 ? close + L" - " + EntryPriceText : EntryPriceText + L" - " + close;
  (side == 0 ? TrailCalcL : TrailCalcS) = IfOpen + profit + L" > " + floor + L" * " + range + IfClose;
}
