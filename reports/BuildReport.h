#pragma once
// The build report of the selected strategy as marked-up lines: when and by which
// version it was built, its rules, orders, position sizing and options, the
// markets and data segments it was built on, and every build setting behind it.

#include <string>
#include <vector>

#include "reports/ReportProject.h"

class GPGenome;
class GPPopulation;

// Appends the report of the project's selected strategy; nothing when none is
// selected. Holds the results lock meanwhile.
void GenerateBuildReport(const ReportProject& project, std::vector<std::wstring>& lines);

// The report of one strategy. `mainPopulation` (the Build Results population, may
// be null) gives the population rows of the summary; `projectPath` is shown as it is.
void GenerateBuildReportOf(GPGenome& strategy, const GPPopulation* mainPopulation, const std::wstring& projectPath,
                           std::vector<std::wstring>& lines);

// Names written as report lines that start with the indent: eight to a line.
void AppendNamesEightPerLine(const std::vector<std::wstring>& names, std::vector<std::wstring>& lines);
// Five names on the line begun by `start`, then six to a line after the indent.
void AppendNamesSixPerLine(const std::wstring& start, const std::vector<std::wstring>& names,
                           std::vector<std::wstring>& lines);
