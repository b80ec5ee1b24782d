#include "rules/RocketRSI.h"

#include <algorithm>
#include <cmath>

#include "rules/RuleNodeIndices.h"

namespace indicators {

std::int32_t RocketRSI(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t smoothing,
                       std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexRocketRSI);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t g = AtLeastOne(smoothing);
  WorkSeries momentum;
  if (!momentum.Allocate(frame, kIndexRocketRSI)) return 0;
  double* f = momentum.Data();
  const std::int32_t first = frame.FirstBar();
  for (std::int32_t k = 0; k < first; ++k) f[k] = x[k] - x[std::max(k - n + 1, 0)];
  constexpr double kAngle = 4.442208259999999;  // 1.414 * 3.14159
  const double a1 = std::exp(-kAngle / g);
  const double c2 = 2.0 * a1 * std::cos(kAngle / g);
  const double c3 = -(a1 * a1);
  const double c1 = 1.0 - c2 - c3;
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out, [&](std::int32_t k) {
    // The filter runs from the first bar; a shifted node's first source bars read
    // the momentum before it.
    // Prices and momentum before bar 0 read as zeros.
    const auto before = [f](std::int32_t j) { return j >= 0 ? f[j] : 0.0; };
    if (k >= first)
      f[k] = c1 * ((x[k] - ValueOrZero(x, k - n + 1)) + (ValueOrZero(x, k - 1) - ValueOrZero(x, k - n))) / 2.0 +
             c2 * before(k - 1) + c3 * before(k - 2);
    double up = 0.0, down = 0.0;
    const std::int32_t from = std::max(k - n + 1, 0);
    double previous = before(from - 1);
    for (std::int32_t t = from; t <= k; ++t) {
      const double change = f[t] - previous;
      previous = f[t];
      if (change > 0.0) up += change;
      if (change < 0.0) down -= change;
    }
    double r = std::fabs(up + down) > 1.1920928955078125e-7 ? (up - down) / (up + down) : 0.0;
    r = std::clamp(r, -0.999, 0.999);
    return 0.5 * std::log((1.0 + r) / (1.0 - r));
  });
}

}  // namespace indicators
