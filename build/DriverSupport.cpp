/*
 * Gives genomes the settings and markets of a run, and readies a stored neural network before the
 * run uses it. The network is loaded into the caller's object, trained and evaluated inside a
 * temporary genome, and copied back only if that succeeds. The temporary genome gets its
 * evaluation side from the same settings step that is offered to the drivers, and it runs under
 * the population's own stop, cancel and pause controls.
 */
#include "build/DriverSupport.h"

#include "build/GPPopulation.h"
#include "build/GenomeOperations.h"
#include "build/NetworkFile.h"
#include "build/RunErrorText.h"
#include "core/OutputMessages.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "genome/GPGenome.h"

namespace {

// The network-training values a stored network keeps in run modes 2 and 3.
void KeepNetworkTraining(GPSettings& target, const GPSettings& kept) {
  target.DNNGAPopSize = kept.DNNGAPopSize;
  target.DNNGAGens = kept.DNNGAGens;
  target.DNNGACrossoverPct = kept.DNNGACrossoverPct;
  target.DNNGAMutationPct = kept.DNNGAMutationPct;
  target.DNNUseAdam = kept.DNNUseAdam;
  target.DNNEpochs = kept.DNNEpochs;
}

}  // namespace

void ApplyBuildSettings(GPGenome& genome, const GPSettings& settings, const GPMarkets& markets, std::int32_t both) {
  // A genome carries its markets' definitions, never their bars: the run's
  // markets are handed to every evaluation, and bars in each member would be
  // copied with it at every tournament, breeding and publication.
  if (both != 0) {
    genome.BuildSettings = settings;
    genome.BuildMarkets.CopyDefinitions(markets);
  }
  // Copied first because the next line overwrites the six training values that may have to be put
  // back.
  const GPSettings old = genome.CodeSettings;
  genome.CodeSettings = settings;
  if (settings.RunMode == 2 || settings.RunMode == 3) KeepNetworkTraining(genome.CodeSettings, old);
  genome.EvalMarkets.CopyDefinitions(markets);
}

void SetEquityFlags(GPGenome& genome) {
  genome.KeepEquityCurve = 1;
  genome.Results.keepEquityCurve = 1;
}

bool UsesNetworkFile(const GPSettings& settings) { return settings.DNNMode == 0 && settings.IncludeDNN != 0; }

std::int32_t PrepareNetworkFile(GPPopulation& population, const GPMarkets& markets, const GPSettings& settings,
                                GenomeOperations& ops, PRNeuralNet& network, BuildRetErr& error) {
  if (!CheckDNNFile(network, settings.DNNSelectedFile)) {
    // A code already in the record is kept; the general one only fills an empty record. No message
    // is posted on this path.
    if (error.code == kErrNone) error.code = kErrBuildFailed;
    return 0;
  }
  GPGenome trial;
  trial.NeuralNet = network;
  // Set by hand because the call below passes 0 for `both` and so leaves the build settings alone.
  trial.BuildSettings = settings;
  ApplyBuildSettings(trial, settings, markets, 0);
  WorkerRun run;
  run.stopEvent = &population.stopEvent;
  run.cancelEvent = &population.cancelEvent;
  run.pauseGate = &population.pauseGate;
  // The run borrows timer 0, so at least one must exist; timers already set up are not initialised
  // again.
  if (population.timers.Count() < 1) population.timers.Init(1);
  run.timer = &population.timers[0];
  if (ops.EvaluateNeuralNet(trial, markets, settings, run, error) == 0) {
    PostOutputMessage(RunErrorMessage(error), 1);
    return 0;
  }
  network = trial.NeuralNet;
  return 1;
}

void PostDriverMessage(const std::wstring& prefix, const std::wstring& text) { PostOutputMessage(prefix + text, 1); }
