#pragma once
// The performance report of the selected strategy as marked-up lines: the
// header (markets, segments, Monte Carlo state), then one table with the All,
// Long and Short columns: the trade statistics, the intra-bar equity drawdowns
// and, for strategies with a network, the network's prediction metrics. Every
// number is a value stored by the strategy's latest evaluation.

#include <string>
#include <vector>

#include "reports/ReportProject.h"

class GPGenome;

// Appends the report of the project's selected strategy to `lines`; nothing when
// no strategy is selected or it has no trades. Holds the results lock meanwhile.
void GeneratePerformanceReport(const ReportProject& project, std::vector<std::wstring>& lines);

// The report of one strategy; `idealMatchesUsed` says whether the market set its
// results were computed on uses the ideal-matches metric.
void GeneratePerformanceReportOf(GPGenome& strategy, bool idealMatchesUsed, std::vector<std::wstring>& lines);
