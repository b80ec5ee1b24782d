// varkel-cli report: the performance report of a strategy, or the build report,
// as the report windows' text export: to the standard output, or to a file whose
// extension chooses tab-aligned text, CSV or HTML.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "files/CVarkelDoc.h"
#include "platform/Paths.h"
#include "platform/WideString.h"
#include "reports/BuildReport.h"
#include "reports/PerformanceReport.h"
#include "reports/ReportExport.h"
#include "reports/ReportProject.h"

namespace {

// A terminal reads UTF-8 lines ending in "\n"; files keep the export's own bytes.
void PrintText(const std::wstring& text) {
  std::wstring lines;
  lines.reserve(text.size());
  for (wchar_t c : text)
    if (c != L'\r') lines.push_back(c);
  const std::string bytes = platform::ToUtf8(lines);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int WriteProjectReport(const std::string& project, std::optional<std::int32_t> strategy, bool buildReport,
                       const std::string& out) {
  CVarkelDoc doc;
  if (!OpenProject(doc, project)) return kExitBadInput;
  const std::optional<std::int32_t> chosen = ChooseStrategy(doc, strategy);
  if (!chosen) return kExitBadInput;
  if (!out.empty() && IsSameFile(out, project)) {
    PrintError(L"the report would replace the project file it is made from");
    return kExitBadInput;
  }
  ReportProject source = ReportProjectOf(doc);
  std::int32_t& selected = source.selectionInBuild == 1 ? source.selectedBuild : source.selectedTop;
  selected = *chosen;

  std::vector<std::wstring> lines;
  if (buildReport)
    GenerateBuildReport(source, lines);
  else
    GeneratePerformanceReport(source, lines);
  if (lines.empty()) {
    PrintError(platform::FormatW(L"strategy %d has no trades, so it has no performance report", selected + 1));
    return kExitFailed;
  }
  Report report;
  LayOutForExport(report, lines);
  if (out.empty()) {
    PrintText(ReportExportText(report, ReportFileFormat::TabText));
    return kExitCompleted;
  }
  const std::wstring target = platform::FromNativePath(std::filesystem::absolute(out));
  if (!WriteReportFile(report, target)) {
    PrintError(L"Unable to write " + target + L".");
    return kExitFailed;
  }
  return kExitCompleted;
}
