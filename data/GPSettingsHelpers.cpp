#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/UtilitiesDateTime.h"
#include "data/GPSettings.h"

namespace {

constexpr std::int32_t kExitAfterTime = 9;
constexpr std::int32_t kExitEndOfDay = 11;
constexpr std::int32_t kExitEndOfWeek = 22;

int MinutesAfterMidnight(int hhmm) { return hhmm - 40 * (hhmm / 100); }

void SetOrderType(GPSettings& settings, std::int32_t type, std::int32_t allowed, std::int32_t required) {
  if (type < settings.BuildSetOrd.count) settings.BuildSetOrd[type] = allowed;
  if (type < settings.MustUseOrd.count) settings.MustUseOrd[type] = required;
}

void SwitchOffOrderType(GPSettings& settings, std::int32_t type) { SetOrderType(settings, type, 0, 0); }

bool IsIntradayBarType(std::int32_t barType) { return barType == 0 || barType == 4 || barType == 5; }

}  // namespace

void GPSettings::ComputeSessionLength() {
  // A time not set gives HHMM -101; two unset times thus make a whole day.
  const int start = MinutesAfterMidnight(DateTimeToHHMM(EntryWindow ? EntryStartTime : SessionStart));
  const int end = MinutesAfterMidnight(DateTimeToHHMM(ExitAtTime ? ExitTime : SessionEnd));
  // A session over midnight wraps; equal times make a whole day.
  SessionMinutes = end > start ? end - start : end + 1440 - start;
  if (BarType == 0 && BarSize > 0.0) {
    const double bars = std::min(SessionMinutes / BarSize, 2147483647.0);  // a tiny bar size must not overflow
    BarsPerSession = static_cast<std::int32_t>(bars);
  }
  if (ExitAtTime) SetOrderType(*this, kExitAfterTime, 1, 1);
}

double GPSettings::GetSizingParameter() const {
  switch (SizingMethod) {
    case 1: return ConstValueParam;
    case 2: return EquityPctParam;
    case 3: return FixedFracParam;
    case 4: return FixedRatioParam;
    case 5: return EquityPerShareParam;
    default: return FixedSizeParam;
  }
}

void GPSettings::SetSizingParameter(double value) {
  switch (SizingMethod) {
    case 0: FixedSizeParam = std::trunc(value); break;  // a whole number of shares or contracts
    case 1: ConstValueParam = value; break;
    case 2: EquityPctParam = value; break;
    case 3: FixedFracParam = value; break;
    case 4: FixedRatioParam = value; break;
    case 5: EquityPerShareParam = value; break;
    default: break;
  }
}

void GPSettings::ApplyCodeTypeLimits() {
  switch (CodeType) {
    case 2:  // MQL4
      NestedIndicators = 0;
      SwitchOffOrderType(*this, kExitEndOfDay);
      SwitchOffOrderType(*this, kExitEndOfWeek);
      break;
    case 3:  // AFL
      if (MarketSides == 2) MarketSides = 0;
      WaitForExit = 1;
      SwitchOffOrderType(*this, kExitEndOfDay);
      SwitchOffOrderType(*this, kExitEndOfWeek);
      break;
    case 4:  // NinjaTrader 7
    case 8:  // NinjaTrader 8
      if (!IsIntradayBarType(BarType)) SwitchOffOrderType(*this, kExitEndOfDay);
      SwitchOffOrderType(*this, kExitEndOfWeek);
      break;
    default:
      break;
  }
  // Without a test segment there is no best test generation to keep.
  if (SaveBestTestGen && std::fabs(TrainFraction - 1.0) <= FLT_MIN) SaveBestTestGen = 0;
}

std::int32_t GPSettings::CountMustUseIndicators() const {
  // Asked for every random order and tree: a plain loop over the block, which
  // the compiler vectorises, instead of a checked read per entry.
  std::int32_t n = 0;
  const std::int32_t* const end = MustUseInd.items + std::max(MustUseInd.count, 0);
  for (const std::int32_t* p = MustUseInd.items; p != end; ++p) n += *p != 0 ? 1 : 0;
  return n;
}
