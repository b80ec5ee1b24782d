#pragma once
// Steps several drivers share.

#include <cstdint>
#include <string>

#include "build/WorkerBatch.h"

class GPGenome;
class GPMarkets;
class GPPopulation;
class GPSettings;
class PRNeuralNet;

// The genome's build settings and markets (when `both` is set) and evaluation
// settings and markets become the given ones, the markets as definitions
// without bars; a stored network's six training values stay in the evaluation
// settings when the network run mode is 2 or 3.
void ApplyBuildSettings(GPGenome& genome, const GPSettings& settings, const GPMarkets& markets, std::int32_t both);

// Both bar-by-bar equity flags of a genome.
void SetEquityFlags(GPGenome& genome);

// The network file step of a run that uses a stored network outside a deep-network
// build: loads the file named by the settings and trains and evaluates it once on
// a temporary genome. 1 with the prepared network in `network`, 0 when the file
// did not load or the training failed (the error record says why; the training
// failure's message has been posted).
std::int32_t PrepareNetworkFile(GPPopulation& population, const GPMarkets& markets, const GPSettings& settings,
                                GenomeOperations& ops, PRNeuralNet& network, BuildRetErr& error);

// Whether the settings ask for a stored network in this run.
bool UsesNetworkFile(const GPSettings& settings);

// Posts a driver's message as important behind its prefix.
void PostDriverMessage(const std::wstring& prefix, const std::wstring& text);
