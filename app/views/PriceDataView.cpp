/*
 * Loads one symbol's prices on a worker thread and presents them as grid rows, columns and cell
 * texts, with further workers to copy or save them. StartLoad puts the grid in message mode, where
 * it has a single row. The window must then call PollLoad until it returns true, because that
 * call, not the worker, swaps in the real columns. The atomic flags carry progress from the
 * workers to the window's side.
 */
#include "app/views/PriceDataView.h"

#include "core/UtilitiesLocale.h"
#include "data/ColLabels.h"
#include "platform/LocaleUser.h"
#include "platform/WideString.h"

namespace {

bool HasLabel(const SymbolData& symbol, std::initializer_list<ColLabels> labels) {
  for (const ColLabels label : symbol.ColumnLabels)
    for (const ColLabels wanted : labels)
      if (label == wanted) return true;
  return false;
}

}  // namespace

void PriceDataView::StartLoad(const GPArray<std::wstring>& folders) {
  // The old worker must be stopped and joined before the event is reset. Resetting first could
  // erase the cancel request before that worker saw it.
  cancel_.Set();
  loadThread_.Join();
  cancel_.Reset();
  messageMode_ = true;
  loading_ = true;
  columns_ = {{L"", 700, 0, -1}};
  loadDone_ = false;
  loadResult_ = 0;
  folders_ = folders;
  // stopAfter is a copy owned by the closure, so a later SetStopAfter cannot move the date the
  // reader points at. The result is stored before loadDone_, so whoever sees the flag also finds
  // the result.
  loadThread_ = platform::Thread([this, stopAfter = stopAfter_] {
    loadResult_ = prices_.ReadPriceFile(1, &abort_, folders_, &cancel_, stopAfter ? &*stopAfter : nullptr);
    loadDone_ = true;
  });
}

bool PriceDataView::PollLoad() {
  // Without a worker left to join there is nothing to collect, so the columns are not rebuilt.
  if (!loadDone_.load() || !loadThread_.Joinable()) return false;
  loadThread_.Join();
  SetupColumns(loadResult_.load() != 0);
  return true;
}

void PriceDataView::SetupColumns(bool loaded) {
  messageMode_ = !loaded;
  loading_ = false;
  columns_.clear();
  if (!loaded) {
    columns_.push_back({L"", 700, 0, -1});
    return;
  }
  columns_ = {{L"Bar", 60, 0, -1}, {L"Date", 75, 1, -1}, {L"Time", 75, 2, -1}};
  const SymbolData& symbol = prices_.symbol;
  // Time and Open both carry kind 2, which is why CellText picks the first three columns by
  // position and uses kind for the price series.
  if (HasLabel(symbol, {ColOpen})) columns_.push_back({L"Open", 75, 2, -1});
  if (HasLabel(symbol, {ColHigh})) columns_.push_back({L"High", 75, 3, -1});
  if (HasLabel(symbol, {ColLow})) columns_.push_back({L"Low", 75, 4, -1});
  if (HasLabel(symbol, {ColClose})) columns_.push_back({L"Close", 75, 5, -1});
  if (HasLabel(symbol, {ColVolume, ColUpTickVolume, ColDownTickVolume})) columns_.push_back({L"Volume", 75, 6, -1});
  for (std::int32_t i = 0; i < symbol.CustInds.count; ++i) {
    const std::wstring& name = symbol.CustInds[i].CodeStatement;
    // An indicator without a usable name gets its one-based number, so index 0 becomes "Indicator
    // 1".
    columns_.push_back({name == L"invalid_string" ? platform::FormatW(L"Indicator %d", i + 1) : name, 75, -1, i});
  }
}

std::int32_t PriceDataView::RowCount() const { return messageMode_ ? 1 : prices_.barCount; }

std::wstring PriceDataView::CellText(std::int32_t row, std::int32_t column) const {
  if (row < 0 || column < 0 || column >= static_cast<std::int32_t>(columns_.size())) return {};
  if (messageMode_) {
    if (column != 0) return {};
    return loading_ ? L"Loading data. Please wait or click the close button to cancel..."
                    : L"Problem reading data. Please see message(s) in Messages window.";
  }
  if (row >= prices_.barCount) return {};
  const PriceViewColumn& c = columns_[static_cast<std::size_t>(column)];
  if (c.custom >= 0) {
    const GPArrayF<double>& values = prices_.symbol.CustInds[c.custom].BarValues;
    // A series may hold fewer values than there are bars; the rows past its end stay blank.
    return row < values.count ? platform::FormatW(L"%.7g", values[row]) : std::wstring();
  }
  if (column == 0) return FormatLocaleNumber(row + 1.0, 0, 0, platform::UserDefaultLocaleId());
  if (column == 1) return prices_.dates[row].Format(L"%m/%d/%Y");
  if (column == 2) return prices_.dates[row].Format(L"%H:%M:%S");
  const GPArrayF<double>* series = nullptr;
  switch (c.kind) {
    case 2: series = &prices_.open; break;
    case 3: series = &prices_.high; break;
    case 4: series = &prices_.low; break;
    case 5: series = &prices_.close; break;
    case 6: series = &prices_.volume; break;
    default: return {};
  }
  // Ten significant digits print a volume of 123456789 in full, where the seven used for
  // indicators would turn it into 1.234568e+08.
  return row < series->count ? platform::FormatW(L"%.10g", (*series)[row]) : std::wstring();
}

std::wstring PriceDataView::CopyRefusal() const {
  if (saving_) return L"Saving to file in progress. Please wait for process to finish before copying.";
  return {};
}

std::wstring PriceDataView::SaveRefusal() const {
  if (copying_) return L"Copying to clipboard in progress. Please wait for copy process to finish before saving file.";
  return {};
}

std::wstring PriceDataView::RangeCopyRefusal() const {
  if (saving_) return L"Saving to file in progress. Please wait for process to finish before copying.";
  if (copying_) return L"Copying already in progress. Please wait for process to finish before copying again.";
  return {};
}

void PriceDataView::JoinFinishedWorkers() {
  // A worker clears its flag as its last step, so with the flag down the join hardly waits.
  if (!copying_) copyThread_.Join();
  if (!saving_) saveThread_.Join();
}

bool PriceDataView::StartCopy() {
  JoinFinishedWorkers();
  // messageMode_ also refuses the time between the worker's end and the PollLoad that accepts its
  // result.
  if (copying_ || saving_ || LoadRunning() || messageMode_) return false;
  // Raised before the thread starts, so a StartSave that follows at once already sees the copy.
  copying_ = true;
  copyThread_ = platform::Thread([this] {
    prices_.CopySymbolDataToClipboard();
    copying_ = false;
  });
  return true;
}

bool PriceDataView::StartSave(const std::wstring& path) {
  JoinFinishedWorkers();
  if (copying_ || saving_ || LoadRunning() || messageMode_) return false;
  saving_ = true;
  saveThread_ = platform::Thread([this, path] {
    prices_.SaveSymbolDataToFile(path);
    saving_ = false;
  });
  return true;
}

void PriceDataView::Close() {
  // The event and abort_ reach just the load; a copy or save is waited for until it is done. The
  // series are cleared after the three joins because the workers use prices_ directly.
  cancel_.Set();
  abort_ = 1;
  loadThread_.Join();
  copyThread_.Join();
  saveThread_.Join();
  abort_ = 0;
  prices_.ClearSeries(1, 1);
  columns_.clear();
  messageMode_ = true;
  loading_ = false;
}
