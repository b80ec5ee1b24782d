// Reading a one-minute price file of 1,000,000 lines (date, time, OHLC, volume)
// and converting it to 5-minute and to daily bars, as a build does for each
// market, or keeping its own bars; with the date scan and the conversions alone
// for comparison. bench/peers.py gives pandas' figures for the same file. The
// file is written once into a temp folder. peakMB is the process's peak
// resident memory so far, fileMB the file's size; faults (page faults) and
// sysMs (processor time in the system) are per read: on a loaded virtual
// machine the first touch of fresh memory is what parts wall time from CPU time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/UtilitiesLocale.h"
#include "data/GPPrices.h"
#include "data/PriceFileRows.h"
#include "platform/Paths.h"

namespace {

constexpr int kLines = 1000000;

class OneMinuteFile {
 public:
  OneMinuteFile() {
    folder_ = std::filesystem::temp_directory_path() / ("varkel-price-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    path_ = folder_ / "ES-1min.txt";
    std::ofstream out(path_, std::ios::binary);
    char line[128];
    double price = 2000.0;
    int lines = 0;
    // Weekdays from 2 January 2012, 09:31 to 16:00.
    for (platform::DateTime day(2012, 1, 2); lines < kLines; day = platform::DateTime(day.Value() + 1)) {
      const int weekday = day.GetDayOfWeek();
      if (weekday == 1 || weekday == 7) continue;
      for (int minute = 9 * 60 + 31; minute <= 16 * 60 && lines < kLines; ++minute, ++lines) {
        const double step = static_cast<double>((static_cast<std::int64_t>(lines) * 7919) % 9 - 4) * 0.25;
        const double open = price, close = price + step;
        const double high = std::max(open, close) + (lines % 3) * 0.25, low = std::min(open, close) - (lines % 2) * 0.25;
        const int n = std::snprintf(line, sizeof line, "%02d/%02d/%04d,%02d:%02d,%.2f,%.2f,%.2f,%.2f,%d\r\n",
                                    day.GetMonth(), day.GetDay(), day.GetYear(), minute / 60, minute % 60, open, high,
                                    low, close, 100 + lines % 900);
        out.write(line, n);
        price = close;
      }
    }
    out.close();
    bytes_ = static_cast<double>(std::filesystem::file_size(path_));
  }
  ~OneMinuteFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // A market set up as the symbol library holds it: one-minute bars, 09:30-16:00.
  GPPrices Market(std::int32_t barType, double barSize) const {
    GPPrices p;
    p.symbol.FileName = platform::FromNativePath(path_);
    p.symbol.ColumnLabels.RemoveAll();
    for (ColLabels label : {ColDate, ColTime, ColOpen, ColHigh, ColLow, ColClose, ColVolume})
      p.symbol.ColumnLabels.Add(label);
    p.symbol.FileBarType = kBarIntraday;
    p.symbol.FileBarSize = 1;
    p.symbol.SessionStart.SetTime(9, 30, 0);
    p.symbol.SessionEnd.SetTime(16, 0, 0);
    p.symbol.TickSize = 0.25;
    p.startDate = platform::DateTime(2000, 1, 1);
    p.endDate = platform::DateTime(2100, 1, 1);
    p.barType = barType;
    p.barSize = barSize;
    return p;
  }

  double MegaBytes() const { return bytes_ / 1e6; }

 private:
  std::filesystem::path folder_, path_;
  double bytes_ = 0;
};

const OneMinuteFile& File() {
  static const OneMinuteFile file;
  return file;
}

rusage Usage() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage;
}

double PeakMegaBytes() { return Usage().ru_maxrss / 1e3; }  // kilobytes on Linux

double Milliseconds(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

std::atomic<std::int32_t> noAbort{0};

void ReadAndConvert(benchmark::State& state, std::int32_t barType, double barSize) {
  const OneMinuteFile& file = File();
  const rusage before = Usage();
  for (auto _ : state) {
    GPPrices p = file.Market(barType, barSize);
    if (p.ReadPriceFile(0, &noAbort, GPArray<std::wstring>(), nullptr, nullptr) != 1 || p.rawCount != kLines)
      state.SkipWithError("the file was not read");
    benchmark::DoNotOptimize(p.barCount);
    state.counters["bars"] = p.barCount;
  }
  const rusage after = Usage();
  const double reads = static_cast<double>(state.iterations());
  state.counters["faults"] = static_cast<double>(after.ru_minflt + after.ru_majflt - before.ru_minflt -
                                                 before.ru_majflt) / reads;
  state.counters["sysMs"] = (Milliseconds(after.ru_stime) - Milliseconds(before.ru_stime)) / reads;
  state.counters["fileMB"] = file.MegaBytes();
  state.counters["peakMB"] = PeakMegaBytes();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.MegaBytes() * 1e6));
}

