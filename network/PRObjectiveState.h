#pragma once
// The values that one call of PRNeuralNet::Train gathers per objective or
// condition record while it walks its batch.

#include <cstdint>

#include "core/GPArray.h"
#include "data/PROptSettings.h"

class GPPrices;

// Value and, for conditions and the error extremes, a vector of N entries.
struct OptCondVals {
  double value = 0.0;
  GPArrayF<float> vector;
};

struct PRObjectiveState {
  const GPPrices* prices = nullptr;
  std::int32_t firstBar = 0;  // first bar of the market's evaluated range
  std::int32_t horizon = 1;   // bars ahead, at least 1
  std::int32_t n = 0;         // batch count
  const GPArrayF<PROptSettings>* records = nullptr;
  GPArray<OptCondVals> values;  // one per record
  // "Gain Ratio": per sample its gain, the gain's derivative and its sensitivity vector.
  GPArrayF<float> gains;
  GPArrayF<float> gainDerivatives;
  GPArrayF<GPArrayF<float>> gainSensitivities;

  // One OptCondVals per record; N zeros for a condition in use; the per-sample
  // lists sized to n when a record in use is on "Gain Ratio".
  void Prepare(const GPArrayF<PROptSettings>& settings, std::int32_t weightCount);
};
