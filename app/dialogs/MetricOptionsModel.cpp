#include "app/dialogs/MetricOptionsModel.h"

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/SettingsWrite.h"
#include "core/UtilitiesNumberText.h"
#include "data/GPSettings.h"
#include "results/MetricValueText.h"

namespace {
// The conversion buffer held 111 characters; the rest of a longer text is not read.
constexpr std::size_t kSignificantCharacters = 111;
constexpr std::int32_t kAtrMultipleFormat = 51;  // a metric shown with four decimals
}  // namespace

void MetricOptionsModel::Load(const GPSettings& settings) {
  sides = settings.IdealSides;
  adaptive = settings.IdealAdaptive;
  values = {settings.IdealMinProfit, settings.IdealMaxMAE, settings.IdealMinProfitATR, settings.IdealMaxMAEATR};
  texts[kMinProfit] = FormatSignificantMin2Decimals(values[kMinProfit], 8, 0);
  texts[kMaxMAE] = FormatSignificantMin2Decimals(values[kMaxMAE], 8, 0);
  texts[kMinProfitATR] = FormatMetricValue(kAtrMultipleFormat, values[kMinProfitATR], 0);
  texts[kMaxMAEATR] = FormatMetricValue(kAtrMultipleFormat, values[kMaxMAEATR], 0);
  atrLength = settings.IdealATRLength;
}

void MetricOptionsModel::TypeReal(int box, const std::wstring& text) {
  if (box < 0 || box > 3) return;
  texts[box] = text;
  std::wstring read = text.substr(0, kSignificantCharacters);
  for (wchar_t& c : read) c = static_cast<wchar_t>(c & 0xFF);
  values[box] = ReadRealLikeAtof(read);
  adaptive = box >= kMinProfitATR ? 1 : 0;
}

bool MetricOptionsModel::Apply(GPSettings& settings, SettingsWrite& write) const {
  // Each store marks the project; the caller learns of a change from the count.
  SettingsWrite quiet(nullptr);
  quiet.Store(settings.IdealSides, sides);
  quiet.Store(settings.IdealAdaptive, adaptive);
  quiet.StoreReal(settings.IdealMinProfit, values[kMinProfit]);
  quiet.StoreReal(settings.IdealMaxMAE, values[kMaxMAE]);
  quiet.StoreReal(settings.IdealMinProfitATR, values[kMinProfitATR]);
  quiet.StoreReal(settings.IdealMaxMAEATR, values[kMaxMAEATR]);
  quiet.Store(settings.IdealATRLength, atrLength);
  if (quiet.Stores() == 0) return false;
  write.Mark();  // the project is marked once for the whole change
  return true;
}
