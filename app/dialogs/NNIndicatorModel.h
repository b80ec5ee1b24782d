#pragma once
// The "Neural Net Indicator" pop-up: whether entry conditions may hold the
// network indicator, its first number of inputs, its hidden nodes and the
// look-back over which its inputs are scaled.

#include <cstdint>

class GPSettings;
class SettingsWrite;

struct NNIndicatorModel {
  static constexpr int kInputsStepMax = 32, kNodesStepMax = 100;

  std::int32_t include = 0, inputs = 5, nodes = 3, lookback = 100;

  void Load(const GPSettings& settings);
  // The arrows keep 0..32 inputs and 0..100 nodes; typed values are not limited.
  void StepInputs(int delta);
  void StepNodes(int delta);
  // Inputs and nodes below 1 become 0, a look-back below 2 becomes 1.
  void Apply(GPSettings& settings, SettingsWrite& write);
};
