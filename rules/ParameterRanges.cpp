// Random values and ranges by value type.

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "platform/Random.h"
#include "rules/LookbackDraws.h"
#include "rules/ParameterValues.h"
#include "rules/SessionTime.h"

namespace {

constexpr double kPointValueFloor = 1.1920928955078125e-07;  // 2^-23: no point value set
constexpr double kTickRemainder = 2.220446049250313e-16;     // 2^-52
constexpr std::int32_t kExitEndOfDay = 11;

struct Range {
  double min;
  double max;
  bool integer;  // drawn as a whole number from min to max
};

Range Whole(std::int32_t a, std::int32_t b) { return {static_cast<double>(a), static_cast<double>(b), true}; }
Range Real(double a, double b) { return {a, b, false}; }

// r / 32767 (the division taken as the random integers take it, with the same result).
double UnitDraw() { return core_detail::UnitFraction(platform::Rand()); }

// Inline: random growth draws a constant's value or a bar shift for about every
// other node, and the call and the range handed through memory were half the cost.
[[gnu::always_inline]] inline double Draw(const Range& range) {
  if (range.integer) return RandomInt(static_cast<int>(range.min), static_cast<int>(range.max));
  return UnitDraw() * (range.max - range.min) + range.min;
}

double PointValue(const GPSettings& settings) {
  return settings.PointValue > kPointValueFloor ? settings.PointValue : 1.0;
}

// The exit-after bars; on minute bars with a must-use end-of-day exit an exit
// after more bars than a session holds would never come first.
Range ExitBarsRange(const GPSettings& settings) {
  std::int32_t lo = settings.ExitBarsMin;
  std::int32_t hi = settings.ExitBarsMax;
  const bool endOfDay = kExitEndOfDay < settings.MustUseOrd.count && settings.MustUseOrd[kExitEndOfDay] != 0;
  if (settings.BarType == 0 && endOfDay) {
    lo = std::min(lo, settings.BarsPerSession);
    hi = std::min(hi, settings.BarsPerSession);
  }
  return Whole(lo, hi);
}

// Value types whose random value is a uniform draw over their range.
[[gnu::always_inline]] inline std::optional<Range> PlainRange(GPValType valType, bool exitRanges,
                                                              const GPSettings& s) {
  switch (valType) {
    case 0: case 42: case 43: return Whole(s.PatternLookbackMin, s.PatternLookbackMax);
    case 1: return Whole(s.IndLookbackMin, s.IndLookbackMax);
    case 2: return Whole(0, 6);
    case 4: case 32: return Real(-5.0, 5.0);
    case 5: return Whole(5, 40);
    case 6: return Whole(0, 100);
    case 7: return exitRanges ? Real(s.ExitDiffMin, s.ExitDiffMax) : Real(s.EntryDiffMin, s.EntryDiffMax);
    case 11: return Whole(0, 1);
    case 15: return Whole(-50, 50);
    case 20: return Real(-200.0, 200.0);
    case 21: return Whole(-100, 100);
    case 26: return Real(75.0, 125.0);
    case 27: return ExitBarsRange(s);
    case 28: return Real(s.StopPctMin, s.StopPctMax);
    case 29: return Real(s.StopSizeMin, s.StopSizeMax);
    case 30: return Real(-10.0, 10.0);
    case 31: case 34: return Real(-1.0, 1.0);
    case 35: return Real(s.TargetSizeMin, s.TargetSizeMax);
    case 36: return Real(s.TargetPctMin, s.TargetPctMax);
    case 37: return Real(s.EntryDiffMin, s.EntryDiffMax);
    case 38: return Real(s.ExitDiffMin, s.ExitDiffMax);
    case 39: return Whole(s.IndShiftMin, s.IndShiftMax);
    case 40: return Real(s.EntrySizeMin, s.EntrySizeMax);
    case 41: return Real(s.EntryPctMin, s.EntryPctMax);
    case 44: return Real(0.0, 25.0);
    case 45: return Real(-4.0, 4.0);
    case 46: return Whole(1, 3);
    default: return std::nullopt;
  }
}

std::optional<Range> CustomRange(GPValType valType, const GPSettings& settings) {
  if (valType < kFirstCustomValType) return std::nullopt;
  const std::int64_t k = std::int64_t{valType} - kFirstCustomValType;
  if (k >= settings.CustInds.count) return std::nullopt;
  const CustInd& custom = settings.CustInds[static_cast<std::int32_t>(k)];
  return Real(custom.MinValue, custom.MaxValue);
}

// The money range behind a points value: the entry size, or the stop (47) or
// target (48) size of an exit.
Range PointsMoneyRange(GPValType valType, bool exit, const GPSettings& s) {
  if (!exit) return Real(s.EntrySizeMin, s.EntrySizeMax);
  return valType == 47 ? Real(s.StopSizeMin, s.StopSizeMax) : Real(s.TargetSizeMin, s.TargetSizeMax);
}

Range PointsRange(GPValType valType, std::int32_t kind, const GPSettings& settings) {
  const double pv = PointValue(settings);
  Range money = PointsMoneyRange(valType, kind == 1, settings);
  if (kind != 0 && kind != 1) {
    const Range entry = PointsMoneyRange(valType, false, settings);
    const Range exit = PointsMoneyRange(valType, true, settings);
    money = Real(std::min(entry.min, exit.min), std::max(entry.max, exit.max));
  }
  return Real(money.min / pv, money.max / pv);
}

Range TimeOfDayRange(const GPSettings& settings, std::int32_t codeType) {
  double start = SessionStartHHMM(settings);
  double end = SessionEndHHMM(settings);
  if (codeType == 3 || codeType == 4 || codeType == 8) {  // these platforms read HHMMSS
    start *= 100.0;
    end *= 100.0;
  }
  return Real(start, end);
}

Range DeviationsRange(std::int32_t codeType) {
  if (codeType == 2) return Real(1.0, 4.0);
  if (codeType == 3 || codeType == 4 || codeType == 8) return Real(0.0, 4.0);
  return Real(-4.0, 4.0);
}

// A value of a type with no rule of its own, its range folded at compile time.
template <GPValType kType>
[[gnu::always_inline]] inline double DrawPlain(bool exitRanges, const GPSettings& settings) {
  return Draw(*PlainRange(kType, exitRanges, settings));
}

}  // namespace

