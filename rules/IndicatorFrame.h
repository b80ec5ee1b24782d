#pragma once
// The conventions every indicator evaluation shares: the bars it covers, the
// flags through which a run stops it, the error record it reports to, and the
// work series it may need. The indicator kernels take an EvalFrame and plain
// arrays; the node evaluation functions only unpack their arguments into them.
//
// Bar numbers: F the first bar the strategy is evaluated on, L the last, h = F - H
// the history start (H the bars of history). The value an indicator has at source
// bar i is stored at output element i + s (s the bar shift). A window-family
// indicator starts at source bar F - s and zeroes the output before F; a
// recursive-family one seeds at h and zeroes the output before h + s.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>

#include "core/GPArray.h"
#include "results/BuildRetErr.h"

namespace indicators {

class WorkSeries;

// Work-series memory that an evaluation keeps from one kernel call to the next
// (one per worker thread, owned by its evaluation workspace), so that kernels
// needing whole intermediate series reuse it instead of allocating per call.
// A copy starts empty.
class KernelScratch {
 public:
  KernelScratch() = default;
  KernelScratch(const KernelScratch&) {}
  KernelScratch& operator=(const KernelScratch&) { return *this; }

 private:
  friend class WorkSeries;
  static constexpr std::int32_t kSlots = 8;  // more series alive at once than any kernel holds
  struct Slot {
    GPArrayF<double> series;
    bool busy = false;
  };
  // A free series of at least n elements, or -1 (none free, or refused).
  std::int32_t Take(std::int32_t n);
  void Give(std::int32_t slot) { slots_[slot].busy = false; }
  Slot slots_[kSlots];
};

// Lends a workspace's scratch to the kernels that the node evaluation functions
// run on this thread while the object lives (their signature carries no
// workspace). Nested lending restores the outer scratch on leaving.
class LentKernelScratch {
 public:
  explicit LentKernelScratch(KernelScratch* scratch);
  ~LentKernelScratch();
  LentKernelScratch(const LentKernelScratch&) = delete;
  LentKernelScratch& operator=(const LentKernelScratch&) = delete;

  // The scratch lent to this thread; null when none is.
  static KernelScratch* Current();

 private:
  KernelScratch* outer_;
};

class EvalFrame {
 public:
  // Null flags count as "go on" and "not stopped".
  EvalFrame(std::int32_t firstBar, std::int32_t lastBar, std::int32_t barsOfHistory,
            const std::atomic<std::int32_t>* continueFlag, const std::atomic<std::int32_t>* stopFlag,
            BuildRetErr& error);

  std::int32_t FirstBar() const { return first_; }
  std::int32_t LastBar() const { return last_; }
  std::int32_t HistoryStart() const { return first_ - history_; }
  BuildRetErr& Error() const { return *error_; }

  // The same frame with another first bar and the same history start: how a
  // composite indicator computes an inner series over the bars it needs.
  EvalFrame StartingAt(std::int32_t firstBar) const;

  // The same frame whose work series come from `scratch` (null: allocated per call).
  EvalFrame WithScratch(KernelScratch* scratch) const;
  KernelScratch* Scratch() const { return scratch_; }

  bool Stopped() const { return stop_->load(std::memory_order_relaxed) != 0; }
  bool Continuing() const { return continue_->load(std::memory_order_relaxed) != 0; }

  void SetIndex(std::int32_t indicatorIndex) const { error_->indicatorIndex = indicatorIndex; }
  void SetCode(std::int32_t code) const { error_->code = code; }
  bool Failed() const { return error_->code != kErrNone; }

  // The result after the last loop: 1 while the continue flag is set, else the
  // time-out code and 0.
  std::int32_t Finish() const;

