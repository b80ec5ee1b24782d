/*
 * Edits working copies of three metric lists and carries entries between them and the clipboard.
 * The constructor and SetLists fill the vectors, Lists and Apply convert them back, and the
 * project's settings are written only by Apply. Objectives and conditions are different record
 * types, so the methods taking a list number branch on it. CopyBlock and Paste share one byte
 * layout and must change together; CopyMetricEntries and PasteMetricEntries connect them to the
 * clipboard.
 */
#include "app/dialogs/BuildMetricsModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/GPSettings.h"
#include "platform/UserPrompts.h"
#include "results/MetricIds.h"
#include "results/ObjectiveConditionText.h"

namespace {

// Two 32-bit integers and a double: 4 + 4 + 8.
constexpr std::size_t kObjectiveBytes = 16;
// Three 32-bit integers, four bytes of padding and two doubles: 12 + 4 + 16.
constexpr std::size_t kConditionBytes = 32;

template <class T>
std::vector<T> ToVector(const GPArrayF<T>& list) {
  return std::vector<T>(list.begin(), list.end());
}

template <class T>
GPArrayF<T> ToArray(const std::vector<T>& list) {
  GPArrayF<T> out;
  for (const T& item : list) out.Add(item);
  return out;
}

template <class T>
void Put(std::string& block, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  block.append(bytes, sizeof(T));
}

// The caller must have checked that sizeof(T) bytes follow. Copying the bytes avoids a misaligned
// read: records start after a four-byte count, so the first objective's double lies at offset 12
// of the block.
template <class T>
T Take(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

// Leaves ascending, distinct indexes that exist: {5, 1, 1, -1} with a count of 4 becomes {1}.
// Delete, CopyBlock and CopyText index the lists without further checks because of this.
void SortUnique(std::vector<int>& indexes, int count) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  std::erase_if(indexes, [count](int i) { return i < 0 || i >= count; });
}

// A negative current appends, and one past the end is cut to the list size, so 9 in a list of
// three appends as well.
template <class T>
void InsertBefore(std::vector<T>& list, int current, const T& item) {
  if (current < 0) list.push_back(item);
  else list.insert(list.begin() + std::min<std::size_t>(current, list.size()), item);
}

// Applied to pasted records only; entries that arrive through the add and replace methods are
// taken as given.
bool ValidObjective(const BuildObjective& o) {
  return IsMetricId(o.Metric) && o.Kind >= 0 && o.Kind <= 2 && std::isfinite(o.Weight);
}

bool ValidCondition(const FilterRule& r) {
  return IsMetricId(r.Metric) && r.Segment >= 0 && r.Segment <= 3 && r.Operator >= 0 && r.Operator <= 3 &&
         std::isfinite(r.Value1) && std::isfinite(r.Value2);
}

}  // namespace

BuildMetricsModel::BuildMetricsModel(const GPSettings& settings)
    : objectives(ToVector(settings.Objectives)),
      buildConds(ToVector(settings.BuildConds)),
      topConds(ToVector(settings.TopConds)) {}

int BuildMetricsModel::Count(int list) const {
  switch (list) {
    case kObjectives: return static_cast<int>(objectives.size());
    case kBuildConds: return static_cast<int>(buildConds.size());
    // Any other number means the Top Strategies conditions, matching the last branch in the other
    // methods.
    default: return static_cast<int>(topConds.size());
  }
}

std::vector<std::wstring> BuildMetricsModel::Lines(int list) const {
  std::vector<std::wstring> lines;
  if (list == kObjectives) {
    for (const BuildObjective& o : objectives) lines.push_back(ObjectiveText(o));
  } else {
    for (const FilterRule& r : list == kBuildConds ? buildConds : topConds) lines.push_back(ConditionText(r));
  }
  return lines;
}

void BuildMetricsModel::AddObjective(int current, const BuildObjective& objective) {
  InsertBefore(objectives, current, objective);
}

void BuildMetricsModel::AddCondition(int list, int current, FilterRule rule) {
  // The rule was passed by value, so forcing its segment leaves the caller's copy alone.
  if (list == kBuildConds) rule.Segment = 0;
  InsertBefore(list == kBuildConds ? buildConds : topConds, current, rule);
}

void BuildMetricsModel::ReplaceObjective(int index, const BuildObjective& objective) {
  if (index >= 0 && index < static_cast<int>(objectives.size())) objectives[index] = objective;
}

void BuildMetricsModel::ReplaceCondition(int list, int index, FilterRule rule) {
  if (list == kBuildConds) rule.Segment = 0;
  std::vector<FilterRule>& rules = list == kBuildConds ? buildConds : topConds;
  if (index >= 0 && index < static_cast<int>(rules.size())) rules[index] = rule;
}

int BuildMetricsModel::Delete(int list, std::vector<int> selected) {
  const int count = Count(list);
  SortUnique(selected, count);
  if (selected.empty()) return -1;
  // Erasing from the highest index down keeps the lower ones still to be erased valid.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (list == kObjectives) objectives.erase(objectives.begin() + *it);
    else if (list == kBuildConds) buildConds.erase(buildConds.begin() + *it);
    else topConds.erase(topConds.begin() + *it);
  }
  const int left = Count(list);
  if (left == 0) return -1;
  // Deleting {1, 3} from five entries leaves three and gives min(1, 2) = 1; deleting {4} from five
  // gives min(4, 3) = 3, the new last entry.
  return std::min(selected.front(), left - 1);
}

