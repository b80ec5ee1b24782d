// The bar-count exits and the time exit: one integer input each.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "core/UtilitiesDateTime.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"
#include "rules/ParameterValues.h"
#include "rules/ValueTypeNames.h"

namespace {

// Turns bar-count and time exits into integer inputs, with one method per exit kind serving both
// sides. The input name is also kept for bar-count exits, so the exit conditions can refer to it.
// Short exits add nothing when the short side shares the long inputs. Bar-count names depend on
// counters that WriteLongOrderInputs sets to zero, so that call has to come first.
constexpr GPValType kLookbackValueType = 1;
constexpr GPValType kTimeValueType = 3;

std::wstring Int(std::int32_t value) { return platform::FormatW(L"%d", value); }

}  // namespace

void CodeWriter::WriteBarsExit(std::int32_t index) { WriteBarsExitOfSide(index, 0); }
void CodeWriter::WriteBarsExitShort(std::int32_t index) { WriteBarsExitOfSide(index, 1); }
void CodeWriter::WriteTimeExit(std::int32_t index) { WriteTimeExitOfSide(index, 0); }
void CodeWriter::WriteTimeExitShort(std::int32_t index) { WriteTimeExitOfSide(index, 1); }

// Names the input by side and running number, stores the name by exit type, then registers it with
// a range wide enough for its value.
void CodeWriter::WriteBarsExitOfSide(std::int32_t index, std::int32_t side) {
  if (side != 0 && ShortSharesLongInputs()) return;
  const GPOrder& order = (side == 0 ? LongOrders : ShortOrders)[index];
  std::int32_t& counter = side == 0 ? BarsExitCountL : BarsExitCountS;
  // Counted before use, so the first input ends in 1. The count runs across all three bar-count
  // types of a side, which keeps their names distinct.
  ++counter;
  const std::wstring name = SidedName(L"NBarEx", side) + Int(counter);
  const std::int32_t bars = order.GetIntInput();
  const wchar_t* description = L"Number of bars from entry for market exit";
  // There is one slot for each exit type and side, so a second order of the same type replaces the
  // name stored by the first.
  if (order.type == kExitAfterBars) {
    (side == 0 ? BarsExitText1L : BarsExitText1S) = name;
  } else if (order.type == kExitAfterBarsProfit) {
    (side == 0 ? BarsExitText2L : BarsExitText2S) = name;
    description = L"Number of bars from entry for market exit if profitable";
  } else {
    (side == 0 ? BarsExitText3L : BarsExitText3S) = name;
    description = L"Number of bars from entry for market exit if unprofitable";
  }
  // The look-back range, not the range random exits are drawn from: the input is
  // tuned like any other bar count.
  double minimum = 0.0;
  double maximum = 0.0;
  GetValueRange(kLookbackValueType, 1, Genome->CodeSettings, CodeType, bars, minimum, maximum);
  // The range is stretched to include the order's own value. With a range of 1 to 50, an exit
  // after 80 bars gives 1 to 80, while one after 20 bars leaves it unchanged.
  const auto low = static_cast<std::int32_t>(std::min(minimum, static_cast<double>(bars)));
  const auto high = static_cast<std::int32_t>(std::max(maximum, static_cast<double>(bars)));
  AddOrderInput(name, false, Int(bars), Int(low), Int(high), low, high, description + SideSuffix(side));
}

// Accepts index -1, which DispatchOrders passes when the settings ask for a time exit but the side
// has no such order.
void CodeWriter::WriteTimeExitOfSide(std::int32_t index, std::int32_t side) {
  if (side != 0 && ShortSharesLongInputs()) return;
  // The index test comes before the list access, so -1 is never used as a subscript. A time set in
  // the settings also wins over the order's own time.
  const GPSettings& code = Genome->CodeSettings;
  // Without an order (index -1) the exit time is the settings' own.
  const std::int32_t hhmm = code.ExitAtTime != 0 || index < 0
                                ? DateTimeToHHMM(code.ExitTime)
                                : (side == 0 ? LongOrders : ShortOrders)[index].exitTime;
  // NinjaScript and AFL compare times with seconds.
  const bool withSeconds = IsNinjaScriptCode(CodeType) || CodeType == kCodeAFL;
  // Appends zero seconds: 1545 becomes 154500. Other code types keep 1545.
  const std::int32_t value = withSeconds ? hhmm * 100 : hhmm;
  // The written range is the single value itself, while the numeric limits allow a time up to
  // 235959.
  AddOrderInput(SidedName(L"TimeEx", side), false, Int(value), Int(value), Int(value), 0.0, 235959.0,
                ValueTypeDescription(kTimeValueType, CodeType) + SideSuffix(side));
  if (CodeType != kCodeAFL) return;
  // The session times the AFL exit tests read; parameters, not counted inputs.
  auto session = [&](const std::wstring& name, std::int32_t hhmmss, const wchar_t* description) {
    InputDecls.push_back(name + L" = Param(\"" + name + L"\", " + Int(hhmmss) + L", " + Int(hhmmss) + L", " +
                         Int(hhmmss) + L");");
    InputDescriptions.push_back(description);
  };
  session(SessionStartText, SessionStart, L"Session start time (HHMMSS format)");
  session(SessionEndText, SessionEnd, L"Session end time (HHMMSS format)");
}