 private:
  std::int32_t first_;
  std::int32_t last_;
  std::int32_t history_;
  const std::atomic<std::int32_t>* continue_;
  const std::atomic<std::int32_t>* stop_;
  BuildRetErr* error_;
  KernelScratch* scratch_ = nullptr;
};

// Tests the stop flag and then the continue flag before a block of bars. False
// ends the loop; a cleared continue flag also sets the time-out code and clears `ok`.
inline bool BarMayRun(const EvalFrame& frame, bool& ok) {
  if (frame.Stopped()) return false;
  if (frame.Continuing()) return true;
  frame.SetCode(kErrTimedOut);
  ok = false;
  return false;
}

// The flags are tested once per block of this many bars: often enough that a
// stop ends any kernel within microseconds, seldom enough that the bar loops
// between the tests run as plain (vectorisable) loops.
inline constexpr std::int32_t kBarsPerFlagTest = 1024;

// The last bar of the block that starts at `start`, not past `to`.
inline std::int32_t BlockEnd(std::int32_t start, std::int32_t to) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(to, std::int64_t{start} + kBarsPerFlagTest - 1));
}

// Runs body(i) for the source bars i = from..to, testing the flags before each
// block. False after a time-out; a stop ends the loop and gives true.
template <class Body>
inline bool ForEachBar(const EvalFrame& frame, std::int32_t from, std::int32_t to, Body&& body) {
  bool ok = true;
  for (std::int64_t start = from; start <= to && BarMayRun(frame, ok); start += kBarsPerFlagTest) {
    const std::int32_t end = BlockEnd(static_cast<std::int32_t>(start), to);
    for (std::int32_t i = static_cast<std::int32_t>(start); i <= end; ++i) body(i);
  }
  return ok;
}

// The same, going down from `from` to `to`.
template <class Body>
inline bool ForEachBarDown(const EvalFrame& frame, std::int32_t from, std::int32_t to, Body&& body) {
  bool ok = true;
  for (std::int64_t start = from; start >= to && BarMayRun(frame, ok); start -= kBarsPerFlagTest) {
    const std::int32_t end = static_cast<std::int32_t>(std::max<std::int64_t>(to, start - kBarsPerFlagTest + 1));
    for (std::int32_t i = static_cast<std::int32_t>(start); i >= end; --i) body(i);
  }
  return ok;
}

// Zeroes elements 0 to end - 1, never past the series' end; nothing for end <= 0.
inline void ZeroPrefix(std::span<double> out, std::int32_t end) {
  const std::int64_t n = std::min<std::int64_t>(end, static_cast<std::int64_t>(out.size()));
  if (n > 0) std::fill_n(out.data(), n, 0.0);
}

// Computes value(i) for the source bars from `warmUpFrom` to the last bar - shift
// and writes it at element i + shift from source bar `from` on; the elements
// before the first one written are zeroed. The result of the evaluation.
template <class Value>
inline std::int32_t WriteAfterWarmUp(const EvalFrame& frame, std::int32_t warmUpFrom, std::int32_t from,
                                     std::int32_t shift, std::span<double> out, Value&& value) {
  ZeroPrefix(out, std::max(from, warmUpFrom) + shift);
  double* o = out.data();
  // The warm-up bars only feed the value's running state.
  const std::int32_t last = frame.LastBar() - shift;
  const bool ok = ForEachBar(frame, warmUpFrom, std::min(from - 1, last), [&](std::int32_t i) { value(i); }) &&
                  ForEachBar(frame, std::max(from, warmUpFrom), last, [&](std::int32_t i) { o[i + shift] = value(i); });
  return ok ? frame.Finish() : 0;
}

// Writes value(i) at element i + shift for the source bars from `from` to the last
// bar - shift, zeroing the elements before. A window-family indicator starts at
// the first bar - shift, a recursive-family one at the history start.
template <class Value>
inline std::int32_t WriteFrom(const EvalFrame& frame, std::int32_t from, std::int32_t shift, std::span<double> out,
                              Value&& value) {
  ZeroPrefix(out, from + shift);
  double* o = out.data();
  const bool ok = ForEachBar(frame, from, frame.LastBar() - shift, [&](std::int32_t i) { o[i + shift] = value(i); });
  return ok ? frame.Finish() : 0;
}

