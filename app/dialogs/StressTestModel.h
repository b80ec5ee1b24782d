#pragma once
// The "Stress Testing" pop-up: Monte Carlo iterations, confidence level and the
// three ways of stressing a strategy (prices, inputs, starting bar).

#include <cstdint>

class GPSettings;
class SettingsWrite;

struct StressTestModel {
  std::int32_t iterations = 10, confidence = 95;
  std::int32_t randomizePrices = 0, priceChangeProb = 30, maxPriceChange = 20;
  std::int32_t randomizeInputs = 0, inputChangeProb = 20, maxInputChange = 10;
  std::int32_t randomizeStartBar = 0, maxStartBarChange = 100;

  void Load(const GPSettings& settings);

  // Spin steps, kept within the limits of each box.
  void StepIterations(int delta);
  void StepConfidence(int delta);
  void StepPriceChangeProb(int delta);
  void StepMaxPriceChange(int delta);
  void StepInputChangeProb(int delta);
  void StepMaxInputChange(int delta);

  // On when any of the three methods is chosen.
  std::int32_t StressTestsOn() const;
  // Clamps and stores; gives the stress-tests-on flag for the ribbon's check box.
  std::int32_t Apply(GPSettings& settings, SettingsWrite& write);
};
