/*
 * Finds members that duplicate others and puts a mutated, evaluated strategy in the place of each.
 * The list of duplicates is completed before the workers start; they then draw positions from it
 * through one shared counter until it is used up, a stop is asked for or an attempt fails. Each
 * worker builds in its own genome and exchanges it into the population only when it is done.
 */
#include <utility>

#include "build/DriverSupport.h"
#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "build/GenomeOperations.h"
#include "build/RunErrorText.h"
#include "build/Selection.h"
#include "build/WorkerSlices.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/WideString.h"

namespace {

// Searches by the stored number, not by position; null means there is no prior population or no
// member with that number.
const GPGenome* PriorWithNumber(const GPPopulation* prior, std::int32_t number) {
  if (prior == nullptr) return nullptr;
  for (const GPGenome& member : prior->members) {
    if (member.MemberNumber == number) return &member;
  }
  return nullptr;
}

// Replaces the duplicates it takes from `items` (positions in `duplicates`):
// each is taken by one worker only, so no member lock is needed.
void ReplaceMembers(WorkerContext& worker, GPPopulation& population, const GPPopulation* prior,
                    const GPArrayF<std::int32_t>& duplicates, SharedItems& items, const GPMarkets& markets,
                    const GPSettings& settings, GenomeOperations& ops) {
  // Replacements are scored on the scale the population had at the start, so new members do not
  // shift it for those that follow.
  const FitnessNorm norm = population.norm;
  ops.BeginWorker(worker.run);
  worker.Accept();
  GPGenome fresh;
  std::int32_t k = 0;
  while (worker.ok == 1) {
    // Stop and gate come before Take, so a worker that leaves here has not claimed a duplicate it
    // will not replace.
    if (worker.MustStop()) break;
    worker.PassGate();
    if (!items.Take(k)) break;
    const std::int32_t d = duplicates[k];
    PostOutputMessage(platform::FormatW(L"Replacing population member %d.", d + 1), 0);
    GPGenome& member = population.members[d];
    const bool done = worker.Attempts(
        [&]() -> std::int32_t {
          // The child goes into `fresh`, so a failed attempt can be repeated from the same member,
          // which is exchanged only after success.
          ops.Mutate(fresh, member, markets);
          if (MemoryExceededFlag.load(std::memory_order_relaxed) != 0) return 1;
          return ops.Evaluate(fresh, PriorWithNumber(prior, fresh.MemberNumber), markets, 1, worker.run,
                              worker.error);
        },
        [&] {
          PostOutputMessage(
              platform::FormatW(L"...Problem creating population member %d. Generating new strategy...", d + 1), 1);
        },
        false);
    if (!done) {
      worker.ok = 0;
      break;
    }
    // In deep-network mode the new member is not scored here.
    if (settings.DNNMode == 0) ComputeMemberFitness(fresh, norm, settings);
    // Exchanged, not copied: the member's old trade lists are never read again,
    // since `fresh` is made anew from the next duplicate before it is used.
    const std::int32_t number = member.MemberNumber;
    std::swap(member, fresh);
    // The exchange also moved the child's number in, so the number saved before it is put back and
    // the position keeps its own.
    member.MemberNumber = number;
    population.madeCount.FetchAdd(1);
  }
}

}  // namespace

void ReplaceDuplicates(GPPopulation& population, const GPMarkets& markets, const GPPopulation* prior,
                       const GPSettings& settings, GenomeOperations& ops) {
  PostOutputMessage(L"Replacing duplicate strategies...", 0);
  GPArrayF<std::int32_t> duplicates;
  const std::int32_t n = FindDuplicates(population, duplicates, settings);
  if (n == 0) {
    PostOutputMessage(L"No duplicates found.", 0);
    return;
  }
  const WorkerSlices slices = SliceItems(n, MaxProcesses.load(std::memory_order_relaxed));
  // A stop left over from an earlier run would otherwise end the new workers at once.
  population.stopEvent.Reset();
  WorkerBatch batch(population, slices.workers);
  population.madeCount.Set(0);
  if (!ops.PrepareRun(markets, slices.workers)) batch.FailAllocation();
  const GPSettings privateSettings = settings;
  SharedItems items(0, n);
  const StartOutcome outcome = batch.Run([&](WorkerContext& worker) {
    ReplaceMembers(worker, population, prior, duplicates, items, markets, privateSettings, ops);
  });
  if (batch.AnyFailed()) {
    PostDriverMessage(L"Replacing duplicates. ", batch.FailureMessage(outcome));
    batch.CancelRun();
  }
  // The count is read after a failure too, so replacements made before it are still reported: 1
  // gives "1 duplicate replaced with new member.", 3 gives "3 duplicates replaced with new
  // members."
  const std::int32_t r = population.madeCount.Get();
  if (r > 0) {
    const wchar_t* plural = r > 1 ? L"s" : L"";
    PostOutputMessage(platform::FormatW(L"%d duplicate%s replaced with new member%s.", r, plural, plural), 0);
  }
}
