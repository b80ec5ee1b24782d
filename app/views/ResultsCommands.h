#pragma once
// What the results grids' commands do to the project: copy strategies between
// the two lists, delete them, export them as strategy files and save their deep
// networks. Every change to a list happens under the document's results lock;
// the lock is never held across a dialog or a question, because the grids take
// it to paint their cells, and member indexes are checked again after each one.

#include <cstdint>
#include <string>
#include <vector>

class CVarkelDoc;

// What decides whether a command of a results grid is enabled.
struct ResultsCommandContext {
  const CVarkelDoc* document = nullptr;
  bool topResults = false;
  bool paused = false;          // the main window paused a run
  std::int32_t selectedRanges = 0;
};

bool ResultsCommandEnabled(int command, const ResultsCommandContext& context);
// The Delete key follows the menu's Delete rule: no run of any kind.
bool ResultsDeleteKeyWorks(const ResultsCommandContext& context);

// Appends copies of the members at `indexes` of one list to the other list and
// posts what was copied; marks the project modified. The count copied.
std::int32_t CopyMembersToOtherList(CVarkelDoc& document, bool fromTop, const std::vector<std::int32_t>& indexes);

// Removes the members once each; the list's selected index stays in the list.
// False when there was nothing to remove.
bool DeleteMembers(CVarkelDoc& document, bool topResults, const std::vector<std::int32_t>& indexes);

// Asks, then empties the Top Strategies; false when nothing was removed.
bool DeleteAllTopStrategies(CVarkelDoc& document);

// Asks for a root name and writes one strategy file per member ("root.gpcode",
// or "root_1.gpcode" ... in selection order), asking before replacing a
// non-empty file; the first file that cannot be written ends the export. Posts
// what was written and gives the count.
std::int32_t ExportStrategies(CVarkelDoc& document, bool topResults, const std::vector<std::int32_t>& indexes);

// The file names of an export under the chosen path.
std::vector<std::wstring> ExportFileNames(const std::wstring& chosenPath, std::size_t count);

// Asks for a file name in `networkFolder` (or the documents folder's "Quenlor
// Varkel/DNN Files") and writes each member's network file ("root.gpdnn", or
// "root_<member number>.gpdnn") with its weight file. The chosen folder becomes
// `networkFolder`. Posts what was written and gives the count.
std::int32_t SaveNetworks(CVarkelDoc& document, bool topResults, const std::vector<std::int32_t>& indexes,
                          std::wstring& networkFolder);
