#pragma once
// The checks of the evaluation frame that every indicator kernel must pass: bar
// shift, time-out, stop, refused storage and the history it reads. Each runs one
// kernel over a random-walk market on the bars that `KernelBars` names.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/Allocation.h"
#include "results/BuildRetErr.h"
#include "rules/IndicatorFrame.h"
#include "rules/tests/IndicatorTestSupport.h"

namespace indicator_test {

using FrameKernel = std::function<std::int32_t(const indicators::EvalFrame&, std::int32_t shift, std::span<double>)>;

// The output's size and the frame of a run.
struct KernelBars {
  std::int32_t count;
  std::int32_t first;
  std::int32_t last;
  std::int32_t history;
};

// Runs the kernel unshifted and with shift 3: from `agreeFrom` on, the shifted
// values are the unshifted ones `moveBy` bars later (within `tolerance`); the
// unshifted run reports the indicator's index; every element up to the last bar
// is written and none after it. Gives the shifted series.
inline std::vector<double> ExpectShiftMoves(const FrameKernel& kernel, std::int32_t index, std::int32_t moveBy,
                                            std::int32_t agreeFrom, double tolerance, const KernelBars& b) {
  EvalRun plain, shifted;
  std::vector<double> base = Output(b.count), moved = Output(b.count);
  EXPECT_EQ(kernel(plain.Frame(b.first, b.last, b.history), 0, base), 1);
  EXPECT_EQ(kernel(shifted.Frame(b.first, b.last, b.history), 3, moved), 1);
  EXPECT_EQ(plain.error.code, 0);
  EXPECT_EQ(plain.error.indicatorIndex, index);
  for (std::int32_t i = agreeFrom; i <= b.last - moveBy; ++i)
    if (!Near(moved[i + moveBy], base[i], tolerance)) {
      ADD_FAILURE() << "source bar " << i << ": " << moved[i + moveBy] << " instead of " << base[i];
      break;
    }
  for (std::int32_t i = 0; i <= b.last; ++i) EXPECT_NE(moved[i], kUnwritten) << "element " << i;
  for (std::int32_t i = b.last + 1; i < b.count; ++i) EXPECT_EQ(moved[i], kUnwritten) << "element " << i;
  return moved;
}

// A cleared continue flag: result 0, the time-out code, the indicator's index, no
// value written from the first bar on.
inline void ExpectTimeOut(const FrameKernel& kernel, std::int32_t index, const KernelBars& b) {
  EvalRun run;
  run.timer.continueFlag = 0;
  std::vector<double> out = Output(b.count);
  EXPECT_EQ(kernel(run.Frame(b.first, b.last, b.history), 2, out), 0);
  EXPECT_EQ(run.error.code, kErrTimedOut);
  EXPECT_EQ(run.error.indicatorIndex, index);
  for (std::int32_t i = b.first; i < b.count; ++i) ASSERT_EQ(out[i], kUnwritten) << "element " << i;
}

// A set stop flag: result 1, no error, no value written from the first bar on.
inline void ExpectStop(const FrameKernel& kernel, const KernelBars& b) {
  EvalRun run;
  run.stop = 1;
  std::vector<double> out = Output(b.count);
  EXPECT_EQ(kernel(run.Frame(b.first, b.last, b.history), 2, out), 1);
  EXPECT_EQ(run.error.code, 0);
  for (std::int32_t i = b.first; i < b.count; ++i) ASSERT_EQ(out[i], kUnwritten) << "element " << i;
}

// All storage refused: a kernel that needs some fails out of memory, any other
// succeeds; either way the record holds the indicator's index.
inline void ExpectRefusedStorage(const FrameKernel& kernel, std::int32_t index, bool needsStorage,
                                 const KernelBars& b) {
  EvalRun run;
  std::vector<double> out = Output(b.count);
  std::int32_t result = 0;
  {
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
    result = kernel(run.Frame(b.first, b.last, b.history), 0, out);
  }
  EXPECT_EQ(result, needsStorage ? 0 : 1);
  EXPECT_EQ(run.error.code, needsStorage ? kErrOutOfMemory : 0);
  EXPECT_EQ(run.error.indicatorIndex, index);
}

// With `history` bars before the first bar from `historyStart` on, the values from
// the first bar to the last element of an output of `count` are numbers. The
// bars before the history start are not a number in the callers' markets, so a
// kernel reading one shows; run under the address sanitizer with history start 0,
// a read before the first element shows.
inline void ExpectNumbersFromFirstBar(const FrameKernel& kernel, std::int32_t historyStart, std::int32_t history,
                                      std::int32_t shift, std::int32_t count) {
  EvalRun run;
  std::vector<double> out = Output(count);
  ASSERT_EQ(kernel(run.Frame(historyStart + history, count - 1, history), shift, out), 1);
  for (std::int32_t i = historyStart + history; i < count; ++i) ASSERT_TRUE(std::isfinite(out[i])) << i;
}

}  // namespace indicator_test
