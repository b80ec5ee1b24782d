/*
 * Carries the network block of the build settings through a dialog: Load copies the settings into
 * plain fields, the controls edit them, and Apply writes the differences back. Two values change
 * shape on the way. The weights path is split into a folder and a title and joined again, and the
 * optimization records become arrays indexed by metric id, from which OptSettings rebuilds the
 * full list. The program's weights folder travels apart from the settings, through TakeFolder.
 */
#include "app/dialogs/DnnSettingsModel.h"

#include <algorithm>
#include <cmath>

#include "app/dialogs/SettingsWrite.h"
#include "data/GPSettings.h"

namespace {

// An absolute tolerance: a difference of exactly this size still counts as equal.
constexpr double kTolerance = 1.1920928955078125e-7;  // 2^-23
// The objective record's kind by metric id: 0 where the objective is minimized, 1 where it is
// maximized. It has to agree with the wording in kObjectiveLabels.
constexpr std::int32_t kKinds[DnnSettingsModel::kMetrics] = {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// The condition record's operator by metric id: 0 stands for ">=" and 1 for "<=", matching the
// ends of the texts in kConditionLabels.
constexpr std::int32_t kOperators[DnnSettingsModel::kMetrics] = {1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
constexpr const wchar_t* kObjectiveLabels[DnnSettingsModel::kMetrics] = {
    L"Minimize Mean Sq Error, weight:", L"", L"Maximize Net Pts/Bar, weight:", L"Maximize Pct Gain/Bar, weight:",
    L"Maximize Gain Ratio, weight:", L"Maximize Dir Correct, weight:", L"", L"", L"", L"", L"", L"",
    L"Minimize Complexity, weight:"};
constexpr const wchar_t* kConditionLabels[DnnSettingsModel::kMetrics] = {
    L"", L"", L"Net Points/Bar >=", L"Pct Gain/Bar >=", L"Gain Ratio >=", L"Direction Correct (Pct) >=",
    L"Average Error (Pct) <=", L"Average Error (Pts) <=", L"Max Error (Pct) <=", L"Max Error (Pts) <=",
    L"Min Error (Pct) <=", L"Min Error (Pts) <=", L""};

// A NaN is close to nothing, not even to itself, so it counts as a difference.
bool Close(double a, double b) { return std::fabs(a - b) <= kTolerance; }

// Compares place by place, so the same records in another order count as different and Apply
// replaces the list.
bool SameRecords(const GPArrayF<PROptSettings>& a, const GPArrayF<PROptSettings>& b) {
  if (a.count != b.count) return false;
  for (std::int32_t i = 0; i < a.count; ++i) {
    const PROptSettings& x = a[i];
    const PROptSettings& y = b[i];
    if (x.Use != y.Use || x.Metric != y.Metric || x.Kind != y.Kind || x.Operator != y.Operator ||
        !Close(x.Weight, y.Weight) || !Close(x.Value, y.Value) || !Close(x.Value2, y.Value2))
      return false;
  }
  return true;
}

std::size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

// The name without folder and without its last extension.
std::wstring FileTitle(const std::wstring& path) {
  const auto slash = LastSeparator(path);
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind(L'.');
  // The test for a dot past the first place keeps a name such as ".net" whole instead of making it
  // empty.
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

std::wstring GeneticSettingsModel::PercentText(int position) { return std::to_wstring(position) + L"%"; }

// Population and generations get no upper limit. Apply stores these fields as they stand, so the
// bounds hold only when this ran before it.
void GeneticSettingsModel::Clamp() {
  population = std::max(population, 1);
  generations = std::max(generations, 0);
  crossoverPct = std::clamp(crossoverPct, 0, 100);
  mutationPct = std::clamp(mutationPct, 0, 100);
}

// The metric indexes the table directly, so it must lie in 0..kMetrics-1; the same holds for
// ConditionLabel.
std::wstring DnnSettingsModel::ObjectiveLabel(int metric) { return kObjectiveLabels[metric]; }
std::wstring DnnSettingsModel::ConditionLabel(int metric) { return kConditionLabels[metric]; }

// With 5 inputs, 2 layers and 3 nodes: 5 + 3 * 3 + 2 = 16, then (16 * 4 + 1) * 3 + 1 = 196. The
// 64-bit parameters widen the 32-bit fields before the multiplication, where nodes enters squared.
std::int64_t DnnSettingsModel::WeightCount(std::int64_t inputs, std::int64_t layers, std::int64_t nodes) {
  if (inputs <= 0) return 0;
  return ((inputs + (2 * layers - 1) * nodes + layers) * 4 + 1) * nodes + 1;
}

void DnnSettingsModel::Load(const GPSettings* settings, const std::wstring& programFolder,
                            const platform::DateTime& now) {
  // Taken before the null check, so the folder is known even without a project.
  folderCopy = programFolder;
  if (settings == nullptr) return;
  const GPSettings& s = *settings;
  inputs = s.DNNInputs;
  lookback = s.DNNScalingLookback;
  batchSize = s.DNNBatchSize;
  predictBars = s.DNNBarsAhead;
  nodes = s.DNNNodesPerLayer;
  layers = s.DNNHiddenLayers;
  minPriceChange = s.DNNMinPredChange;
  const auto slash = LastSeparator(s.DNNWeightsFile);
  // The separator stays on the folder, because Apply joins folder and title with nothing between
  // them.
  weightsFolder = slash == std::wstring::npos ? std::wstring() : s.DNNWeightsFile.substr(0, slash + 1);
  weightsTitle = FileTitle(s.DNNWeightsFile);
  if (weightsTitle.empty()) weightsTitle = L"Weights" + now.Format(L"%Y%m%d%H%M");
  // When two records hold the same metric and sort, the later one wins.
  for (const PROptSettings& record : s.DNNOptSettings) {
    if (record.Metric < 0 || record.Metric >= kMetrics) continue;  // only a damaged project holds one
    const auto m = static_cast<std::size_t>(record.Metric);
    // Both kinds mean an objective. The kind itself is not kept, since OptSettings takes it from
    // kKinds.
    if (record.Kind == 0 || record.Kind == 1) {
      objective[m] = record.Use != 0;
      weight[m] = record.Weight;
    } else if (record.Kind == 3) {
      condition[m] = record.Use != 0;
      value[m] = record.Value;
    }
  }
  useAdam = s.DNNUseAdam;
  epochs = s.DNNEpochs;
  include = s.IncludeDNN;
  dnnFile = s.DNNSelectedFile;
  genetic.population = s.DNNGAPopSize;
  genetic.generations = s.DNNGAGens;
  genetic.crossoverPct = static_cast<std::int32_t>(s.DNNGACrossoverPct);
  genetic.mutationPct = static_cast<std::int32_t>(s.DNNGAMutationPct);
}

// A typed count above the limit drops to it on the first step: 40 with a step of -1 becomes 32.
void DnnSettingsModel::StepInputs(int delta) { inputs = std::clamp(inputs + delta, 1, kInputsArrowMax); }

std::wstring DnnSettingsModel::DnnFileName() const {
  const auto slash = LastSeparator(dnnFile);
  return slash == std::wstring::npos ? dnnFile : dnnFile.substr(slash + 1);
}

GPArrayF<PROptSettings> DnnSettingsModel::OptSettings() const {
  GPArrayF<PROptSettings> records;
  for (int m = 0; m < kMetrics; ++m) {
    const auto i = static_cast<std::size_t>(m);
    // The weight is stored without its sign, so -2.5 becomes 2.5. Metrics without a label get
    // their records as well, which keeps the list at two per metric.
    records.Add(PROptSettings{objective[i] ? 1 : 0, m, kKinds[m], std::fabs(weight[i]), 0, 0.0, 0.0});
    records.Add(PROptSettings{condition[i] ? 1 : 0, m, 3, 0.0, kOperators[m], value[i], 0.0});
  }
  return records;
}

void DnnSettingsModel::Apply(GPSettings& s, SettingsWrite& write) const {
  // The six counts are raised to at least 1 only in the stored value; the model's own fields keep
  // what was entered.
  write.Store(s.DNNInputs, std::max(inputs, 1));
  write.Store(s.DNNScalingLookback, std::max(lookback, 1));
  write.Store(s.DNNBatchSize, std::max(batchSize, 1));
  write.Store(s.DNNBarsAhead, std::max(predictBars, 1));
  write.Store(s.DNNNodesPerLayer, std::max(nodes, 1));
  write.Store(s.DNNHiddenLayers, std::max(layers, 1));
  if (std::fabs(s.DNNMinPredChange - minPriceChange) > kTolerance) {
    s.DNNMinPredChange = minPriceChange;
    write.Mark();
  }
  // The typed name counts only by its title: the file stays in the weights folder.
  const std::wstring title = FileTitle(weightsTitle);
  // FileTitle leaves "." as it is and shortens ".." to ".", and neither names a file. For these
  // and for an empty title the stored path stays unchanged.
  if (!title.empty() && title != L"." && title != L"..") write.Store(s.DNNWeightsFile, weightsFolder + title);
  const GPArrayF<PROptSettings> records = OptSettings();
  // The list is replaced as a whole and marked once, however many records differ.
  if (!SameRecords(records, s.DNNOptSettings)) {
    s.DNNOptSettings = records;
    write.Mark();
  }
  write.Store(s.DNNUseAdam, useAdam);
  write.Store(s.DNNEpochs, epochs);
  write.Store(s.DNNGAPopSize, genetic.population);
  write.Store(s.DNNGAGens, genetic.generations);
  if (s.DNNGACrossoverPct != genetic.crossoverPct) {
    s.DNNGACrossoverPct = genetic.crossoverPct;
    write.Mark();
  }
  if (s.DNNGAMutationPct != genetic.mutationPct) {
    s.DNNGAMutationPct = genetic.mutationPct;
    write.Mark();
  }
  write.Store(s.IncludeDNN, include);
  write.Store(s.DNNSelectedFile, dnnFile);
}

bool DnnSettingsModel::TakeFolder(std::wstring& programFolder) const {
  // An empty copy does not clear the program's folder. The comparison is by exact text, so a
  // trailing separator alone makes a different folder.
  if (folderCopy.empty() || folderCopy == programFolder) return false;
  programFolder = folderCopy;
  return true;
}
