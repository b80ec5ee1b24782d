// Mutation of a value by a normal step scaled to its range.

#include <cmath>

#include <libalglib/specialfunctions.h>

#include "platform/Random.h"
#include "rules/ParameterValues.h"
#include "rules/SessionTime.h"

namespace {

constexpr std::int32_t kMinutesPerDay = 1440;

std::int32_t MinutesOfTime(double hhmm) { return MinutesOfHHMM(static_cast<std::int32_t>(std::trunc(hhmm))); }

// A standard normal deviate cut to about -2..2.
double NormalStep() {
  const double u = platform::Rand() / static_cast<double>(platform::kRandMax);
  return alglib::invnormaldistribution(u * 0.954 + 0.023);
}

double StepScale(double width) {
  if (width > 30.0 || width < 2.0) return width * 0.125;
  return std::sqrt(width * 0.25);  // narrow ranges still move by about a unit
}

double Clamped(double value, double minimum, double maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

// A time of day moved by a step in minutes. A session over midnight has its
// start after its end; times outside it go to its start.
double MutatedTime(double value, double step, double minimum, double maximum) {
  std::int32_t m = MinutesOfTime(value) + static_cast<std::int32_t>(step);
  if (m < 0) m += kMinutesPerDay;  // a step back over midnight stays a time of day
  const double moved = HHMMOfMinutes(m);
  if (minimum < maximum) return Clamped(moved, minimum, maximum);
  if (moved > maximum && moved < minimum) return minimum;
  return moved;
}

}  // namespace

double MutateParameterValue(GPValType valType, double value, std::int32_t kind, const GPSettings& settings) {
  if (valType == 7) valType = kind != 0 ? 38 : 37;
  double minimum = 0.0;
  double maximum = 0.0;
  GetValueRange(valType, kind, settings, 0, value, minimum, maximum);
  if (valType == 3) {
    // Widening a session over midnight to a time inside it would cut the session
    // at that time; such a time keeps the whole session, start after end.
    const double start = SessionStartHHMM(settings);
    const double end = SessionEndHHMM(settings);
    if (start > end && (value >= start || value <= end)) {
      minimum = start;
      maximum = end;
    }
  }
  const double z = NormalStep();
  if (valType != 3) return Clamped(value + z * StepScale(maximum - minimum), minimum, maximum);

  double width = MinutesOfTime(maximum) - MinutesOfTime(minimum);
  if (minimum >= maximum) width += kMinutesPerDay;
  return MutatedTime(value, z * StepScale(width), minimum, maximum);
}
