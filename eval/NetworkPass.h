#pragma once
// What the steps of a genome's network share for one call: the markets' input
// vectors, training lists and segments, the run's stop tests and notices, and
// the forward pass over the markets that training, search and scoring all use.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "network/PRNeuralNet.h"
#include "network/PRRunControl.h"
#include "results/MarketSegmentBars.h"

class GPGenome;
class GPMarkets;
class GPSettings;
struct RunContext;
struct TimerVars;
namespace platform {
class Event;
}

// Input vectors of one market: one per bar from its first to its last usable
// bar, one value per input of the network.
using MarketInputs = GPArrayF<GPArrayF<double>>;

struct NetworkPass {
  GPGenome& genome;
  GPGenome* reference;  // the population member the genome works for; may be absent
  const GPMarkets& markets;
  const GPSettings& settings;
  platform::Event* pauseGate;
  const RunContext& run;
  PRRunControl control;
  // Indexed by the market's index in the run; empty for a market not in use.
  GPArray<MarketInputs> inputs;
  GPArrayF<GPArrayF<std::int32_t>> trainingLists;  // bar offsets from the market's first usable bar
  GPArrayF<MarketSegmentBars> segments;
  GPArrayF<std::int32_t> usable;  // 1 for a primary market with usable bars

  NetworkPass(GPGenome& g, GPGenome* ref, const GPMarkets& m, const GPSettings& s, platform::Event* gate,
              const RunContext& r);

  std::int32_t Member() const;
  // The cancel check: cancel event, global stop or a timed-out worker stop the
  // step (code 7 for a time-out, else 5 unless a code is set); with the gate,
  // a paused run then waits here until it may go on.
  bool Stopped(bool withGate) const;
  // Records the failure's code; 0, for the caller to return.
  std::int32_t Fail(std::int32_t code) const;
  // A failure that is not a cancel.
  bool Failed() const { return *control.errorCode != 0 && *control.errorCode != 5; }
  void Post(const std::wstring& text, std::int32_t important) const;
  // The hint that training starts (11) for the member.
  void Hint(std::int32_t hint) const;
  // A convergence point for this genome and the member it works for, with its hint (12).
  void AddConvergencePoint(float value) const;
  // Restarts the worker's timer for one pass or epoch, so that the supervisor
  // times each on its own; on leaving, its running flag is put back.
  struct Timed {
    explicit Timed(const NetworkPass& pass);
    ~Timed();
    TimerVars* timer;
    std::int32_t wasActive = 0;
  };

  // A network of the settings' shape with the genome's input trees and weight
  // file; false (code 2) when storage was refused.
  bool ShapeNetwork(PRNeuralNet& net) const;
  // Gives `net` the genome's own weights, or those of its weight file, where
  // they fit it; false when there are none.
  bool TakeOwnWeights(PRNeuralNet& net) const;
  // The genome's results take the scores of its network's last full pass.
  void KeepScores() const;

  // The forward pass of `net` over the markets: mode 0 the first batch-size
  // samples of each training list, mode 3 every bar; then its results and
  // objective (segment 0, or 0 to 3 in mode 3). 1, or 0 with a code.
  std::int32_t Run(PRNeuralNet& net, std::int32_t mode);

 private:
  std::int32_t scratchCode_ = 0;
};

// Trains the genome's network by Adam, or by a genetic search over weight vectors.
std::int32_t TrainNeuralNet(NetworkPass& pass);
std::int32_t OptimizeNetWeights(NetworkPass& pass);
// The genome's network after training: scored over every bar, its segment
// fitness values copied into the genome's results.
std::int32_t FinishTraining(NetworkPass& pass, bool important);