std::string BuildMetricsModel::CopyBlock(int list, std::vector<int> selected) const {
  SortUnique(selected, Count(list));
  std::string block;
  // The count is written even for an empty selection, giving a four-byte block that Paste accepts
  // without inserting anything.
  Put(block, static_cast<std::int32_t>(selected.size()));
  for (int i : selected) {
    if (list == kObjectives) {
      const BuildObjective& o = objectives[i];
      Put(block, o.Metric);
      Put(block, o.Kind);
      Put(block, o.Weight);
    } else {
      const FilterRule& r = (list == kBuildConds ? buildConds : topConds)[i];
      Put(block, r.Metric);
      Put(block, r.Segment);
      Put(block, r.Operator);
      Put(block, std::int32_t{0});  // padding before the reals
      Put(block, r.Value1);
      Put(block, r.Value2);
    }
  }
  return block;
}

std::string BuildMetricsModel::CopyText(int list, std::vector<int> selected) const {
  SortUnique(selected, Count(list));
  const std::vector<std::wstring> lines = Lines(list);
  std::string text;
  for (int i : selected) {
    for (wchar_t c : lines[i]) text.push_back(static_cast<char>(c & 0xFF));
    text += "\r\n";
  }
  return text;
}

bool BuildMetricsModel::Paste(int list, int current, std::string_view block) {
  if (block.size() < sizeof(std::int32_t)) return false;
  const auto count = Take<std::int32_t>(block.data());
  const std::size_t size = list == kObjectives ? kObjectiveBytes : kConditionBytes;
  // Dividing the bytes available, rather than multiplying the count, cannot overflow. Two
  // conditions need 4 + 64 bytes; a block of 67 holds 63 / 32 = 1 and is refused. Bytes left over
  // after the records are ignored.
  if (count < 0 || static_cast<std::size_t>(count) > (block.size() - sizeof(std::int32_t)) / size) return false;
  const char* at = block.data() + sizeof(std::int32_t);
  if (list == kObjectives) {
    // Records are gathered here first, so an invalid one late in the block leaves the list as it
    // was.
    std::vector<BuildObjective> records;
    for (std::int32_t i = 0; i < count; ++i, at += size) {
      const BuildObjective o{Take<std::int32_t>(at), Take<std::int32_t>(at + 4), Take<double>(at + 8)};
      if (!ValidObjective(o)) return false;
      records.push_back(o);
    }
    // Adding i keeps the block's order: two records pasted at 2 land at 2 and 3. With no current
    // entry each is appended in turn.
    for (std::size_t i = 0; i < records.size(); ++i)
      InsertBefore(objectives, current < 0 ? -1 : current + static_cast<int>(i), records[i]);
  } else {
    std::vector<FilterRule> records;
    for (std::int32_t i = 0; i < count; ++i, at += size) {
      FilterRule r{Take<std::int32_t>(at), Take<std::int32_t>(at + 4), Take<std::int32_t>(at + 8),
                   Take<double>(at + 16), Take<double>(at + 24)};
      if (!ValidCondition(r)) return false;
      // The segment is forced only after the check, so a block with a segment outside 0 to 3 is
      // refused for this list too.
      if (list == kBuildConds) r.Segment = 0;
      records.push_back(r);
    }
    std::vector<FilterRule>& rules = list == kBuildConds ? buildConds : topConds;
    for (std::size_t i = 0; i < records.size(); ++i)
      InsertBefore(rules, current < 0 ? -1 : current + static_cast<int>(i), records[i]);
  }
  return true;
}

MetricLists BuildMetricsModel::Lists() const {
  MetricLists lists;
  lists.objectives = ToArray(objectives);
  lists.buildConds = ToArray(buildConds);
  lists.topConds = ToArray(topConds);
  return lists;
}

void BuildMetricsModel::SetLists(const MetricLists& lists) {
  objectives = ToVector(lists.objectives);
  buildConds = ToVector(lists.buildConds);
  topConds = ToVector(lists.topConds);
}

void BuildMetricsModel::Apply(GPSettings& settings) const {
  settings.Objectives = ToArray(objectives);
  settings.BuildConds = ToArray(buildConds);
  settings.TopConds = ToArray(topConds);
}

bool CopyMetricEntries(const BuildMetricsModel& model, int list, const std::vector<int>& selected) {
  std::vector<int> chosen = selected;
  SortUnique(chosen, model.Count(list));
  // Tested before the clipboard is opened and emptied, so that an empty selection does not wipe
  // what it holds.
  if (chosen.empty()) return false;
  platform::Clipboard& board = platform::CurrentClipboard();
  if (!board.Open(nullptr)) return false;
  // Empty runs once, before both formats; emptying again before the text would drop the private
  // block.
  if (!board.Empty() || !board.SetData(BuildMetricsModel::ClipFormat(list), model.CopyBlock(list, chosen))) {
    board.Close();
    return false;
  }
  board.SetText(model.CopyText(list, chosen) + '\0');  // without it the private block stays alone
  board.Close();
  return true;
}

bool PasteMetricEntries(BuildMetricsModel& model, int list, int current) {
  platform::Clipboard& board = platform::CurrentClipboard();
  if (!board.Open(nullptr)) return false;
  std::string block;
  // The clipboard is closed before the block is parsed, so a refused block cannot leave it open.
  const bool held = board.GetData(BuildMetricsModel::ClipFormat(list), block);
  board.Close();
  return held && model.Paste(list, current, block);
}
