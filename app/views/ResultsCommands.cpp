/*
 * Decides which commands of the results grids are enabled and carries them out on the project's
 * two strategy lists. The callers pass member indexes, not references, since a list can change
 * while a dialog is open; each operation looks the members up again under the results lock.
 * Copying and deleting change the lists and mark the project modified, while exporting and saving
 * networks turn one chosen root name into a list of file names and work through it. Apart from the
 * delete commands, the operations report their outcome in the output messages.
 */
#include "app/views/ResultsCommands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/frame/CommandIds.h"
#include "app/views/ResultsGrid.h"
#include "app/views/ViewCommandIds.h"
#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "files/GPCodeDoc.h"
#include "files/GPCodeFile.h"
#include "files/StatementExtraction.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/EventLock.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"

namespace {

constexpr wchar_t kCannotOpen[] =
    L"File can't be opened. Possible solutions: (1) change file permissions, (2) close file if currently open.";
constexpr wchar_t kSavingFailed[] = L"Saving failed. Please try saving to another file.";
constexpr std::int32_t kNetworkFileSchema = 50100;

GPPopulation& ListOf(CVarkelDoc& document, bool topResults) {
  return topResults ? document.topResults : document.buildResults;
}
const GPPopulation& ListOf(const CVarkelDoc& document, bool topResults) {
  return topResults ? document.topResults : document.buildResults;
}

// True when neither a build, an evaluation nor a significance run is active.
bool NoRun(const CVarkelDoc& document) {
  return document.buildRunning == 0 && document.evalRunning == 0 && document.sigRunning == 0;
}

const wchar_t* ListName(bool topResults) { return topResults ? L"Top Strategies" : L"main"; }

// The chosen path without its extension: the part from the file name's last "." on.
std::wstring RootOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  // A dot left of the last separator belongs to a folder. In "C:\v1.2\name" the dot is at 5 and
  // the separator at 7, so the path comes back unchanged.
  const std::size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

bool NonEmptyFile(const std::wstring& path) {
  std::error_code error;
  // A file that is missing or cannot be examined sets the error code and counts as empty, so the
  // callers write without asking.
  const auto size = std::filesystem::file_size(platform::ToNativePath(path), error);
  return !error && size > 0;
}

bool ConfirmReplace(const wchar_t* caption, const std::wstring& path) {
  return platform::ShowMessageBox(caption,
                                  platform::FormatW(L"Are you sure you want to replace contents of %s?", path.c_str()),
                                  platform::kMbYesNo, platform::kMbIconQuestion) == platform::kIdYes;
}

// The member's strategy file, written whole or not at all.
bool WriteStrategyFile(const QWGenome& strategy, const std::wstring& path) {
  // Works on its own document and genome copy, so extracting the statements leaves the caller's
  // strategy as it was. The statements are extracted and the tree conditions located before the
  // save, which writes this same document.
  GPCodeDoc code;
  code.genome = strategy;
  ExtractCodeLogic(code.genome, code.statements);
  code.LocateTreeConditions();
  try {
    SaveGPCodeFile(code, platform::ToNativePath(path));
  } catch (const platform::ArchiveException&) {
    return false;
  }
  return true;
}

bool WriteNetworkFile(PRNeuralNet& network, const std::wstring& path) {
  try {
    platform::Archive archive = platform::Archive::CreateForStore(platform::ToNativePath(path));
    // The schema has to be set before Serialize runs with this archive. Commit comes last, so an
    // exception while serializing leaves the function before anything is committed.
    archive.SetSchema(kNetworkFileSchema);
    network.Serialize(archive);
    archive.Commit();
  } catch (const platform::ArchiveException&) {
    return false;
  }
  return true;
}

// The folder the network dialog starts in; empty when the documents folder cannot be had.
std::wstring NetworkDialogFolder(const std::wstring& networkFolder) {
  // The remembered folder wins while it still exists; one that was deleted or sits on a removed
  // drive falls back to the documents folder.
  if (!networkFolder.empty() && platform::FolderExists(networkFolder)) return networkFolder;
  const std::wstring documents = platform::DocumentsFolder();
  if (documents.empty()) return {};
  const std::wstring folder = platform::JoinPath(platform::JoinPath(documents, L"Quenlor Varkel"), L"DNN Files");
  std::error_code error;
  // The error code keeps this call from throwing and is not read, because the FolderExists test
  // that follows decides the outcome.
  std::filesystem::create_directories(platform::ToNativePath(folder), error);
  return platform::FolderExists(folder) ? folder : std::wstring();
}

}  // namespace

