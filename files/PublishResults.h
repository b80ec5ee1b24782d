#pragma once
// Publishing one generation of a build into the project document.

#include <cstdint>
#include <vector>

#include "files/RunParams.h"

// Copies the history, the top list (with fresh code) and the strategies that
// meet the top-strategy conditions into the document, stamps the build time and
// counters, and saves the project when auto-save is on. The document's results
// lock is waited for at most 1500 ms per attempt; the user may give up.
void PublishGenerationResults(const std::vector<std::int32_t>& topList, RunParams* params);
