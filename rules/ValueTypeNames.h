#pragma once
// What the value types stand for: the short names under which the strategy
// editor shows them and the descriptions written beside strategy inputs.

#include <cstdint>
#include <string>

#include "rules/RuleTypes.h"

// "Lookback Length", "Price Value", ...; "CustValType" for 60; empty for any
// other value outside 0 to 60.
std::wstring ValueTypeShortName(GPValType valType);

// The description of a value type under a code type; "Constant value" for types
// without one of their own (negative ones included).
std::wstring ValueTypeDescription(GPValType valType, std::int32_t codeType);