bool ResultsCommandEnabled(int command, const ResultsCommandContext& c) {
  // These two depend on the grid's selection alone, so they are answered before the document is
  // required. Two or more selected ranges disable them.
  if (command == cmd::kCopyToCsv || command == cmd::kCopyToHtml) return c.selectedRanges < 2;
  if (c.document == nullptr) return false;
  const CVarkelDoc& doc = *c.document;
  const GPPopulation& list = ListOf(doc, c.topResults);
  const bool noRun = NoRun(doc);
  const bool notEmpty = list.members.count > 0;
  switch (command) {
    case cmd::kCopy: return true;
    case cmd::kChangeMetrics: return list.dnnBuild == 0;
    // Copying into Top Strategies stays possible during a build or an evaluation and is blocked
    // just by a significance run. The opposite direction appends to the main population and
    // therefore needs every run to have ended.
    case cmd::kCopyToTop: return !c.topResults && doc.buildResults.members.count > 0 && doc.sigRunning == 0;
    case cmd::kCopyToMain: return c.topResults && doc.topResults.members.count > 0 && noRun;
    case cmd::kDeleteSelected: return notEmpty && noRun;
    case cmd::kDeleteAllTop: return c.topResults && doc.topResults.members.count > 0 && doc.sigRunning == 0;
    case cmd::kImportStrategies: return noRun && !c.paused;
    case cmd::kExportStrategies: return notEmpty && noRun && !c.paused;
    // Goes by the list the document currently shows and by its selected member, not by
    // c.topResults. The index is range-checked before the member is read, so an empty list or a
    // stale selection disables the command.
    case cmd::kSaveDNNs: {
      const GPPopulation& shown = doc.showBuildResults != 0 ? doc.buildResults : doc.topResults;
      const std::int32_t selected = doc.showBuildResults != 0 ? doc.selectedBuild : doc.selectedTop;
      const bool network = selected >= 0 && selected < shown.members.count && IsNetworkMember(shown.members[selected]);
      return network && noRun && !c.paused;
    }
    case cmd::kClone:
      // Cloning is offered for the main population alone, and not when that population is a
      // network build.
      return !c.topResults && doc.buildResults.dnnBuild == 0 && noRun && doc.buildResults.members.count > 0 &&
             doc.selectedBuild < doc.buildResults.members.count;
    case cmd::kEditStrategy: return notEmpty && noRun;
    default: return false;
  }
}

bool ResultsDeleteKeyWorks(const ResultsCommandContext& context) {
  return ResultsCommandEnabled(cmd::kDeleteSelected, context);
}

std::int32_t CopyMembersToOtherList(CVarkelDoc& document, bool fromTop, const std::vector<std::int32_t>& indexes) {
  std::int32_t count = 0;
  {
    platform::EventLock lock(document.resultsLock);
    GPPopulation& from = ListOf(document, fromTop);
    GPPopulation& to = ListOf(document, !fromTop);
    for (std::int32_t index : indexes) {
      // Stale indexes are skipped and not counted. An index given twice is appended twice, unlike
      // in DeleteMembers, where duplicates have no further effect.
      if (index < 0 || index >= from.members.count) continue;
      // A copy first: appending may move the list the member is read from.
      const GPGenome member = from.members[index];
      to.AddMember(member);
      ++count;
    }
  }
  // When no index was valid, the project is not marked modified and no message appears.
  if (count == 0) return 0;
  const wchar_t* noun = count == 1 ? L"strategy" : L"strategies";
  PostOutputMessage(fromTop ? platform::FormatW(L"Copied %d %s from Top Strategies to end of main population.", count, noun)
                            : platform::FormatW(L"Copied %d %s from main population to end of Top Strategies.", count, noun),
                    1);
  document.modified = true;
  document.topResultsChanged = fromTop ? 0 : 1;
  return count;
}

