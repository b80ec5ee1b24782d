// Import Strategies and Clone: strategies added to the project without a build.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "build/Selection.h"
#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "files/GPCodeFile.h"
#include "files/RunParams.h"
#include "files/RunSupport.h"
#include "genome/GenomeMutation.h"
#include "platform/EventLock.h"
#include "platform/Paths.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"

namespace {

constexpr wchar_t kImportCaption[] = L"Import Strategies";
// Upper limit on files per import; a longer selection is cut to its first 500 entries after a
// warning.
constexpr std::int32_t kMaxImports = 500;

void Warn(const std::wstring& text) {
  platform::ShowMessageBox(kImportCaption, text, platform::kMbOk, platform::kMbIconExclamation);
}

// Strips blanks from both ends. The reverse search's base() is one past the last non-blank
// character, so "  ab " keeps positions 2 to 3; for blank or empty text the first iterator is not
// below it, and an empty string comes back.
std::wstring Trimmed(const std::wstring& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
  const auto last = std::find_if_not(text.rbegin(), text.rend(), [](wchar_t c) { return std::iswspace(c) != 0; });
  return first < last.base() ? std::wstring(first, last.base()) : std::wstring();
}

// Only a probe: the descriptor is closed at once and LoadGPCodeFile opens the file again. It lets
// an unreadable path get a message of its own, apart from the one for bad contents.
bool CanOpenForReading(const std::wstring& path) {
  const int fd = ::open(platform::ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Both replacement modes of CloneStrategy overwrite only members that pass this test; when they
// find none, the clone is added instead.
bool HasTrainingResults(const GPGenome& member) { return member.Results.metrics[ResultTrain].hasResults != 0; }

// The sort record of the least-fit placement.
struct FitData {
  double fitness;
  std::int32_t member;
};

}  // namespace

// Loads each chosen file into a temporary document, so a bad file is reported and skipped without
// touching the population. Node descriptors are brought up to date once, after the last file.
// Returns -1 when nothing was added, otherwise the view hint.
std::int32_t CVarkelDoc::ImportStrategies() {
  platform::FileDialogRequest dialog;
  dialog.open = true;
  dialog.multiple = true;
  dialog.title = kImportCaption;
  dialog.fileName = L".gpcode";
  dialog.defaultExtension = L"gpcode";
  dialog.filter = L"Strategy Files (*.gpcode)|*.gpcode|All Files (*.*)|*.*||";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(dialog);
  if (chosen.empty()) return -1;  // cancelled

  std::vector<std::wstring> paths;
  for (const std::wstring& path : chosen) {
    std::wstring trimmed = Trimmed(path);
    if (!trimmed.empty()) paths.push_back(std::move(trimmed));
  }
  if (paths.empty()) {
    Warn(L"No files selected. Please select a strategy code (.gpcode file) and try again.");
    return -1;
  }
  if (paths.size() > static_cast<std::size_t>(kMaxImports)) {
    Warn(platform::FormatW(L"Only %d strategies can be imported at one time. Please select the remaining files "
                           L"separately.",
                           kMaxImports));
    // With 620 files chosen, the first 500 go on and the other 120 are left for another import.
    paths.resize(kMaxImports);
  }

  const bool toBuild = showBuildResults != 0;
  GPPopulation& population = toBuild ? buildResults : topResults;
  const bool runActive = buildRunning != 0 || evalRunning != 0 || sigRunning != 0;
  // Marks where the imported members begin: with 40 members before and three files added, the
  // refresh during a run covers 40, 41 and 42.
  const std::int32_t firstNew = population.members.count;
  std::int32_t imported = 0;
  for (const std::wstring& path : paths) {
    if (!CanOpenForReading(path)) {
      Warn(L"Can't open strategy file, " + path +
           L". Please verify file location and/or file permissions and try again.");
      continue;
    }
    GPCodeDoc doc;
    if (!LoadGPCodeFile(doc, platform::ToNativePath(path))) {
      Warn(doc.errorText);
      continue;
    }
    // Copied out before the lock is taken, so the lock covers only the insertion and not the file
    // reading.
    const GPGenome strategy(doc.genome);
    // A paused build may still be publishing into the populations.
    platform::EventLock lock(resultsLock);
    // Success is judged by growth of the count, not by the call. Both counts are taken under the
    // one lock, so a member published by a build is not mistaken for the import.
    const std::int32_t before = population.members.count;
    population.AddMember(strategy);
    if (population.members.count > before) ++imported;
  }
  if (imported == 0) return -1;

  if (runActive) {
    // The run's threads read the descriptor table without a lock: it stays as
    // the run made it, and the new members point into it.
    platform::EventLock lock(resultsLock);
    for (std::int32_t i = firstNew; i < population.members.count; ++i) population.members[i].UpdateNodeDescs();
  } else {
    // With no run reading the table, it can be rebuilt for the current settings rather than kept
    // as it stands.
    RebuildNodeDescriptors(settings);
  }
  modified = true;
  topResultsChanged = toBuild ? 0 : 1;
  PostOutputMessage(platform::FormatW(L"Imported %d %ls to end of %ls population.", imported,
                                      imported == 1 ? L"strategy" : L"strategies",
                                      toBuild ? L"main" : L"Top Strategies"),
                    1);
  return kHintMembers;
}

// Adds cloneCount copies of the selected main-population member, exact or mutated, by one of three
// placements: over the least fit, over members drawn by SelectReplacement, or as additions. An
// empty population or a selection out of range returns -1 with nothing changed.
std::int32_t CVarkelDoc::CloneStrategy() {
  GPArray<GPGenome>& members = buildResults.members;
  if (members.count == 0 || selectedBuild < 0 || selectedBuild >= members.count) return -1;
  // A copy, not a reference: a clone may overwrite the selected member itself, and adding members
  // may move the array.
  GPGenome parent(members[selectedBuild]);
  GPGenome clone(parent);
  // Changes only this local copy; the member in the population keeps its code settings.
  if (cloneExact == 0) parent.CodeSettings.CodeType = parent.CodeTextType;

  std::vector<FitData> leastFit;
  GPArrayF<std::int32_t> indices;
  if (cloneReplace == 1) {
    // Sorted by ascending training fitness, with ties kept in member order: fitness 3, 1, 1 gives
    // members 1, 2, 0.
    for (std::int32_t i = 0; i < members.count; ++i) leastFit.push_back({members[i].Results.fitness[ResultTrain], i});
    std::stable_sort(leastFit.begin(), leastFit.end(),
                     [](const FitData& a, const FitData& b) { return a.fitness < b.fitness; });
  } else if (cloneReplace == 2) {
    const std::int32_t n = members.count;
    indices.SetSize(n);
    for (std::int32_t i = 0; i < indices.count; ++i) indices[i] = i;
  }

  // Kept across clones, so each replacement takes the next member in the sorted list and no
  // earlier clone is overwritten.
  std::size_t position = 0;
  for (std::int32_t k = 0; k < cloneCount; ++k) {
    if (cloneExact == 0) {
      // The code text is written after the mutation so that it matches the new genome, and the
      // results are reset because they came from the parent. An exact clone skips all three steps.
      MutateGenome(clone, parent, parent.BuildMarkets, cloneParamsOnly);
      WriteStrategyCode(clone, pathName);
      clone.Results.Reset(1);
    }
    // Taken only for the placement; mutation and code writing run outside it.
    platform::EventLock lock(resultsLock);
    // Members without training results are passed over, and once the list is used up clones are
    // added. With three members, one of them without results, four clones make two replacements
    // and two additions.
    if (cloneReplace == 1) {
      while (position < leastFit.size() && !HasTrainingResults(members[leastFit[position].member])) ++position;
      if (position < leastFit.size())
        members[leastFit[position++].member] = clone;
      else
        buildResults.AddMember(clone);
    } else if (cloneReplace == 2) {
      // Sized anew for each clone, since an earlier one may have been added and raised the member
      // count.
      buildResults.memberLocks.Reset(members.count);
      std::int32_t drawn = SelectReplacement(buildResults, indices, settings);
      // A draw can be out of range or hit a member without training results. It is repeated at
      // most five times, six draws in all, before the clone is added instead.
      for (int redraw = 0; redraw < 5 && (drawn < 0 || drawn >= members.count || !HasTrainingResults(members[drawn]));
           ++redraw)
        drawn = SelectReplacement(buildResults, indices, settings);
      if (drawn >= 0 && drawn < members.count && HasTrainingResults(members[drawn]))
        members[drawn] = clone;
      else
        buildResults.AddMember(clone);
      buildResults.subpops.RemoveAll();
      buildResults.memberLocks.RemoveAll();
    } else {
      buildResults.AddMember(clone);
    }
  }

  // The selection counts from 0 and the message from 1, so member 0 is reported as #1.
  const std::int32_t source = selectedBuild + 1;
  const wchar_t* clones = cloneCount == 1 ? L"clone" : L"clones";
  const wchar_t* membersWord = cloneCount == 1 ? L"member" : L"members";
  std::wstring text;
  if (cloneReplace == 1)
    text = platform::FormatW(L"Least-fit %d %ls of main population replaced by %ls of strategy #%d.", cloneCount,
                             membersWord, clones, source);
  else if (cloneReplace == 2)
    text = platform::FormatW(L"%d %ls of main population replaced by %ls of strategy #%d using negative tournament "
                             L"selection.",
                             cloneCount, membersWord, clones, source);
  else
    text = platform::FormatW(L"Added %d %ls of strategy #%d to end of main population.", cloneCount, clones, source);
  PostOutputMessage(text, 1);
  return cloneExact != 0 ? kHintCloneToTop : kHintMembers;
}
