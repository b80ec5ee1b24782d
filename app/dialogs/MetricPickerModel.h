#pragma once
// "Change Performance Metrics": an ordered list of metric ids chosen from the
// 116 metrics. The picker works on a copy; its caller keeps its old list when
// the chosen list is empty.

#include <cstdint>
#include <vector>

class MetricPickerModel {
 public:
  // The available list is every id not in the given list, ascending.
  explicit MetricPickerModel(std::vector<std::int32_t> list);

  const std::vector<std::int32_t>& Selected() const { return selected_; }
  const std::vector<std::int32_t>& Available() const { return available_; }

  // What a list shows as current and selected after an operation.
  struct Selection {
    int current = -1;
    std::vector<int> selected;
  };

  // Moves the chosen available metrics before the current selected entry (to
  // the end when there is none), in their available order. The new selection
  // of the available list.
  Selection Add(std::vector<int> chosen, int selectedCurrent);
  // Moves the chosen selected metrics to the end of the available list, in
  // their selected order. The new selection of the selected list.
  Selection Remove(std::vector<int> chosen);
  // Each chosen entry swaps with its neighbour; the new selected places.
  std::vector<int> MoveUp(std::vector<int> chosen);
  std::vector<int> MoveDown(std::vector<int> chosen);

 private:
  std::vector<std::int32_t> selected_, available_;
};

struct ProjectAccess;

// A picked list replaces the project's metric list, marks the project modified
// and tells the results; an empty pick changes nothing (false).
bool StorePickedMetrics(const std::vector<std::int32_t>& picked, const ProjectAccess& project);
// The project's metric list as ids.
std::vector<std::int32_t> ProjectMetrics(const ProjectAccess& project);
