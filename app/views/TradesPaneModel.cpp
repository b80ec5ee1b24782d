/*
 * Backs the trade grid for the document's selected strategy with a row order and a running equity,
 * both built by Update. A heading click sorts the order and then calls Update, which keeps it
 * while the selection and trade count are unchanged. Cell readers look the strategy up again under
 * the results lock and check their indexes, since the trades may have been replaced since the last
 * Update.
 */
#include "app/views/TradesPaneModel.h"

#include <algorithm>

#include "app/views/TradeList.h"
#include "files/CVarkelDoc.h"
#include "genome/GPGenome.h"
#include "platform/EventLock.h"
#include "results/MetricIds.h"

std::int32_t ListedTrades(const GPGenome& strategy) {
  const CMetric& combined = strategy.Results.metrics[ResultAllSegs];
  std::int32_t n = ListedTradeCount(combined);
  // For a stress-tested strategy the list ends before the first trade with a nonzero stressRun:
  // runs 0, 0, 0, 1, 1 list three trades. This relies on the run 0 trades coming first.
  if (strategy.StressTested != 0) {
    std::int32_t base = 0;
    while (base < n && combined.trades[base].stressRun == 0) ++base;
    n = base;
  }
  return n;
}

const GPGenome* TradesPaneModel::Strategy() const {
  return document_ != nullptr ? document_->SelectedStrategy() : nullptr;
}

void TradesPaneModel::Update() {
  if (document_ == nullptr) {
    rowOrder_.clear();
    equity_.clear();
    return;
  }
  platform::EventLock lock(document_->resultsLock);
  const GPGenome* strategy = Strategy();
  const std::int32_t n = strategy != nullptr ? ListedTrades(*strategy) : 0;
  const bool inMain = document_->showBuildResults != 0;
  const std::int32_t index = inMain ? document_->selectedBuild : document_->selectedTop;
  // The user's sort survives an update unless the list, the selected index or the trade count
  // changed. The RowCount test also covers rows cleared while there was no document, when the
  // remembered values could still match.
  if (inMain != shownInMain_ || index != shownIndex_ || n != shownCount_ || n != RowCount()) {
    sortColumn_ = kTradeNumber;
    ascending_ = true;
    rowOrder_.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) rowOrder_[static_cast<std::size_t>(k)] = k;
  }
  shownIndex_ = index;
  shownInMain_ = inMain;
  shownCount_ = n;
  // Recomputed even when the rows are kept, as new trades can have the same count but other
  // profits.
  equity_ = strategy != nullptr ? RunningEquity(strategy->Results.metrics[ResultAllSegs], n) : std::vector<double>();
}

void TradesPaneModel::ClickColumn(std::int32_t column) {
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  if (document_ == nullptr) return;
  {
    // The trades are read under the lock: a run may replace them meanwhile.
    platform::EventLock lock(document_->resultsLock);
    const GPGenome* strategy = Strategy();
    if (strategy == nullptr) return;
    std::vector<double> equity = equity_;
    // One equity entry is one sorted row, so cutting it to the row count stops the sort from
    // adding rows, which would make Update reset the order.
    equity.resize(std::min(equity.size(), rowOrder_.size()));
    rowOrder_ = SortedTradeOrder(strategy->Results.metrics[ResultAllSegs], equity, sortColumn_, ascending_);
  }
  // Called after the block has released the lock, because Update takes it itself.
  Update();
}

std::vector<std::wstring> TradesPaneModel::Headings() const {
  std::vector<std::wstring> headings;
  for (std::int32_t c = 0; c < kTradeColumnCount; ++c) headings.emplace_back(TradeListColumnHeading(c).title);
  return headings;
}

std::wstring TradesPaneModel::CellText(std::int32_t row, std::int32_t column) const {
  if (document_ == nullptr || row < 0 || row >= RowCount() || column < 0) return {};
  platform::EventLock lock(document_->resultsLock);
  const GPGenome* strategy = Strategy();
  if (strategy == nullptr) return {};
  const CMetric& combined = strategy->Results.metrics[ResultAllSegs];
  const std::int32_t k = std::max(0, rowOrder_[static_cast<std::size_t>(row)]);
  // Equity belongs to trade k, not to the displayed row, and either container may be shorter than
  // the row order expects.
  if (k >= combined.trades.count || k >= static_cast<std::int32_t>(equity_.size())) return {};
  return TradeCellText(combined.trades[k], k, column, equity_[static_cast<std::size_t>(k)]);
}

std::int32_t TradesPaneModel::RowSegment(std::int32_t row, bool& winning) const {
  winning = false;
  if (document_ == nullptr || row < 0 || row >= RowCount()) return -1;
  platform::EventLock lock(document_->resultsLock);
  const GPGenome* strategy = Strategy();
  if (strategy == nullptr) return -1;
  const CMetric& combined = strategy->Results.metrics[ResultAllSegs];
  const std::int32_t k = std::max(0, rowOrder_[static_cast<std::size_t>(row)]);
  if (k >= combined.trades.count) return -1;
  // A trade that breaks even does not count as winning.
  winning = combined.trades[k].netProfit > 0.0f;
  return TradeSegment(strategy->Results, k, strategy->TestFirst != 0);
}

bool TradesPaneModel::HasTrades() const {
  if (document_ == nullptr) return false;
  platform::EventLock lock(document_->resultsLock);
  const GPGenome* strategy = Strategy();
  if (strategy == nullptr) return false;
  const CMetric& combined = strategy->Results.metrics[ResultAllSegs];
  // A value array too short to hold the metric counts as no trades. The stored trades must exist
  // as well: a metric of 12 with none stored gives false.
  const std::int32_t trades = static_cast<std::int32_t>(combined.values.count > MetricNumTrades ? combined.values[MetricNumTrades] : 0.0);
  return std::min(trades, combined.trades.count) >= 1;
}
