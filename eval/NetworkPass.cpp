/*
 * Runs a network forward over the markets' input vectors and turns its outputs into results and
 * objective values, with the stop tests, error codes, notices and weight hand-over that training,
 * search and scoring share. The arrays usable, inputs, trainingLists and segments are filled by
 * the caller before Run, which reads them by market index. Run leaves its scores in the network's
 * results and may raise genome.NetEvalMax. A stop and a failure both come back from it as 0, so
 * callers tell them apart with Failed().
 */
#include "eval/NetworkPass.h"

#include <algorithm>
#include <chrono>

#include "core/OutputMessages.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/RunContext.h"
#include "genome/GPGenome.h"
#include "platform/WideString.h"

NetworkPass::NetworkPass(GPGenome& g, GPGenome* ref, const GPMarkets& m, const GPSettings& s, platform::Event* gate,
                         const RunContext& r)
    : genome(g), reference(ref), markets(m), settings(s), pauseGate(gate), run(r) {
  control.cancel = r.cancelEvent;
  control.continueFlag = r.continueFlag;
  // Without an error record the code goes to the pass's own scratchCode_, so SetError and Failed()
  // have a target either way. A copied pass would go on pointing into the original.
  control.errorCode = r.error != nullptr ? &r.error->code : &scratchCode_;
}

std::int32_t NetworkPass::Member() const {
  return reference != nullptr ? reference->MemberNumber : genome.MemberNumber;
}

bool NetworkPass::Stopped(bool withGate) const {
  if (control.StopRequested(true)) return true;
  if (withGate && pauseGate != nullptr) {
    // Paused: wait for the gate, but a cancel while waiting still stops the step.
    while (!pauseGate->IsSet()) {
      if (control.StopRequested(true)) return true;
      // The bounded wait brings the loop back to the cancel test, which a gate that is never set
      // would otherwise keep from running.
      pauseGate->Wait(100);
    }
  }
  return false;
}

std::int32_t NetworkPass::Fail(std::int32_t code) const {
  control.SetError(code);
  return 0;
}

void NetworkPass::Post(const std::wstring& text, std::int32_t important) const {
  if (run.messages != nullptr)
    run.messages->Message(text, important);
  else
    PostOutputMessage(text, important);
}

void NetworkPass::Hint(std::int32_t hint) const {
  if (run.messages != nullptr) run.messages->Progress(Member(), hint);
}

void NetworkPass::AddConvergencePoint(float value) const {
  genome.TrainingErrors.Add(value);
  // Where the genome is its own reference, the point must go in once, not twice.
  if (reference != nullptr && reference != &genome) reference->TrainingErrors.Add(value);
  Hint(12);
}

NetworkPass::Timed::Timed(const NetworkPass& pass) : timer(pass.run.timer) {
  if (timer == nullptr) return;
  using namespace std::chrono;
  wasActive = timer->active.load(std::memory_order_acquire);
  timer->startMs.store(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(),
                       std::memory_order_relaxed);
  timer->continueFlag.store(1, std::memory_order_relaxed);
  // Stored last and with release order: a thread that sees the flag through an acquiring load also
  // sees the start time and continue flag written before it.
  timer->active.store(1, std::memory_order_release);
}

NetworkPass::Timed::~Timed() {
  // The evaluation goes on after the pass: its supervision stays as it was.
  if (timer != nullptr) timer->active.store(wasActive, std::memory_order_release);
}

