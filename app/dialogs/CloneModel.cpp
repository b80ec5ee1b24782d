/*
 * Turns clone settings into radio choices and back. A flag of 1 is choice 0, so both directions
 * invert.
 */
#include "app/dialogs/CloneModel.h"

void CloneModel::Load(const CloneSettings& s) {
  copies = s.copies;
  exactChoice = s.exact != 0 ? 0 : 1;
  mutationChoice = s.paramsOnly != 0 ? 0 : 1;
  replacement = s.replacement;
}

void CloneModel::ChooseMutation(std::int32_t choice) {
  mutationChoice = choice;
  exactChoice = 1;
}

CloneSettings CloneModel::Result() const {
  return {copies, exactChoice == 0 ? 1 : 0, mutationChoice == 0 ? 1 : 0, replacement};
}

bool ApplyCloneResult(const CloneSettings& result, CloneSettings& project, bool& modified) {
  if (!(result == project)) {
    project = result;
    modified = true;
  }
  // Zero copies still stores the other settings but tells the caller not to clone.
  return result.copies > 0;
}
