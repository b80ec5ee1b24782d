/*
 * Copies the position sizing settings into a spec, then works out an entry's raw size by the
 * spec's method number and passes it through WithinSizeLimits.
 */
#include "eval/PositionSizing.h"

#include <algorithm>
#include <cmath>

#include "data/GPPrices.h"
#include "data/GPSettings.h"
#include "data/RealTolerance.h"

void SizingSpec::FillFrom(const GPSettings& settings) {
  method = settings.SizingMethod;
  parameter = settings.GetSizingParameter();
  roundToLot = settings.RoundSize;
  lotSize = settings.SizeIncrement;
  maxSize = settings.MaxSize;
  minSize = settings.MinSize;
  compound = settings.AccumulateEquity;
}

double SizeByMethod(SizingSpec& spec, const GPPrices& market, double price, double risk, double equity,
                    double startEquity, double fallbackRisk) {
  if (equity <= 0.0) return 0.0;
  const double pv = market.symbol.PointValue;
  const double base = spec.compound == 1 ? equity : startEquity;
  const double p = std::fabs(spec.parameter);
  const bool rounds = spec.roundToLot != 0 && spec.lotSize > 0;
  const double unitValue = std::fabs(price) * pv;
  double h = 0.0;
  switch (spec.method) {
    case 1:
      h = std::fabs(price) > 0.0 && unitValue > 0.0 ? std::max(p / unitValue, 0.0) : 0.0;
      break;
    case 2:
      h = std::fabs(price) > 0.0 && unitValue > 0.0 ? std::max(p * (base * 0.01) / unitValue, 0.0) : 0.0;
      break;
    case 3: {
      double r = std::fabs(risk);
      if (r == 0.0) r = std::fabs(fallbackRisk);
      // With p 2, base 50000 and r 4, 1000 of risk money gives 250; no usable risk gives 0.
      h = r <= 0.0 || r <= kSettingsRealTolerance ? 0.0 : std::max(p * 0.01 * base / r, 0.0);
      break;
    }
    case 4: {
      const double profit = spec.compound == 1 ? equity - startEquity : startEquity;
      const double units = rounds ? std::floor(static_cast<double>(spec.minSize) / spec.lotSize) : spec.minSize;
      h = units;
      // Grows from the least size: units 1, profit 15000 and p 5000 give (sqrt(1 + 24) + 1) / 2 =
      // 3. A loss keeps the least size.
      if (profit >= 0.0 && p > 0.0)
        h = (std::sqrt((2.0 * units - 1.0) * (2.0 * units - 1.0) + 8.0 * profit / p) + 1.0) * 0.5;
      if (rounds) h *= spec.lotSize;
      break;
    }
    case 5:
      // p still holds the old value, so the division below reads spec.parameter again.
      if (p <= kSettingsRealTolerance) spec.parameter = 0.01;
      h = std::max(base / std::fabs(spec.parameter), 0.0);
      break;
    default:
      h = std::max(spec.parameter, 0.0);
      break;
  }
  // A 0 worked out above is still raised to minSize here; only spent equity, returned early, skips
  // the limits.
  return WithinSizeLimits(spec, h);
}
