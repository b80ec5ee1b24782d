#pragma once
// "Build Metrics": working copies of the three metric lists of the build
// settings (build objectives, build conditions, Top Strategies conditions) with
// add, edit, delete, cut, copy and paste. Only OK puts them into the project,
// and OK always marks the project modified.
//
// Copied entries go to the clipboard twice: as a private block (a 32-bit count,
// then the records: 16 bytes per objective, 32 per condition) and as their
// display lines. A pasted block may come from any program: it is read only
// within its size and refused whole when a count or a field does not fit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/BuildRecords.h"
#include "files/MetricSettingsFile.h"

class GPSettings;

// The private clipboard formats: objectives, and conditions of either list.
inline constexpr std::uint32_t kObjectiveClipFormat = 512;
inline constexpr std::uint32_t kConditionClipFormat = 513;

class BuildMetricsModel {
 public:
  enum List { kObjectives = 0, kBuildConds = 1, kTopConds = 2 };

  explicit BuildMetricsModel(const GPSettings& settings);

  std::vector<BuildObjective> objectives;
  std::vector<FilterRule> buildConds, topConds;
  // The list last clicked or changed; the context menu and the keys act on it.
  int activeList = kObjectives;

  int Count(int list) const;
  // One display line per entry, in list order.
  std::vector<std::wstring> Lines(int list) const;

  // A new entry goes before the current one, or at the end when there is none.
  // Build conditions always take the training segment.
  void AddObjective(int current, const BuildObjective& objective);
  void AddCondition(int list, int current, FilterRule rule);
  void ReplaceObjective(int index, const BuildObjective& objective);
  void ReplaceCondition(int list, int index, FilterRule rule);

  // Removes the selected entries; the new current entry (the one now at the
  // lowest removed place, or the last), -1 when nothing is left or nothing was selected.
  int Delete(int list, std::vector<int> selected);

  // The private block and the text of the selected entries, in list order.
  std::string CopyBlock(int list, std::vector<int> selected) const;
  std::string CopyText(int list, std::vector<int> selected) const;
  static std::uint32_t ClipFormat(int list) { return list == kObjectives ? kObjectiveClipFormat : kConditionClipFormat; }
  // Inserts a block's records before the current entry (at the end when there is
  // none); false, and nothing changed, when the block is not a valid one.
  bool Paste(int list, int current, std::string_view block);

  MetricLists Lists() const;
  void SetLists(const MetricLists& lists);

  // OK: the three lists replace the project's, which is marked modified.
  void Apply(GPSettings& settings) const;
};

// Copy: the private block and the text of the selected entries onto the
// clipboard; false (silently) when nothing is selected or the clipboard fails.
bool CopyMetricEntries(const BuildMetricsModel& model, int list, const std::vector<int>& selected);
// Paste: the list's private block from the clipboard; false when there is none
// or it is not valid.
bool PasteMetricEntries(BuildMetricsModel& model, int list, int current);
