/*
 * Copies out the selected strategy of the build list or Top Results; without a valid selection the
 * target stays as it was.
 */
#include "app/reports/ReportProject.h"

#include "build/GPPopulation.h"

bool ReportProject::CopySelected(GPGenome& copy) const {
  GPPopulation* population = selectionInBuild == 1 ? buildResults : topResults;
  const std::int32_t index = selectionInBuild == 1 ? selectedBuild : selectedTop;
  if (population == nullptr || index < 0 || index >= population->members.count) return false;
  copy = population->members[index];
  return true;
}
