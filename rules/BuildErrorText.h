#pragma once
// The text of a worker's error record. It names the failed indicator, so it
// lives beside the indicator names rather than with the record.

#include <string>

#include "results/BuildRetErr.h"

// The message the build driver shows for the codes that evaluation sets: 2 out of
// memory, 6 an indicator that failed (named by the record's indicator index), 7
// timed out. Empty for every other code.
std::wstring BuildErrorText(const BuildRetErr& error);
