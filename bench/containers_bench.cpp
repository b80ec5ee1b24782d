// Growable arrays and the pending-order queue: append, assignment and the
// steady-state push/pop of the trading simulation.
#include <benchmark/benchmark.h>

#include "core/GPArray.h"
#include "core/GPQueueF.h"
#include "results/TradeOrder.h"

namespace {

// Each array benchmark builds a fresh container inside the timed loop, so construction, growth and
// release count towards its figure. The queue benchmark instead keeps one queue for the whole run,
// filled before timing starts. Appends report items per second, assignment reports bytes per
// second.
void BM_ArrayFAppendDoubles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    GPArrayF<double> a;
    for (int i = 0; i < n; ++i) a.Add(i * 0.5);
    benchmark::DoNotOptimize(a.items);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayFAppendDoubles)->Arg(1000)->Arg(100000);

void BM_ArrayFAppendAfterAllocate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    GPArrayF<double> a;
    // Paired with BM_ArrayFAppendDoubles at 100000, whose loop differs only in lacking this call.
    a.Allocate(n);
    for (int i = 0; i < n; ++i) a.Add(i * 0.5);
    benchmark::DoNotOptimize(a.items);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayFAppendAfterAllocate)->Arg(100000);

void BM_ArrayFAssign(benchmark::State& state) {
  GPArrayF<double> source;
  source.SetSize(static_cast<int>(state.range(0)));
  for (int i = 0; i < source.count; ++i) source[i] = i;
  for (auto _ : state) {
    GPArrayF<double> copy;
    copy = source;
    benchmark::DoNotOptimize(copy.items);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<int64_t>(sizeof(double)));
}
BENCHMARK(BM_ArrayFAssign)->Arg(5000)->Arg(1000000);

void BM_QueueSteadyPushPop(benchmark::State& state) {
  GPQueueF<TradeOrder> queue;
  TradeOrder order;
  // Four waiting orders keep the queue from running empty: each pass goes from 4 to 5 and back to
  // 4.
  for (int i = 0; i < 4; ++i) queue.Push(order);
  for (auto _ : state) {
    queue.Push(order);
    benchmark::DoNotOptimize(queue.Front().price);
    queue.Pop();
  }
  // With at most five orders queued, any other capacity marks the run as failed rather than
  // letting its timing stand.
  if (queue.capacity != 10) state.SkipWithError("queue grew in steady state");
}
BENCHMARK(BM_QueueSteadyPushPop);

}  // namespace
