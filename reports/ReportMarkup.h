#pragma once
// The markup of report lines: a backslash and one character form a code ("\n"
// normal, "\b" bold, "\h" heading, "\s" spacer, "\t" table start, "\f" cell end,
// "\e" table end); a backslash before any other character stands for that
// character, so paths are written with doubled backslashes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum ReportStyle : std::int32_t {
  ReportNormal = 0,
  ReportBold = 1,
  ReportHeading = 2,
  ReportSpacer = 3,
};

// What one marked-up line says.
struct ReportMarkupLine {
  std::int32_t style = ReportNormal;  // the last style code, or the style carried in
  bool hasStyleCode = false;
  bool tableStart = false;
  bool tableEnd = false;
  std::int32_t extraGaps = 0;  // line gaps added above the line by "\b" or "\h"
  std::vector<std::wstring> cells;
};

// Parses one line. `carriedStyle` is the style a line without a style code takes;
// `previousStyle` the style of the line just before (-1 for the first line), which
// decides the gaps of "\b" and "\h". An empty cell becomes one space; a trailing
// "\f" adds no cell.
ReportMarkupLine ParseReportLine(std::wstring_view line, std::int32_t carriedStyle, std::int32_t previousStyle);
