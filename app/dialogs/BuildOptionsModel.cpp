/*
 * Carries build options from the settings into plain fields and back again. Load comes first: it
 * also turns the stored metric id into a position within metricIds, which ComparisonText and Apply
 * read. The Step methods change fields only, and Apply limits several fields before passing the
 * values to SettingsWrite. The population size bounds other fields, so it has to be settled before
 * they are.
 */
#include "app/dialogs/BuildOptionsModel.h"

#include <algorithm>

#include "app/dialogs/SettingsWrite.h"
#include "data/GPSettings.h"
#include "results/MetricTable.h"

void BuildOptionsModel::Load(const GPSettings& s, const GPArrayF<std::int32_t>& selectedMetrics) {
  resetOnBuild = s.ResetOnBuild;
  saveBestTestGen = s.SaveBestTestGen;
  popSize = s.PopSize;
  numSubpops = s.NumSubpops;
  mixEvery = s.MixSubpopsEvery;
  topStrats = s.NumTopStrats;
  // The cast drops the fraction: a stored 62.5 shows as 62. Apply makes the same cast before
  // comparing, so 62 left alone keeps 62.5, while moving to 63 stores 63.
  crossover = static_cast<std::int32_t>(s.CrossoverPct);
  mutation = static_cast<std::int32_t>(s.MutationPct);
  treeDepth = s.TreeDepth;
  tournSize = s.TournSize;
  ruleGeneration = s.RuleGeneration;
  restartOnDecline = s.RestartOnDecline;
  restartMAPeriod = s.RestartMAPeriod;
  restartDeclineGens = s.RestartDeclineGens;
  restartOnMetric = s.RestartOnMetric;
  restartTopN = s.RestartTopN;
  threshold = s.RestartThreshold;
  minGens = s.MinGens;
  maxGens = s.MaxGens;
  stopOnDecline = s.StopOnDecline;
  stopDeclineGens = s.StopDeclineGens;
  stopBelowMA = s.StopBelowMA;
  stopMALength = s.StopMALength;

  metricIds.clear();
  for (int i = 0; i < selectedMetrics.GetSize(); ++i) metricIds.push_back(selectedMetrics[i]);
  // A stored metric that is no longer among the selected ones falls back to the first, which Apply
  // then stores; -1 means there is nothing to choose from.
  const auto found = std::find(metricIds.begin(), metricIds.end(), s.RestartMetric);
  if (found != metricIds.end()) metricPosition = static_cast<std::int32_t>(found - metricIds.begin());
  else metricPosition = metricIds.empty() ? -1 : 0;
}

std::vector<std::wstring> BuildOptionsModel::MetricNames() const {
  std::vector<std::wstring> names;
  for (std::int32_t id : metricIds) names.push_back(MetricName(id));
  return names;
}

std::wstring BuildOptionsModel::ComparisonText() const {
  // Without a valid position the text reads as if larger values were better; only a metric with
  // direction 0 gives the other wording.
  const bool larger = metricPosition < 0 || metricPosition >= static_cast<int>(metricIds.size()) ||
                      MetricDirection(metricIds[metricPosition]) != 0;
  return larger ? L"is less than" : L"is greater than";
}

void BuildOptionsModel::StepTreeDepth(int delta) { treeDepth = std::clamp(treeDepth + delta, 0, kTreeDepthMax); }

void BuildOptionsModel::StepTournament(int delta) {
  // The outer max wins, so a population field of 0 still gives 1. std::clamp would not do here,
  // because its upper bound must not be below the lower.
  tournSize = std::max(1, std::min(tournSize + delta, popSize));
}

void BuildOptionsModel::StepSubpops(int delta) {
  numSubpops = std::max(1, std::min(numSubpops + delta, popSize));
}

void BuildOptionsModel::Apply(GPSettings& s, SettingsWrite& write) {
  write.Store(s.ResetOnBuild, resetOnBuild);
  // Raised to at least 1 before it serves as the upper bound of the clamps below. With a
  // population of 50, a topStrats of 100 becomes 50.
  popSize = std::max(popSize, 1);
  topStrats = std::clamp(topStrats, 1, popSize);
  write.Store(s.NumTopStrats, topStrats);
  write.Store(s.NumSubpops, numSubpops);
  mixEvery = std::max(mixEvery, 1);
  write.Store(s.MixSubpopsEvery, mixEvery);
  write.Store(s.RestartOnMetric, restartOnMetric);
  ruleGeneration = std::max(ruleGeneration, 1);
  write.Store(s.RuleGeneration, ruleGeneration);
  // Without any metric to choose from, the stored one stays.
  if (metricPosition >= 0 && metricPosition < static_cast<int>(metricIds.size()))
    write.Store(s.RestartMetric, metricIds[metricPosition]);
  write.StoreReal(s.RestartThreshold, threshold);
  write.Store(s.PopSize, popSize);
  write.Store(s.MaxGens, maxGens);
  // A rate not moved on its slider keeps its fraction.
  if (crossover != static_cast<std::int32_t>(s.CrossoverPct)) write.StoreReal(s.CrossoverPct, crossover);
  if (mutation != static_cast<std::int32_t>(s.MutationPct)) write.StoreReal(s.MutationPct, mutation);
  treeDepth = std::clamp(treeDepth, 0, kTreeDepthMax);
  write.Store(s.TreeDepth, treeDepth);
  tournSize = std::clamp(tournSize, 1, popSize);
  write.Store(s.TournSize, tournSize);
  write.Store(s.MinGens, minGens);
  write.Store(s.StopMALength, stopMALength);
  write.Store(s.StopOnDecline, stopOnDecline);
  write.Store(s.StopDeclineGens, stopDeclineGens);
  write.Store(s.StopBelowMA, stopBelowMA);
  write.Store(s.SaveBestTestGen, saveBestTestGen);
  write.Store(s.RestartOnDecline, restartOnDecline);
  write.Store(s.RestartMAPeriod, restartMAPeriod);
  write.Store(s.RestartDeclineGens, restartDeclineGens);
  write.Store(s.RestartTopN, restartTopN);
}
