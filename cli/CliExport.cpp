// varkel-cli export: a strategy's trade list and equity curve as the main
// window's Save Trades and Save Equity Curve write them.

#include <filesystem>
#include <string>

#include "cli/Cli.h"
#include "cli/CliInterrupt.h"
#include "files/CVarkelDoc.h"
#include "files/StrategyExportText.h"
#include "genome/GPGenome.h"
#include "platform/WideString.h"
#include "results/GPResults.h"
#include "results/MetricIds.h"

namespace {

// An export must never take the place of the project it comes from, nor of the other export.
bool OutputsAreApart(const std::string& project, const std::string& trades, const std::string& equity) {
  for (const std::string* out : {&trades, &equity}) {
    if (!out->empty() && IsSameFile(*out, project)) {
      PrintError(L"an export would replace the project file " + platform::FromUtf8(project));
      return false;
    }
  }
  if (!trades.empty() && !equity.empty() && IsSameFile(trades, equity)) {
    PrintError(L"the trade list and the equity curve would go to the same file");
    return false;
  }
  return true;
}

}  // namespace

int ExportProject(const std::string& project, std::optional<std::int32_t> strategy, const std::string& trades,
                  const std::string& equity) {
  if (!OutputsAreApart(project, trades, equity)) return kExitBadInput;
  CVarkelDoc doc;
  if (!OpenProject(doc, project)) return kExitBadInput;
  const std::optional<std::int32_t> chosen = ChooseStrategy(doc, strategy);
  if (!chosen) return kExitBadInput;
  const GPPopulation& list = doc.showBuildResults != 0 ? doc.buildResults : doc.topResults;
  const GPGenome& genome = list.members[*chosen];
  const CMetric& all = genome.Results.metrics[ResultAllSegs];
  // As in the main window, which offers the trade list only for a strategy that traded.
  if (!trades.empty() && ComposeTradesCsv(all).empty()) {
    PrintError(platform::FormatW(L"strategy %d has no trades, so it has no trade list", *chosen + 1));
    return kExitFailed;
  }
  // Ctrl-C lets a file being written complete, then ends the command.
  InterruptCatcher interrupts;
  if (!trades.empty() && !WriteFileBytes(trades, NarrowToLowBytes(ComposeTradesCsv(all)))) return kExitFailed;
  if (interrupts.Interrupted()) return kExitCancelled;
  if (!equity.empty() && !WriteFileBytes(equity, NarrowToLowBytes(ComposeEquityCurveCsv(genome))))
    return kExitFailed;
  return interrupts.Interrupted() ? kExitCancelled : kExitCompleted;
}
