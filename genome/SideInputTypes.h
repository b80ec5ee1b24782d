#pragma once
// Value types whose constants stay inputs of their own side when the short side
// of a strategy is the mirror of its long side: the levels that mirroring
// reflects (oscillator, CCI, momentum, percentage and Fisher levels). All other
// constants are shared by both sides then.

#include "rules/RuleTypes.h"

inline bool KeepsSideInputs(GPValType t) {
  switch (t) {
    case 6: case 15: case 20: case 21: case 26: case 30: case 34:
      return true;
    default:
      return false;
  }
}
