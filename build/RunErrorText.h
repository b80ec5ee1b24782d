#pragma once
// The texts of a worker's error record: the only texts a worker failure produces.

#include <cstdint>
#include <string>

#include "results/BuildRetErr.h"

// The text of codes 0 to 10; empty for any other code.
std::wstring RunErrorText(std::int32_t code);

// What the user is shown for a record: code 6 names the failed indicator,
// every other code gives its RunErrorText.
std::wstring RunErrorMessage(const BuildRetErr& error);

// Codes that end a worker's attempts at once: no retry can mend them.
bool IsFinalRunError(std::int32_t code);
