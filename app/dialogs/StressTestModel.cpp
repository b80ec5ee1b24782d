/*
 * Holds a working copy of the stress test settings between Load and Apply. The Step methods move
 * one value and keep it in its range. Apply limits the numbers again, since the fields are public
 * and can be set without a step, and then stores what differs. The overall stress test flag is not
 * loaded but worked out from the three methods.
 */
#include "app/dialogs/StressTestModel.h"

#include <algorithm>

#include "app/dialogs/SettingsWrite.h"
#include "data/GPSettings.h"

void StressTestModel::Load(const GPSettings& s) {
  iterations = s.MCIterations;
  confidence = s.ConfidenceLevel;
  randomizePrices = s.RandomizePrices;
  priceChangeProb = s.PriceChangeProb;
  maxPriceChange = s.MaxPriceChangePct;
  randomizeInputs = s.RandomizeInputs;
  inputChangeProb = s.InputChangeProb;
  maxInputChange = s.MaxInputChangePct;
  randomizeStartBar = s.RandomizeStartBar;
  maxStartBarChange = s.MaxStartBarChange;
}

// There is no upper limit here, only a floor of 0.
void StressTestModel::StepIterations(int delta) { iterations = std::max(iterations + delta, 0); }
// Stepping 95 by 10 stops at 100, and stepping 52 by -5 stops at 50.
void StressTestModel::StepConfidence(int delta) { confidence = std::clamp(confidence + delta, 50, 100); }
void StressTestModel::StepPriceChangeProb(int delta) { priceChangeProb = std::clamp(priceChangeProb + delta, 0, 100); }
void StressTestModel::StepMaxPriceChange(int delta) { maxPriceChange = std::clamp(maxPriceChange + delta, 1, 100); }
void StressTestModel::StepInputChangeProb(int delta) { inputChangeProb = std::clamp(inputChangeProb + delta, 0, 100); }
void StressTestModel::StepMaxInputChange(int delta) { maxInputChange = std::clamp(maxInputChange + delta, 1, 100); }

std::int32_t StressTestModel::StressTestsOn() const {
  return randomizePrices != 0 || randomizeInputs != 0 || randomizeStartBar != 0 ? 1 : 0;
}

std::int32_t StressTestModel::Apply(GPSettings& s, SettingsWrite& write) {
  const std::int32_t on = StressTestsOn();
  // The flag is stored even when it turns to 0, so clearing the last method also switches stress
  // testing off in the settings.
  write.Store(s.StressTest, on);
  // A negative count of iterations would be taken as a huge one by the analysis.
  iterations = std::max(iterations, 0);
  write.Store(s.MCIterations, iterations);
  // The limited value goes back into the model too, so the model and the settings agree
  // afterwards.
  confidence = std::clamp(confidence, 50, 100);
  write.Store(s.ConfidenceLevel, confidence);
  write.Store(s.RandomizePrices, randomizePrices);
  priceChangeProb = std::clamp(priceChangeProb, 0, 100);
  write.Store(s.PriceChangeProb, priceChangeProb);
  maxPriceChange = std::clamp(maxPriceChange, 1, 100);
  write.Store(s.MaxPriceChangePct, maxPriceChange);
  write.Store(s.RandomizeInputs, randomizeInputs);
  inputChangeProb = std::clamp(inputChangeProb, 0, 100);
  write.Store(s.InputChangeProb, inputChangeProb);
  maxInputChange = std::clamp(maxInputChange, 1, 100);
  write.Store(s.MaxInputChangePct, maxInputChange);
  write.Store(s.RandomizeStartBar, randomizeStartBar);
  // The starting bar change has a floor of 1 but no ceiling.
  maxStartBarChange = std::max(maxStartBarChange, 1);
  write.Store(s.MaxStartBarChange, maxStartBarChange);
  return on;
}
