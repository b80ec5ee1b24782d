#pragma once
// "DNN Settings" and its "Genetic Optimization Settings": the network block of
// the build settings, the training objectives and conditions (two records per
// prediction metric, 26 in all) and the weights folder of the program.

#include <array>
#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "data/PROptSettings.h"
#include "platform/DateTime.h"

class GPSettings;
class SettingsWrite;

struct GeneticSettingsModel {
  std::int32_t population = 500, generations = 100;
  std::int32_t crossoverPct = 75, mutationPct = 5;  // slider positions, 0..100
  static std::wstring PercentText(int position);  // "75%"
  // OK: a population below 1 becomes 1, generations below 0 become 0.
  void Clamp();
};

struct DnnSettingsModel {
  static constexpr int kMetrics = 13;
  static constexpr int kInputsArrowMax = 32;

  // The labels of the metric's objective and condition controls; empty without one.
  static std::wstring ObjectiveLabel(int metric);
  static std::wstring ConditionLabel(int metric);

  // ((I + (2L - 1)H + L) * 4 + 1) * H + 1, 0 without inputs.
  static std::int64_t WeightCount(std::int64_t inputs, std::int64_t layers, std::int64_t nodes);
  std::wstring WeightCountText() const { return std::to_wstring(WeightCount(inputs, layers, nodes)); }

  std::int32_t inputs = 0, lookback = 0, batchSize = 0, predictBars = 0, nodes = 0, layers = 0;
  double minPriceChange = 0.0;
  std::wstring weightsTitle;   // the file title shown
  std::wstring weightsFolder;  // the folder part of the weights file, with its separator
  std::array<bool, kMetrics> objective{};
  std::array<double, kMetrics> weight{};
  std::array<bool, kMetrics> condition{};
  std::array<double, kMetrics> value{};
  std::int32_t useAdam = 0, epochs = 0, include = 0;
  std::wstring dnnFile;       // full path of the network chosen for strategies
  std::wstring folderCopy;    // the program's weights folder, as "Select DNN..." may change it
  GeneticSettingsModel genetic;

  // From the project's settings (none: zeros and empty texts); `now` names a new weights file.
  void Load(const GPSettings* settings, const std::wstring& programFolder, const platform::DateTime& now);
  // The inputs arrows: never below 1, up to 32.
  void StepInputs(int delta);
  // The file name part of the chosen network, as the read-only box shows it.
  std::wstring DnnFileName() const;

  // The 26 records OK builds: per metric id, the objective then the condition.
  GPArrayF<PROptSettings> OptSettings() const;
  // Writes what differs into the settings.
  void Apply(GPSettings& settings, SettingsWrite& write) const;
  // The weights-folder step of OK: true when the program's folder took the copy
  // (and the caller is to store it as "DNNFolder").
  bool TakeFolder(std::wstring& programFolder) const;
};
