#pragma once
// The model of the View Data window: one symbol's price file read on a worker,
// the grid's columns and cell texts, and the copy and save workers. Every
// worker is cancelled or awaited before the prices are freed or loaded again,
// so no worker ever reads bars that are gone.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/GPArray.h"
#include "data/GPPrices.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/Thread.h"

struct PriceViewColumn {
  std::wstring title;
  std::int32_t width = 75;  // pixels at 96 DPI
  std::int32_t kind = 0;    // 0 bar, 1 date, 2 time, then 2 open .. 6 volume; -1 a custom indicator
  std::int32_t custom = -1; // index of the custom indicator
};

class PriceDataView {
 public:
  PriceDataView() = default;
  ~PriceDataView() { Close(); }
  PriceDataView(const PriceDataView&) = delete;
  PriceDataView& operator=(const PriceDataView&) = delete;

  // The symbol's prices, copied in by the opener while no worker runs.
  GPPrices& Prices() { return prices_; }
  // The last date the next loads read up to: the reader stops after the first
  // bar past it. None reads the prices' whole range.
  void SetStopAfter(std::optional<platform::DateTime> date) { stopAfter_ = date; }
  const std::optional<platform::DateTime>& StopAfter() const { return stopAfter_; }
  // Ends any running load, then reads the file on a worker; the grid shows the
  // waiting row meanwhile.
  void StartLoad(const GPArray<std::wstring>& folders);
  // True once the load worker finished; the columns are then set up.
  bool PollLoad();
  bool LoadRunning() const { return loadThread_.Joinable() && !loadDone_.load(); }

  const std::vector<PriceViewColumn>& Columns() const { return columns_; }
  std::int32_t RowCount() const;
  std::wstring CellText(std::int32_t row, std::int32_t column) const;
  bool MessageMode() const { return messageMode_; }

  // The copy and save workers; each refuses while the other runs. The texts a
  // refusal shows are below; empty when the command may go on.
  bool Copying() const { return copying_.load(); }
  bool Saving() const { return saving_.load(); }
  std::wstring CopyRefusal() const;
  std::wstring SaveRefusal() const;
  std::wstring RangeCopyRefusal() const;
  bool StartCopy();
  bool StartSave(const std::wstring& path);

  // Cancels the load, waits for every worker and frees the prices.
  void Close();

 private:
  void SetupColumns(bool loaded);
  void JoinFinishedWorkers();

  GPPrices prices_;
  std::vector<PriceViewColumn> columns_;
  bool messageMode_ = true;
  bool loading_ = false;
  platform::Event cancel_{true, false};
  std::atomic<std::int32_t> abort_{0};
  std::atomic<bool> loadDone_{false};
  std::atomic<std::int32_t> loadResult_{0};
  std::atomic<bool> copying_{false}, saving_{false};
  GPArray<std::wstring> folders_;
  std::optional<platform::DateTime> stopAfter_;
  platform::Thread loadThread_, copyThread_, saveThread_;
};