// x[i], or 0 before the series' first element: a window reaching before bar 0
// reads zeros there, as it does before a child's first value.
inline double ValueOrZero(const double* x, std::int32_t i) { return i >= 0 ? x[i] : 0.0; }

// The simple average of x over the n bars up to bar i, as the running average
// starts it: the first bar sums its window, newest first; each later bar moves
// the average on (RunningMean) by the value that leaves and the one that enters.
// Forced inline: the kernels that run it along with other work lose their
// overlap where the compiler leaves a call.
[[gnu::always_inline]] inline double WindowMean(const double* x, std::int32_t i, std::int32_t n) {
  double sum = 0.0;
  for (std::int32_t k = 0; k < n; ++k) sum += ValueOrZero(x, i - k);
  return sum / n;
}

// The running average of n values: each step moves the mean on as
// (mean * n - leaving + entering) / n. Next does not wait on the division: the
// product mean * n is mostly the very sum the mean was divided from, so the next
// step starts from that sum at once, and the division and the product run beside
// the chain of sums instead of in it. The product is still formed at each step:
// where it differs from the sum, the branch taken on it (then mispredicted) puts
// the product in its place. Each mean is thus the one the formula gives, to the
// bit. A mispredicted branch throws away the work begun after it: a loop that
// runs much else beside the average, or a second average, steps it with
// NextInChain, which waits on the division instead.
class RunningMean {
 public:
  explicit RunningMean(std::int32_t n) : n_(n) {}

  // Starts from the average of the first bar, worked out otherwise.
  double Start(double mean) {
    product_ = mean * n_;
    return mean;
  }
  // The average of the next bar, `leaving` the window and `entering` it.
  [[gnu::always_inline]] double Next(double leaving, double entering) {
    const double sum = product_ - leaving + entering;
    const double mean = sum / n_;
    const double product = mean * n_;
    product_ = sum;
    // A branch, not a select: a select would put the division back in the chain.
    if (Bits(product) != Bits(sum)) [[unlikely]] {
      product_ = product;
      asm volatile("");
    }
    return mean;
  }
  // The same mean as Next, each step waiting on the one before.
  [[gnu::always_inline]] double NextInChain(double leaving, double entering) {
    const double mean = (product_ - leaving + entering) / n_;
    product_ = mean * n_;
    return mean;
  }

 private:
  static std::uint64_t Bits(double v) {
    std::uint64_t b;
    __builtin_memcpy(&b, &v, sizeof b);
    return b;
  }

  double n_;
  double product_ = 0.0;  // the last mean times n; a mean of 0 before the start
};

// WriteFrom for a value whose window reaches `reach` bars back: the source bars
// whose window starts before bar 0 take early(i), which reads zeros there; the
// others take value(i) in a plain loop without a test per bar.
// `loop(frame, first, last, body)` runs the bars whose window lies in the data.
template <class Early, class Value, class Loop>
inline std::int32_t WriteFromWindowBy(const EvalFrame& frame, std::int32_t from, std::int32_t shift,
                                      std::int32_t reach, std::span<double> out, Early&& early, Value&& value,
                                      Loop&& loop) {
  ZeroPrefix(out, from + shift);
  double* o = out.data();
  const std::int32_t last = frame.LastBar() - shift;
  const std::int32_t split = std::max(from, reach);
  const bool ok =
      ForEachBar(frame, from, std::min(split - 1, last), [&](std::int32_t i) { o[i + shift] = early(i); }) &&
      loop(frame, split, last, [&](std::int32_t i) { o[i + shift] = value(i); });
  return ok ? frame.Finish() : 0;
}

template <class Early, class Value>
inline std::int32_t WriteFromWindow(const EvalFrame& frame, std::int32_t from, std::int32_t shift, std::int32_t reach,
                                    std::span<double> out, Early&& early, Value&& value) {
  return WriteFromWindowBy(frame, from, shift, reach, out, early, value,
                           [](const EvalFrame& f, std::int32_t first, std::int32_t last, auto&& body) {
                             return ForEachBar(f, first, last, body);
                           });
}

