#pragma once
// The bar loop of the kernels whose value at a bar reads only input series, never
// an output element of another bar (comparisons, crossings, arithmetic, prices N
// bars ago, momentum). Their bars run in chunks of a fixed count, which the
// compiler turns into vector code; the flags are still tested once per block.
//
// The output never overlaps an input: the caller owns each series and hands
// every node its own output.

#include <algorithm>
#include <cstdint>

#include "rules/IndicatorFrame.h"

namespace indicators {

inline constexpr std::int32_t kBarsPerChunk = 16;
static_assert(kBarsPerFlagTest % kBarsPerChunk == 0, "a block holds whole chunks");

// Runs block(first, last) for the blocks of source bars from..to, testing the
// flags before each as ForEachBar does.
template <class Block>
inline bool ForEachBlock(const EvalFrame& frame, std::int32_t from, std::int32_t to, Block&& block) {
  bool ok = true;
  for (std::int64_t start = from; start <= to && BarMayRun(frame, ok); start += kBarsPerFlagTest) {
    const auto first = static_cast<std::int32_t>(start);
    block(first, BlockEnd(first, to));
  }
  return ok;
}

// Runs body(i) for the source bars i = from..to as ForEachBar does, and after
// each chunk of bars first..last chunkDone(first, last): how a kernel mends the
// rare bars its vector body cannot decide. The body may write output element i
// (or i + a fixed shift) only and read no output element.
template <class Body, class ChunkDone>
inline bool ForEachBarInChunks(const EvalFrame& frame, std::int32_t from, std::int32_t to, Body&& body,
                               ChunkDone&& chunkDone) {
  return ForEachBlock(frame, from, to, [&](std::int32_t first, std::int32_t end) {
    const std::int32_t chunks = (end - first + 1) / kBarsPerChunk;
    for (std::int32_t c = 0; c < chunks; ++c) {
      const std::int32_t at = first + c * kBarsPerChunk;
      // A fixed count, and no bar depending on another's output: vector code.
#pragma GCC ivdep
      for (std::int32_t k = 0; k < kBarsPerChunk; ++k) body(at + k);
      chunkDone(at, at + kBarsPerChunk - 1);
    }
    const std::int32_t rest = first + chunks * kBarsPerChunk;
    if (rest <= end) {
      for (std::int32_t i = rest; i <= end; ++i) body(i);
      chunkDone(rest, end);
    }
  });
}

template <class Body>
inline bool ForEachBarInChunks(const EvalFrame& frame, std::int32_t from, std::int32_t to, Body&& body) {
  return ForEachBarInChunks(frame, from, to, body, [](std::int32_t, std::int32_t) {});
}

// WriteFrom for such a value: value(i) at element i + shift for the source bars
// from `from` to the last bar - shift, the elements before zeroed.
template <class Value>
inline std::int32_t WriteEachFrom(const EvalFrame& frame, std::int32_t from, std::int32_t shift, std::span<double> out,
                                  Value&& value) {
  ZeroPrefix(out, from + shift);
  double* o = out.data();
  const bool ok =
      ForEachBarInChunks(frame, from, frame.LastBar() - shift, [&](std::int32_t i) { o[i + shift] = value(i); });
  return ok ? frame.Finish() : 0;
}

// WriteFromWindow for such a value: the source bars whose window reaches before
// bar 0 take early(i) bar by bar, the others value(i) in chunks.
template <class Early, class Value>
inline std::int32_t WriteEachFromWindow(const EvalFrame& frame, std::int32_t from, std::int32_t shift,
                                        std::int32_t reach, std::span<double> out, Early&& early, Value&& value) {
  return WriteFromWindowBy(frame, from, shift, reach, out, early, value,
                           [](const EvalFrame& f, std::int32_t first, std::int32_t last, auto&& body) {
                             return ForEachBarInChunks(f, first, last, body);
                           });
}

}  // namespace indicators