bool DeleteMembers(CVarkelDoc& document, bool topResults, const std::vector<std::int32_t>& indexes) {
  if (indexes.empty()) return false;
  // The binary search below needs ascending order, and the caller's vector stays as it was.
  std::vector<std::int32_t> sorted = indexes;
  std::sort(sorted.begin(), sorted.end());
  platform::EventLock lock(document.resultsLock);
  GPPopulation& list = ListOf(document, topResults);
  std::int32_t kept = 0;
  for (std::int32_t k = 0; k < list.members.count; ++k) {
    if (std::binary_search(sorted.begin(), sorted.end(), k)) continue;
    // Survivors slide down over the removed members and keep their order. With five members and
    // indexes {3, 1}, members 0, 2 and 4 end up at 0, 1 and 2, and the list is cut to three.
    if (kept != k) list.members[kept] = list.members[k];
    ++kept;
  }
  list.members.SetSize(kept);
  std::int32_t& selected = topResults ? document.selectedTop : document.selectedBuild;
  // The selection keeps its position, not its strategy. With three members left, a selection of 4
  // becomes 2; with none left, min gives -1 and max lifts it to 0.
  selected = std::max(0, std::min(selected, kept - 1));
  // The view switches to the main population when the Top Strategies it was showing have just
  // become empty.
  if (kept == 0 && topResults && document.showBuildResults == 0) document.showBuildResults = 1;
  document.modified = true;
  document.topResultsChanged = 1;
  return true;
}

bool DeleteAllTopStrategies(CVarkelDoc& document) {
  if (document.topResults.members.count == 0) return false;
  // The question comes before the lock is taken, since the grids need that lock to paint while the
  // box is open.
  if (platform::ShowMessageBox(L"Delete Top Strategies", L"Remove all strategies from list of top strategies?",
                               platform::kMbOkCancel, platform::kMbIconExclamation) != platform::kIdOk)
    return false;
  {
    platform::EventLock lock(document.resultsLock);
    document.topResults.Clear();
    // The selection and the shown list are reset under the same lock as the clearing, so a reader
    // holding the lock does not meet an empty list with an old selection.
    document.selectedTop = 0;
    document.showBuildResults = 1;
    document.topResultsChanged = 1;
  }
  document.modified = true;
  return true;
}

std::vector<std::wstring> ExportFileNames(const std::wstring& chosenPath, std::size_t count) {
  const std::wstring root = RootOf(chosenPath);
  // A typed extension is replaced: "My.txt" with one strategy gives "My.gpcode", and with three it
  // gives "My_1.gpcode" to "My_3.gpcode".
  if (count == 1) return {root + L".gpcode"};
  std::vector<std::wstring> names;
  for (std::size_t i = 1; i <= count; ++i) names.push_back(platform::FormatW(L"%s_%d.gpcode", root.c_str(), static_cast<int>(i)));
  return names;
}

std::int32_t ExportStrategies(CVarkelDoc& document, bool topResults, const std::vector<std::int32_t>& indexes) {
  if (indexes.empty()) return 0;
  platform::FileDialogRequest request;
  request.open = false;
  request.title = L"Enter root name for exporting strategies; e.g., MyStrategy for MyStrategy_1, MyStrategy_2, etc.";
  request.fileName = L".gpcode";
  request.defaultExtension = L"gpcode";
  request.filter = L"Strategy Files (*.gpcode)|*.gpcode|All Files (*.*)|*.*||";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  if (chosen.empty()) return 0;
  // One name per index, in the same order, so names[k] belongs to indexes[k] throughout the loop.
  const std::vector<std::wstring> names = ExportFileNames(chosen.front(), indexes.size());

  std::int32_t count = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // A refused replacement skips that one strategy. The other files keep their numbers, so a gap
    // in the sequence is possible.
    if (NonEmptyFile(names[k]) && !ConfirmReplace(L"Export Strategies", names[k])) continue;
    QWGenome strategy;
    {
      platform::EventLock lock(document.resultsLock);
      const GPPopulation& list = ListOf(document, topResults);
      // The list may have changed while the dialogs were open.
      if (indexes[k] < 0 || indexes[k] >= list.members.count) continue;
      // The strategy is copied out under the lock so that the slow file writing can run without
      // it.
      strategy = list.members[indexes[k]];
    }
    if (!WriteStrategyFile(strategy, names[k])) {
      PostOutputMessage(kCannotOpen, 1);
      break;
    }
    ++count;
  }
  const std::wstring target = count == 1 ? names.front() : RootOf(chosen.front()) + L"_#.gpcode";
  PostOutputMessage(platform::FormatW(L"Exported %d %s from %s population to %s.", count,
                                      count == 1 ? L"strategy" : L"strategies", ListName(topResults), target.c_str()),
                    1);
  return count;
}

