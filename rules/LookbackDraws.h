#pragma once
// The whole-number values random growth draws most, inline: the look-back of a
// pattern (value type 0) or an indicator (1) in a constant, and a bar shift (39).
// RandomParameterValue draws these value types through them, so both give the
// same value from the same single draw of the calling thread's generator.

#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "rules/RuleTypes.h"

inline constexpr GPValType kValPatternLookback = 0, kValIndicatorLookback = 1, kValBarShift = 39;

inline bool IsLookbackType(GPValType valType) {
  return valType == kValPatternLookback || valType == kValIndicatorLookback;
}
// For value type 0 or 1 (see IsLookbackType). The range is picked before the
// one draw, which is then written once.
[[gnu::always_inline]] inline int RandomLookback(GPValType valType, const GPSettings& settings) {
  const bool indicator = valType == kValIndicatorLookback;
  return RandomInt(indicator ? settings.IndLookbackMin : settings.PatternLookbackMin,
                   indicator ? settings.IndLookbackMax : settings.PatternLookbackMax);
}
inline int RandomBarShift(const GPSettings& settings) { return RandomInt(settings.IndShiftMin, settings.IndShiftMax); }
