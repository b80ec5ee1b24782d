// The strategy the report and export commands work on.

#include "cli/Cli.h"
#include "files/CVarkelDoc.h"
#include "platform/WideString.h"

std::optional<std::int32_t> ChooseStrategy(CVarkelDoc& doc, std::optional<std::int32_t> strategy) {
  const bool inBuild = doc.showBuildResults != 0;
  const GPPopulation& list = inBuild ? doc.buildResults : doc.topResults;
  if (list.members.count == 0) {
    PrintError(std::wstring(L"the project holds no strategies in ") + (inBuild ? L"Build Results" : L"Top Results"));
    return std::nullopt;
  }
  if (strategy) {
    if (*strategy < 1 || *strategy > list.members.count) {
      PrintError(platform::FormatW(L"strategy %d is not in the project (it holds %d)", *strategy,
                                   list.members.count));
      return std::nullopt;
    }
    return *strategy - 1;
  }
  const std::int32_t selected = inBuild ? doc.selectedBuild : doc.selectedTop;
  // A stored selection outside the list: the list's first strategy.
  return selected >= 0 && selected < list.members.count ? selected : 0;
}
