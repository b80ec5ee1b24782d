/*
 * Gives the report generators a view of the open document. Populations, lock and markets are
 * pointers into the document, so the view must not outlive it; selection and path are copies and
 * do not follow later changes.
 */
#include "reports/ReportProject.h"

#include "build/GPPopulation.h"
#include "files/CVarkelDoc.h"

bool ReportProject::CopySelected(GPGenome& copy) const {
  GPPopulation* population = selectionInBuild == 1 ? buildResults : topResults;
  const std::int32_t index = selectionInBuild == 1 ? selectedBuild : selectedTop;
  // This does not touch resultsLock, so any locking is up to the caller.
  if (population == nullptr || index < 0 || index >= population->members.count) return false;
  copy = population->members[index];
  return true;
}

ReportProject ReportProjectOf(CVarkelDoc& doc) {
  ReportProject project;
  project.buildResults = &doc.buildResults;
  project.topResults = &doc.topResults;
  project.selectionInBuild = doc.showBuildResults != 0 ? 1 : 0;
  project.selectedBuild = doc.selectedBuild;
  project.selectedTop = doc.selectedTop;
  project.resultsLock = &doc.resultsLock;
  project.buildMarkets = &doc.buildMarkets;
  project.evalMarkets = &doc.evalMarkets;
  project.pathName = doc.pathName;
  return project;
}
