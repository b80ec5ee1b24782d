// The comma-separated exports of the selected strategy.
#include <memory>

#include "files/CVarkelDoc.h"
#include "files/ExportFileSave.h"
#include "files/StrategyExportText.h"
#include "genome/GPGenome.h"

namespace {

constexpr wchar_t kCsvFilter[] = L"Comma Separated Text (*.csv)|*.csv|All Files (*.*)|*.*||";

// Spreadsheet and CSV readers take the files as they are: no zero byte at the end.
void SaveCsv(const wchar_t* title, const std::wstring& text) {
  ExportSaveRequest request{title, L"csv", L".csv", kCsvFilter, L""};
  SaveExportFile(request, NarrowToLowBytes(text));
}

}  // namespace

void CVarkelDoc::SaveTradesToCSV() {
  const GPGenome* selected = SelectedStrategy();
  // A copy, so that the text is composed from one consistent set of results.
  const std::unique_ptr<GPGenome> strategy = selected ? std::make_unique<GPGenome>(*selected) : nullptr;
  SaveCsv(L"Save Trades", strategy ? ComposeTradesCsv(strategy->Results.metrics[ResultAllSegs]) : std::wstring());
}

void CVarkelDoc::SaveEquityCurveToCSV() {
  const GPGenome* selected = SelectedStrategy();
  const std::unique_ptr<GPGenome> strategy = selected ? std::make_unique<GPGenome>(*selected) : nullptr;
  SaveCsv(L"Save Equity Curve", strategy ? ComposeEquityCurveCsv(*strategy) : std::wstring());
}