// The values of a window kernel computed kLanes bars at a time, for a value
// function called for rising bars: bars whose window sums run side by side, each
// added up in the same order as alone, so that the results stay the same while
// the independent sums keep the processor's adders busy.
template <std::int32_t Lanes>
class LaneGroupsOf {
 public:
  static constexpr std::int32_t kLanes = Lanes;
  using Values = double[kLanes];

  // The value of bar i: from the group holding it; else, while the kLanes bars
  // from i on are all at or before `last`, from fill(i, values) for those bars;
  // else from alone(i).
  template <class Fill, class Alone>
  double At(std::int32_t i, std::int32_t last, Fill&& fill, Alone&& alone) {
    if (i >= start_ && i - start_ < held_) return values_[i - start_];
    if (last - i < kLanes - 1) return alone(i);
    fill(i, values_);
    start_ = i;
    held_ = kLanes;
    return values_[0];
  }

 private:
  Values values_ = {};
  std::int32_t start_ = 0;
  std::int32_t held_ = 0;
};

using LaneGroups = LaneGroupsOf<4>;

// Lengths below 1 count as 1.
inline std::int32_t AtLeastOne(std::int32_t length) { return length < 1 ? 1 : length; }

// The smoothing factor of an exponential average of the given length (at least 1).
inline double EmaFactor(std::int32_t length) { return 2.0 / (AtLeastOne(length) + 1.0); }

// Work series of last bar + 1 elements (at least 1), for indicators that need a
// whole intermediate series: borrowed from the frame's scratch while the object
// lives, or allocated and freed with it. It starts all zeros either way, so that
// what a kernel reads before writing never depends on the series' earlier user. On a refused allocation Allocate sets
// the out-of-memory code and the indicator index.
class WorkSeries {
 public:
  WorkSeries() = default;
  WorkSeries(const WorkSeries&) = delete;
  WorkSeries& operator=(const WorkSeries&) = delete;
  ~WorkSeries() { Release(); }

  bool Allocate(const EvalFrame& frame, std::int32_t indicatorIndex);
  // The same for a kernel that writes every element before it reads it: the
  // series is not cleared, so borrowed storage may hold what its last user left
  // (never an undefined value).
  bool AllocateUncleared(const EvalFrame& frame, std::int32_t indicatorIndex);
  double* Data() { return data_; }
  const double* Data() const { return data_; }
  std::span<double> Span() { return {data_, static_cast<std::size_t>(count_)}; }

 private:
  void Release();
  void Clear() { std::fill_n(data_, count_, 0.0); }
  bool Take(const EvalFrame& frame, std::int32_t indicatorIndex, bool clear);

  GPArrayF<double> own_;
  KernelScratch* scratch_ = nullptr;
  std::int32_t slot_ = -1;
  double* data_ = nullptr;
  std::int32_t count_ = 0;
};

// Allocates every work series, stopping at the first refusal.
template <class... Series>
inline bool AllocateAll(const EvalFrame& frame, std::int32_t indicatorIndex, Series&... series) {
  return (series.Allocate(frame, indicatorIndex) && ...);
}

// Uncleared work series for a path that has a slower one needing none: true
// with every series allocated, else false with the frame's error as it was.
template <class... Series>
inline bool AllocateForShortcut(const EvalFrame& frame, std::int32_t indicatorIndex, Series&... series) {
  const BuildRetErr before = frame.Error();
  if ((series.AllocateUncleared(frame, indicatorIndex) && ...)) return true;
  frame.Error() = before;
  return false;
}

// The market's bar series an indicator may read, element per converted bar.
struct PriceBars {
  const double* open = nullptr;
  const double* high = nullptr;
  const double* low = nullptr;
  const double* close = nullptr;
  const double* volume = nullptr;
};

}  // namespace indicators
