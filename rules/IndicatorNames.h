#pragma once
// Names of the 44 indicators the user chooses from in the build settings; they
// label reports and the message of an indicator that failed to evaluate.

#include <cstdint>
#include <string>

// The name of indicator 0 to 43; an empty text for any other index.
std::wstring IndicatorName(std::int32_t index);
