/*
 * Moves metric ids between a selected list and an available list, and copies the picked list into
 * the project. The four moves first bring the chosen places into order with SortUnique, since
 * their loops rely on ascending places without duplicates. They return the places the view is to
 * select next.
 */
#include "app/dialogs/MetricPickerModel.h"

#include <algorithm>

#include "app/dialogs/ProjectAccess.h"
#include "results/MetricIds.h"

namespace {

void SortUnique(std::vector<int>& indexes, std::size_t count) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  // Places outside the list are dropped here, so the callers index without further checks.
  std::erase_if(indexes, [count](int i) { return i < 0 || static_cast<std::size_t>(i) >= count; });
}

// The entry that moved up into the lowest freed place becomes current, or the last one: lowest
// place 4 with 3 entries left gives 2.
MetricPickerModel::Selection AfterRemoval(int lowest, std::size_t left) {
  MetricPickerModel::Selection selection;
  if (left == 0) return selection;
  selection.current = std::min(lowest, static_cast<int>(left) - 1);
  selection.selected = {selection.current};
  return selection;
}

}  // namespace

MetricPickerModel::MetricPickerModel(std::vector<std::int32_t> list) : selected_(std::move(list)) {
  for (std::int32_t id = 0; id < kMetricCount; ++id)
    if (std::find(selected_.begin(), selected_.end(), id) == selected_.end()) available_.push_back(id);
}

MetricPickerModel::Selection MetricPickerModel::Add(std::vector<int> chosen, int selectedCurrent) {
  SortUnique(chosen, available_.size());
  if (chosen.empty()) return {};
  // Going from the back keeps the lower places valid while entries are erased. Inserting each id
  // at the same place puts the earlier one in front of the later one.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    const std::int32_t id = available_[*it];
    available_.erase(available_.begin() + *it);
    if (selectedCurrent < 0 || selectedCurrent >= static_cast<int>(selected_.size()))
      selected_.push_back(id);
    else
      selected_.insert(selected_.begin() + selectedCurrent, id);
  }
  return AfterRemoval(chosen.front(), available_.size());
}

MetricPickerModel::Selection MetricPickerModel::Remove(std::vector<int> chosen) {
  SortUnique(chosen, selected_.size());
  if (chosen.empty()) return {};
  // Fixed before the loop: each id, taken from the back, goes in ahead of those moved before it,
  // which keeps their order.
  const auto end = static_cast<std::ptrdiff_t>(available_.size());
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    const std::int32_t id = selected_[*it];
    selected_.erase(selected_.begin() + *it);
    available_.insert(available_.begin() + end, id);
  }
  return AfterRemoval(chosen.front(), selected_.size());
}

std::vector<int> MetricPickerModel::MoveUp(std::vector<int> chosen) {
  SortUnique(chosen, selected_.size());
  // Ascending order moves a block as one: with 2 and 3 chosen, 2 swaps with 1, then 3 with 2, and
  // the new places are 1 and 2.
  for (int p : chosen)
    if (p > 0) std::swap(selected_[p], selected_[p - 1]);
  std::vector<int> places;
  for (int p : chosen) places.push_back(std::max(p - 1, 0));
  SortUnique(places, selected_.size());
  return places;
}

std::vector<int> MetricPickerModel::MoveDown(std::vector<int> chosen) {
  SortUnique(chosen, selected_.size());
  const int last = static_cast<int>(selected_.size()) - 1;
  // The mirror of MoveUp: the highest place goes first, so that an entry is not carried along
  // twice.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
    if (*it < last) std::swap(selected_[*it], selected_[*it + 1]);
  std::vector<int> places;
  for (int p : chosen) places.push_back(std::min(p + 1, last));
  SortUnique(places, selected_.size());
  return places;
}

bool StorePickedMetrics(const std::vector<std::int32_t>& picked, const ProjectAccess& project) {
  if (picked.empty() || project.metrics == nullptr) return false;
  // The list is refilled before the callbacks run, so whoever they notify finds the new metrics.
  // Either callback may be unset.
  project.metrics->SetSize(0);
  for (std::int32_t id : picked) project.metrics->Add(id);
  if (project.markModified) project.markModified();
  if (project.metricListChanged) project.metricListChanged();
  return true;
}

std::vector<std::int32_t> ProjectMetrics(const ProjectAccess& project) {
  if (project.metrics == nullptr) return {};
  return std::vector<std::int32_t>(project.metrics->begin(), project.metrics->end());
}