std::int32_t NetworkPass::Run(PRNeuralNet& net, std::int32_t mode) {
  const std::int32_t n = markets.GetNumMarkets();
  GPArrayF<GPArrayF<double>> outputs;
  outputs.SetSize(n);
  if (outputs.count != n) return Fail(2);
  Timed timed(*this);

  const std::int32_t inputCount = net.GetNumInputs();
  for (std::int32_t j = 0; j < n; ++j) {
    // A skipped market keeps an empty entry in outputs, so the index still matches the market when
    // the results are computed.
    if (j >= usable.count || usable[j] == 0) continue;
    if (Stopped(false)) return 0;
    const MarketInputs& x = inputs[j];
    if (x.count == 0 || x[0].count != inputCount) return Fail(9);
    const GPArrayF<std::int32_t>& list = trainingLists[j];
    // With a batch size of 64, a list of 500 samples gives 64 outputs and a list of 40 gives 40.
    // In mode 0 out[k] belongs to bar offset list[k], not to bar k, which is why the lists go to
    // Compute along with the outputs.
    const std::int32_t count = mode == 3 ? x.count : std::min(settings.DNNBatchSize, list.count);
    if (count <= 0) return Fail(3);
    GPArrayF<double>& out = outputs[j];
    out.SetSize(count);
    if (out.count != count) return Fail(2);
    if (!net.UnpackWeights()) return Fail(9);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t t = mode == 3 ? k : list[k];
      // The answer is kept so that the exit below can tell a stop, which returns a plain 0, from a
      // bad sample, which sets code 9.
      const bool stopped = Stopped(false);
      if (stopped || t < 0 || t >= x.count || x[t].count != inputCount) {  // stopped, or a sample without its inputs
        // Once UnpackWeights has succeeded, each way out of the market's loop has to clear the
        // tensors.
        net.ClearTensors();
        return stopped ? 0 : Fail(9);
      }
      out[k] = net.Predict(x[t]);
    }
    net.ClearTensors();
  }

  net.results.Reset();
  net.results.Compute(markets, outputs, trainingLists, settings, segments, genome.InputCount, mode, control);
  // Mode 0 works out row 0 alone, so only a mode 3 pass leaves the four values that KeepScores
  // copies.
  for (std::int32_t row = 0; row <= (mode == 3 ? 3 : 0); ++row) net.ObjectiveValue(row, settings);
  // A running maximum over the passes, which a weaker network does not lower; EvaluateNeuralNet
  // resets it before training.
  genome.NetEvalMax = std::max(genome.NetEvalMax, static_cast<double>(net.results.fitness[0]));
  return 1;
}

bool NetworkPass::ShapeNetwork(PRNeuralNet& net) const {
  const PRNeuralNet& own = genome.NeuralNet;
  if (!net.SetSize(own.GetNumInputs(), settings.DNNNodesPerLayer, settings.DNNHiddenLayers,
                   settings.DNNScalingLookback, std::max(1, settings.DNNBarsAhead))) {
    Fail(2);
    return false;
  }
  // The shaped network later replaces the genome's own, which would lose its input trees and
  // weight file if they were not carried over here.
  net.inputTrees = own.inputTrees;
  net.weightFileName = own.weightFileName;
  net.weightFolder = own.weightFolder;
  return true;
}

bool NetworkPass::TakeOwnWeights(PRNeuralNet& net) const {
  // Equal counts are the test of fit. ReadWeights otherwise works on `net`, so ShapeNetwork must
  // have given it the file's name and folder first.
  if (genome.NeuralNet.weights.count != net.weights.count) return net.ReadWeights();
  net.weights = genome.NeuralNet.weights;
  return true;
}

void NetworkPass::KeepScores() const {
  for (std::int32_t s = 0; s < 4; ++s) {
    genome.Results.fitness[static_cast<std::size_t>(s)] = genome.NeuralNet.results.fitness[s];
    genome.Results.metrics[static_cast<std::size_t>(s)].hasResults = 1;
  }
}

std::int32_t FinishTraining(NetworkPass& pass, bool important) {
  GPGenome& g = pass.genome;
  // Scores the genome's own network, so the caller must have assigned the trained one to it. On a
  // 0, from a stop as well as a failure, KeepScores is not reached and the genome's results keep
  // their former scores.
  if (pass.Run(g.NeuralNet, 3) == 0) {
    pass.Post(platform::FormatW(L"Neural network. Final evaluation failed for population member %d.", pass.Member()),
              important ? 1 : 0);
    return 0;
  }
  pass.KeepScores();
  pass.Post(platform::FormatW(
                L"Neural network. Training complete. Best fitness for member %d based on all training data: %.4lf",
                pass.Member(), static_cast<double>(g.NeuralNet.results.fitness[0])),
            important ? 1 : 0);
  return 1;
}
