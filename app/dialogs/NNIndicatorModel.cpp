/*
 * Copies four indicator settings into fields, steps two of them within limits and stores all four
 * back. Apply corrects the fields themselves before storing them.
 */
#include "app/dialogs/NNIndicatorModel.h"

#include <algorithm>

#include "app/dialogs/SettingsWrite.h"
#include "data/GPSettings.h"

void NNIndicatorModel::Load(const GPSettings& s) {
  include = s.UseNNIndicator;
  inputs = s.NNInputs;
  nodes = s.NNHiddenNodes;
  lookback = s.NNScalingLookback;
}

// A typed 50 falls to 32 on the next step, up or down.
void NNIndicatorModel::StepInputs(int delta) { inputs = std::clamp(inputs + delta, 0, kInputsStepMax); }
void NNIndicatorModel::StepNodes(int delta) { nodes = std::clamp(nodes + delta, 0, kNodesStepMax); }

void NNIndicatorModel::Apply(GPSettings& s, SettingsWrite& write) {
  if (inputs < 1) inputs = 0;
  if (nodes < 1) nodes = 0;
  if (lookback < 2) lookback = 1;
  write.Store(s.UseNNIndicator, include);
  write.Store(s.NNInputs, inputs);
  write.Store(s.NNHiddenNodes, nodes);
  write.Store(s.NNScalingLookback, lookback);
}