double RoundUpToTick(double value, double tickSize) {
  if (tickSize > 0.0) {
    const double remainder = std::fmod(value, tickSize);
    if (std::fabs(remainder) > kTickRemainder) value += tickSize - remainder;
  }
  return std::max(tickSize, value);
}

[[gnu::flatten]] double RandomParameterValue(GPValType valType, double current, std::int32_t exitFlag,
                                             const GPSettings& settings) {
  // Custom value types lie above every built-in one.
  if (valType >= kFirstCustomValType) {
    const auto custom = CustomRange(valType, settings);
    return custom ? Draw(*custom) : current;
  }
  switch (valType) {
    // The look-backs, bar shifts and small counts that random growth draws most,
    // each on a path of its own.
    case kValPatternLookback: return RandomLookback(kValPatternLookback, settings);
    case kValIndicatorLookback: return RandomLookback(kValIndicatorLookback, settings);
    case 2: return DrawPlain<2>(exitFlag != 0, settings);
    case kValBarShift: return RandomBarShift(settings);
    case 46: return DrawPlain<46>(exitFlag != 0, settings);
    case 3:
      return RandomSessionTime(settings);
    case 17:
      if (settings.CodeType == 2) {  // MQL4 takes a whole number of deviations, with the band in its sign
        const int sign = 2 * RandomInt(0, 1) - 1;
        return sign * RandomInt(1, 4);
      }
      return UnitDraw() * 8.0 - 4.0;
    case 33:
      return settings.IndLookbackMax;
    case 47:
    case 48: {
      const double points = Draw(PointsMoneyRange(valType, exitFlag != 0, settings)) / PointValue(settings);
      return RoundUpToTick(points, settings.TickSize);
    }
    default:
      break;
  }
  const auto plain = PlainRange(valType, exitFlag != 0, settings);
  return plain ? Draw(*plain) : current;
}

void GetValueRange(GPValType valType, std::int32_t kind, const GPSettings& settings, std::int32_t codeType,
                   double current, double& minimum, double& maximum) {
  std::optional<Range> range;
  switch (valType) {
    case 3: range = TimeOfDayRange(settings, codeType); break;
    case 17: range = DeviationsRange(settings.CodeType); break;
    case 33: range = Real(settings.IndLookbackMax, settings.IndLookbackMax); break;
    case 47: case 48: range = PointsRange(valType, kind, settings); break;
    default:
      range = CustomRange(valType, settings);
      if (!range) range = PlainRange(valType, false, settings);
      break;
  }
  if (!range) range = Real(current, current);
  minimum = std::min(range->min, current);
  maximum = std::max(range->max, current);
}
