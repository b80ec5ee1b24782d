/*
 * Splits one marked-up line into style, table flags, gaps and cells in a single pass. Plain
 * characters gather in a pending cell, which "\f" or the end of the line closes; of several style
 * codes the last one wins.
 */
#include "reports/ReportMarkup.h"

ReportMarkupLine ParseReportLine(std::wstring_view line, std::int32_t carriedStyle, std::int32_t previousStyle) {
  ReportMarkupLine out;
  out.style = carriedStyle;
  std::wstring cell;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c != L'\\') {
      cell.push_back(c);
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone backslash at the end stands for nothing
    const wchar_t code = line[++i];
    switch (code) {
      case L'n': out.style = ReportNormal; out.hasStyleCode = true; break;
      case L'b':
        out.style = ReportBold;
        out.hasStyleCode = true;
        if (previousStyle == ReportHeading) ++out.extraGaps;
        break;
      case L'h':
        out.style = ReportHeading;
        out.hasStyleCode = true;
        // A heading gets a gap unless it follows another heading or, with previousStyle -1, opens
        // the report. The codes test the previous line's style, not one set earlier in this line.
        if (previousStyle != ReportHeading && previousStyle >= 0) ++out.extraGaps;
        break;
      case L's': out.style = ReportSpacer; out.hasStyleCode = true; break;
      case L't': out.tableStart = true; break;
      case L'e': out.tableEnd = true; break;
      case L'f':
        out.cells.push_back(cell.empty() ? std::wstring(L" ") : cell);
        cell.clear();
        break;
      default: cell.push_back(code); break;
    }
  }
  if (!cell.empty()) out.cells.push_back(cell);
  return out;
}
