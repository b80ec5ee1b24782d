#pragma once
// The "GP Settings" pop-up: population, subpopulations, crossover and mutation,
// tree depth, tournament size, the fittest strategies kept, and the rules that
// restart or end a build.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"

class GPSettings;
class SettingsWrite;

struct BuildOptionsModel {
  // Limits of the edit boxes, checked in this order when OK is pressed.
  static constexpr int kPopMax = 1000000, kGensMax = 100000, kTreeDepthMax = 10;

  std::int32_t resetOnBuild = 1, saveBestTestGen = 1;
  std::int32_t popSize = 100, numSubpops = 1, mixEvery = 1, topStrats = 100;
  std::int32_t crossover = 60, mutation = 50;  // slider positions, percent
  std::int32_t treeDepth = 3, tournSize = 2;
  std::int32_t ruleGeneration = 10, restartOnDecline = 0, restartMAPeriod = 10, restartDeclineGens = 10;
  std::int32_t restartOnMetric = 0, metricPosition = -1, restartTopN = 10;
  double threshold = 0.0;
  std::int32_t minGens = 10, maxGens = 100, stopOnDecline = 0, stopDeclineGens = 10, stopBelowMA = 0,
               stopMALength = 10;

  // The rule's metric choice: the project's selected metrics, in their order.
  std::vector<std::int32_t> metricIds;

  void Load(const GPSettings& settings, const GPArrayF<std::int32_t>& selectedMetrics);
  std::vector<std::wstring> MetricNames() const;
  // "is less than" when larger values of the chosen metric are better.
  std::wstring ComparisonText() const;

  // Spin steps: the depth within 0..10, the tournament and the subpopulations
  // within 1..population size.
  void StepTreeDepth(int delta);
  void StepTournament(int delta);
  void StepSubpops(int delta);

  // Clamps, then stores what differs.
  void Apply(GPSettings& settings, SettingsWrite& write);
};
