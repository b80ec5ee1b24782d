// The protective stops a money amount or a percentage away from the entry price:
// the stop line, the stop size for a stop acting from the bar of entry, the AFL
// stop distance and the trade risk of position sizing.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "core/UtilitiesNumberText.h"
#include "genome/QWGenome.h"
#include "rules/ParameterValues.h"

namespace {

constexpr GPValType kPercentStopValueType = 28;
constexpr GPValType kFixedStopValueType = 29;

}  // namespace

void CodeWriter::WriteFixedMMStop(std::int32_t index) { WriteSizedStopOfSide(index, 0, false); }
void CodeWriter::WriteFixedMMStopShort(std::int32_t index) { WriteSizedStopOfSide(index, 1, false); }
void CodeWriter::WritePctMMStop(std::int32_t index) { WriteSizedStopOfSide(index, 0, true); }
void CodeWriter::WritePctMMStopShort(std::int32_t index) { WriteSizedStopOfSide(index, 1, true); }

void CodeWriter::WriteSizedStopOfSide(std::int32_t index, std::int32_t side, bool percent) {
  const GPArray<GPOrder>& orders = side == 0 ? LongOrders : ShortOrders;
  const GPOrder& order = orders[index];
  const GPSettings& build = Genome->BuildSettings;
  // One stop size for both sides while stops act from the bar of entry.
  const bool sharedStop = Genome->UsesProtectiveStop() != 0;
  const bool usesLongInput = side != 0 && Genome->CodeSettings.MarketSides != 1 && build.MarketSides == 2 &&
                             (build.LongShortSymmetry != 0 || sharedStop);
  const std::wstring base = percent ? L"MMStopPct" : L"MMStopSz";
  std::wstring name = base;
  if (!usesLongInput) {
    name = UniqueOrderInputName(sharedStop ? base : SidedName(base, side));
    const std::wstring suffix = sharedStop ? std::wstring() : SideSuffix(side);
    if (percent) {
      const double value = order.amount;
      double minimum = 0.0;
      double maximum = 0.0;
      GetValueRange(kPercentStopValueType, 2, Genome->CodeSettings, CodeType, value, minimum, maximum);
      minimum = std::min(minimum, value);
      maximum = std::max(maximum, value);
      AddOrderInput(name, true, FormatFixedDecimals(value, 3), FormatFixedDecimals(minimum, 3),
                    FormatFixedDecimals(maximum, 3), minimum, maximum,
                    L"Value of percentage money management stop" + suffix);
    } else {
      AddRangedRealInput(name, order.amount, kFixedStopValueType,
                         L"Value of fixed size money management stop per share/contract" + suffix);
    }
  }

  const std::wstring& entry = EntryPriceText;
  const std::wstring stopStart = (side == 0 ? L"LStop = " : L"SStop = ") + entry + (side == 0 ? L" - " : L" + ");
  std::wstring& stopLine = side == 0 ? StopCalcL : StopCalcS;
  // The long side sets the entry-bar size; the short side only when no long stop did.
  const bool setsEntryBarSize = side == 0 || MMStopText.empty();
  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  const bool ninja = IsNinjaScriptCode(CodeType);
  const bool mql4 = CodeType == kCodeMQL4;
  const bool entryBar = sharedStop && CodeType != kCodeAFL;
  if (percent) {
    const std::wstring line = stopStart + AbsText + entry + L") * " + name + L"/100.0;\r\n";
    if (!entryBar || mql4 || ninja) stopLine = line;
    if (entryBar && setsEntryBarSize) {
      if (mql4) MMStopText = name + L"/100.0 * MathAbs(Close[0]);\r\n";
      else if (easyLanguage) MMStopText = name + L"/100.0 * " + PointValueText + L" * ";
      else if (ninja) MMStopText = name + L"/100.0 * ";
    }
  } else if (!entryBar) {
    stopLine = stopStart + name + L"/" + PointValueText + L";\r\n";
  } else if (mql4) {
    if (setsEntryBarSize) MMStopText = name + L"/" + PointValueText + L";\r\n";
    stopLine = stopStart + MMStopText;
  } else if (easyLanguage) {
    // The stop acts through the entry-bar stop loss; no stop line.
    if (setsEntryBarSize) MMStopText = name;
  } else if (ninja) {
    if (setsEntryBarSize) MMStopText = name + L"/" + PointValueText;
    stopLine = stopStart + MMStopText + L";\r\n";
  }

  if (CodeType == kCodeAFL) {
    const bool marketEntry = orders.count > 0 && orders[0].type == kEnterAtMarket;
    const std::wstring price = marketEntry ? L"C" : (side == 0 ? L"EntPrL" : L"EntPrS");
    (side == 0 ? StopPtsTextL : StopPtsTextS) =
        percent ? name + L"/100.0 * abs(" + price + L");\r\n" : name + L"/" + PointValueText + L";\r\n";
  }
  (side == 0 ? StopSizeTextL : StopSizeTextS) =
      percent ? name + L"/100.0 * " + PointValueText + L" * " + AbsText + CloseText + L")" : name;
}