std::int32_t SaveNetworks(CVarkelDoc& document, bool topResults, const std::vector<std::int32_t>& indexes,
                          std::wstring& networkFolder) {
  if (indexes.empty()) return 0;
  const std::wstring folder = NetworkDialogFolder(networkFolder);
  if (folder.empty()) {
    platform::ShowMessageBox(L"DNN File Save", L"Unable to save DNN to My Documents.", platform::kMbOkCancel,
                             platform::kMbIconExclamation);
    return 0;
  }
  platform::FileDialogRequest request;
  request.open = false;
  request.title = indexes.size() == 1
                      ? L"Enter file name for deep neural network"
                      : L"Enter root name for saving deep neural networks; e.g., MyDNN for MyDNN_1, MyDNN_2, etc.";
  request.folder = folder;
  request.fileName = platform::JoinPath(folder, L"DNNFile.gpdnn");
  request.defaultExtension = L"gpdnn";
  request.filter = L"Deep Neural Network Files (*.gpdnn)|*.gpdnn|All Files (*.*)|*.*||";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  if (chosen.empty()) return 0;
  const std::wstring root = RootOf(chosen.front());
  const std::size_t slash = root.find_last_of(L"/\\");
  // The folder keeps its trailing separator: the root "C:\nets\A" gives "C:\nets\". It is
  // remembered as soon as a name is chosen, whether or not the writes succeed.
  networkFolder = slash == std::wstring::npos ? std::wstring() : root.substr(0, slash + 1);

  std::vector<std::wstring> names;
  if (indexes.size() == 1) {
    names.push_back(root + L".gpdnn");
  } else {
    platform::EventLock lock(document.resultsLock);
    const GPPopulation& list = ListOf(document, topResults);
    for (std::int32_t index : indexes) {
      // Stops instead of skipping, because a skipped index would shift the later names away from
      // their indexes. Members after a stale index are therefore not saved in this call.
      if (index < 0 || index >= list.members.count) break;
      // The file carries the member's own number, not its place in the selection, so the names are
      // built under the lock that protects the list.
      names.push_back(platform::FormatW(L"%s_%d.gpdnn", root.c_str(), list.members[index].MemberNumber));
    }
  }

  std::int32_t count = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::int32_t keepName = 0;
    if (NonEmptyFile(names[k])) {
      if (!ConfirmReplace(L"Save Deep Neural Nets", names[k])) continue;
      PRNeuralNet previous;
      // The file about to be replaced is read first. If it refers to the same weight file as the
      // member, keepName becomes 1 and is passed on to MakeWeightFileName.
      if (previous.LoadFromFile(names[k])) {
        platform::EventLock lock(document.resultsLock);
        const GPPopulation& list = ListOf(document, topResults);
        if (indexes[k] >= 0 && indexes[k] < list.members.count &&
            previous.weightFileName == list.members[indexes[k]].NeuralNet.weightFileName)
          keepName = 1;
      }
    }
    // Taken again because the question above had to run unlocked. It is held through the writes,
    // since member is a reference into the list and must not move meanwhile.
    platform::EventLock lock(document.resultsLock);
    GPPopulation& list = ListOf(document, topResults);
    if (indexes[k] < 0 || indexes[k] >= list.members.count) continue;
    GPGenome& member = list.members[indexes[k]];
    // The weight file's name is settled before the weights and then the network file are written,
    // so both writes follow the same naming step.
    member.MakeWeightFileName(keepName);
    member.NeuralNet.WriteWeights();
    if (!WriteNetworkFile(member.NeuralNet, names[k])) {
      PostOutputMessage(kSavingFailed, 1);
      // A failed network file does not end the loop, whereas ExportStrategies stops at its first
      // failure.
      continue;
    }
    ++count;
  }
  if (count > 0) {
    const std::wstring target = count == 1 ? names.front() : root + L"_ID#.gpdnn";
    PostOutputMessage(platform::FormatW(L"Saved %d deep neural network%s from %s population to %s.", count,
                                        count == 1 ? L"" : L"s", ListName(topResults), target.c_str()),
                      1);
  }
  return count;
}