void BM_ReadTo5MinuteBars(benchmark::State& state) { ReadAndConvert(state, kBarIntraday, 5); }
void BM_ReadToDailyBars(benchmark::State& state) { ReadAndConvert(state, kBarDaily, 0); }
// The file's own bars: no conversion, the raw bars copied as the converted ones.
void BM_ReadTo1MinuteBars(benchmark::State& state) { ReadAndConvert(state, kBarIntraday, 1); }
BENCHMARK(BM_ReadTo5MinuteBars)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadToDailyBars)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTo1MinuteBars)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string FileText(const GPPrices& p) {
  std::ifstream in(platform::ToNativePath(p.symbol.FileName), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The parts: the date scan that finds the rows, the loop that reads them, and
// the conversions of bars already read.
void BM_FindDateRows(benchmark::State& state) {
  const OneMinuteFile& file = File();
  GPPrices p = file.Market(kBarIntraday, 1);
  const std::string text = FileText(p);
  for (auto _ : state) {
    int startRow = 0, endRow = 0;
    p.symbol.FindDateRows(text.c_str(), p.startDate, p.endDate, startRow, endRow, &noAbort, nullptr);
    benchmark::DoNotOptimize(endRow);
  }
}
BENCHMARK(BM_FindDateRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadRows(benchmark::State& state) {
  GPPrices p = File().Market(kBarIntraday, 1);
  const std::string text = FileText(p);
  const ParseSettings parse = p.symbol.FileParseSettings();
  const auto locale = CreateCrtLocale(static_cast<std::uint32_t>(p.symbol.LocaleId));
  for (auto _ : state) {
    p.rawCount = kLines;
    p.rawDates.SetSize(kLines);
    for (auto* series : {&p.rawOpen, &p.rawHigh, &p.rawLow, &p.rawClose, &p.rawVolume, &p.rawUpVolume,
                         &p.rawDownVolume})
      series->SetSize(kLines);
    GPArrayF<std::int32_t> dates, times;
    dates.SetSize(kLines);
    times.SetSize(kLines);
    PriceRowScan scan;
    scan.line = text.c_str();
    scan.lastRow = kLines - 1;
    ReadPriceRows(p, scan, parse, locale.get(), dates, times, &noAbort, nullptr);
    if (scan.rowsRead != kLines) state.SkipWithError("the rows were not read");
    state.PauseTiming();
    p.ClearSeries(1, 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void Convert(benchmark::State& state, std::int32_t barType, double barSize) {
  GPPrices p = File().Market(kBarIntraday, 1);
  p.ReadPriceFile(0, &noAbort, GPArray<std::wstring>(), nullptr, nullptr);
  p.barType = barType;
  p.barSize = barSize;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.ConvertPriceData(nullptr, &noAbort));
    state.counters["bars"] = p.barCount;
  }
}
void BM_ConvertTo5MinuteBars(benchmark::State& state) { Convert(state, kBarIntraday, 5); }
void BM_ConvertToDailyBars(benchmark::State& state) { Convert(state, kBarDaily, 0); }
// The file's own bars: the raw bars copied as the converted ones.
void BM_ConvertTo1MinuteBars(benchmark::State& state) { Convert(state, kBarIntraday, 1); }
BENCHMARK(BM_ConvertTo5MinuteBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToDailyBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertTo1MinuteBars)->Unit(benchmark::kMillisecond);

}  // namespace
