#pragma once
// "Clone Settings": how many copies of a strategy to make, exact or mutated
// (parameters only, or parameters and logic), and how they enter the
// population. The caller fills it from the project's clone settings and reads
// the result; the dialog itself changes nothing.

#include <cstdint>

struct CloneSettings {
  std::int32_t copies = 0, exact = 1, paramsOnly = 1, replacement = 0;
  bool operator==(const CloneSettings&) const = default;
};

struct CloneModel {
  std::int32_t copies = 0;
  std::int32_t exactChoice = 0;     // 0 "Exact copies", 1 "Randomly mutate:"
  std::int32_t mutationChoice = 0;  // 0 "Parameter values only", 1 "Parameters plus logic"
  std::int32_t replacement = 0;     // 0 add, 1 replace least fit, 2 negative tournament

  void Load(const CloneSettings& settings);
  // Choosing what a mutation may change chooses mutated copies.
  void ChooseMutation(std::int32_t choice);
  CloneSettings Result() const;
};

// What the caller does on OK: stores the result when it differs (marking once)
// and tells whether to clone, which also marks the project.
bool ApplyCloneResult(const CloneSettings& result, CloneSettings& project, bool& modified);
