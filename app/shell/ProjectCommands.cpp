/*
 * Runs the life of the one open project: making, opening, saving and closing it, and its place in
 * the recent list. Replacing a project takes two steps: CanCloseProject settles editors, unsaved
 * changes and chart windows, then OpenProject prepares a separate document that MakeCurrent swaps
 * in. Save and Save As write the network weights first and then share SaveTo. The document, its
 * title and the shared open-project name have to change together. Each hook may be empty and is
 * tested before its call.
 */
#include "app/shell/ProjectCommands.h"

#include <cwctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/shell/ProgramInfo.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "core/UtilitiesPaths.h"
#include "files/CVarkelDoc.h"
#include "platform/ArchiveException.h"
#include "platform/EventLock.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"

namespace {

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

std::filesystem::path PathOf(const std::wstring& path) { return std::filesystem::path(path); }

bool UsesNetwork(const GPGenome& member) {
  // Either flag marks a network member, but without weights there is nothing to write.
  return (member.IsDNN != 0 || member.CodeSettings.IncludeDNN != 0) && member.NeuralNet.weights.count > 0;
}

// Writes the networks' weights beside the project. `keepNames`: a member keeps
// the weight file it has, so repeated saves do not pile up numbered copies.
void WriteNetworkWeights(GPPopulation& population, bool keepNames, bool markUnsaved) {
  for (GPGenome& member : population.members) {
    if (!UsesNetwork(member)) continue;
    // Marking every network as unsaved forces its weights out even when they have not changed
    // since the last save; otherwise the next test skips them.
    if (markUnsaved) member.NeuralNet.weightsUnsaved = 1;
    if (member.NeuralNet.weightsUnsaved == 0) continue;
    if (member.MakeWeightFileName(keepNames ? 1 : 0) != 0) member.NeuralNet.WriteWeights();
  }
}

// A file that cannot be opened for writing, without changing what it holds.
bool CanWrite(const std::filesystem::path& path) {
  std::error_code error;
  // Existence has to be settled before probing, because the probe for a new file creates it and
  // then removes it again. An existing file is opened for appending, which does not cut off its
  // contents.
  if (std::filesystem::exists(path, error)) {
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    return probe.good();
  }
  std::ofstream probe(path, std::ios::binary);
  const bool good = probe.good();
  // Closed before the removal, as some systems refuse to delete an open file.
  probe.close();
  std::filesystem::remove(path, error);
  return good;
}

constexpr std::uint32_t kSaveLockWaitMs = 10000;

}  // namespace

ProjectCommands::ProjectCommands(ProjectHooks hooks) : hooks_(std::move(hooks)) {}

ProjectCommands::~ProjectCommands() {
  // Asks nothing and saves nothing; CanCloseProject has to be called beforehand if changes matter.
  if (project_ != nullptr) SetOpenProjectName(L"");
}

platform::DateTime ProjectCommands::Now() const {
  return hooks_.clock ? hooks_.clock() : platform::DateTime::Now();
}

bool ProjectCommands::IsUnsaved() const {
  // A path alone is not enough: while its name part equals the last generated title, Save still
  // asks for a name.
  return project_ != nullptr && (project_->pathName.empty() || GetFileNameFromPath(project_->pathName) == newProjectTitle_);
}

bool ProjectCommands::CanCloseProject() {
  if (project_ != nullptr) {
    // The steps that can be refused come first, so the chart windows stay open when an editor or
    // the user stops the close.
    if (hooks_.closeEditorProcesses && !hooks_.closeEditorProcesses()) return false;
    if (!SaveAllModified()) return false;
  }
  if (hooks_.closeChartWindows) hooks_.closeChartWindows();
  return true;
}

bool ProjectCommands::SaveAllModified() {
  // True means that the caller may go on: nothing to save, changes given up, or a save that
  // succeeded.
  if (project_ == nullptr || !project_->modified) return true;
  const int answer = platform::ShowMessageBox(kProjectCaption, L"Save changes to " + title_ + L"?",
                                              platform::kMbYesNoCancel, platform::kMbIconQuestion);
  if (answer == platform::kIdNo) return true;
  if (answer != platform::kIdYes) return false;
  // Going on after a cancelled or failed save would lose the changes.
  return OnFileSave();
}

void ProjectCommands::OnFileNew() {
  if (CanCloseProject()) OpenProject(L"");
}

void ProjectCommands::OnFileOpen() {
  platform::FileDialogRequest request;
  request.open = true;
  request.title = L"Open Varkel Project or Strategy File";
  request.filter =
      L"Varkel Project Files (*.gpstrat)|*.gpstrat|Varkel Strategy Files (*.gpcode)|*.gpcode|All Files (*.*)|*.*||";
  request.defaultExtension = L"gpstrat";
  request.fileName = L".gpstrat";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  // An empty list ends the command with no change, whereas an empty first name is taken as a
  // request for a new project.
  if (chosen.empty()) return;
  if (!chosen.front().empty()) {
    OpenShellFile(chosen.front());
  } else if (CanCloseProject()) {
    OpenProject(L"");
  }
}

void ProjectCommands::OnOpenRecentFile(int command) {
  const std::wstring path = recent_.EntryOfCommand(command);
  // An entry that no longer opens leaves the list, so that it fails only once;
  // a pinned one stays until the user unpins it.
  if (!path.empty() && !OpenShellFile(path) && !recent_.IsPinned(path)) recent_.Remove(path);
}

// False means that this path could not be opened, which lets OnOpenRecentFile drop it from the
// list. A close that the user refuses returns true, since the file is not to blame, and so does
// editor trouble once its message has been shown.
bool ProjectCommands::OpenShellFile(const std::wstring& path) {
  const std::wstring extension = Lower(GetFileExtension(path));
  if (extension == L"gpstrat") {
    if (!CanCloseProject()) return true;
    if (OpenProject(path)) return true;
    // A failed load leaves the former project current, hence the explicit close.
    CloseProject();
    return false;
  } else if (extension == L"gpcode") {
    const EditorStart started = hooks_.startEditor ? hooks_.startEditor(path) : EditorStart::kNotFound;
    const wchar_t* problem = nullptr;
    switch (started) {
      case EditorStart::kStarted: break;
      case EditorStart::kNotFound: problem = L"Editor could not be found."; break;
      case EditorStart::kDenied: problem = L"Access to the editor denied by the operating system."; break;
      case EditorStart::kFailed: problem = L"Unable to run editor."; break;
    }
    if (problem != nullptr) platform::ShowMessageBox(kEditorCaption, problem, platform::kMbOk, platform::kMbIconError);
  } else {
    platform::ShowMessageBox(kProjectCaption, L"Varkel can only open project (.gpstrat) and strategy (.gpcode) files.",
                             platform::kMbOk, platform::kMbIconError);
    return false;
  }
  return true;
}

bool ProjectCommands::OpenProject(const std::wstring& path) {
  // Loading fills a document of its own, so a failure part way through does not touch project_.
  auto doc = std::make_unique<CVarkelDoc>();
  if (path.empty()) {
    doc->OnNewDocument();
    const platform::DateTime now = Now();
    newProjectTitle_ = NewProjectTitle(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute());
    MakeCurrent(std::move(doc), newProjectTitle_);
    return true;
  }
  try {
    if (!LoadProjectFile(*doc, PathOf(path))) return false;
  } catch (const std::exception&) {
    PostOutputMessage(L"Error opening project file. Please select a different file.", 1);
    return false;
  }
  doc->pathName = path;
  // Charts made for an older file's markets are changes to save.
  if (doc->chartsAdded != 0) doc->modified = true;
  recent_.Add(path);
  MakeCurrent(std::move(doc), GetFileNameFromPath(path));
  return true;
}

void ProjectCommands::MakeCurrent(std::unique_ptr<CVarkelDoc> doc, const std::wstring& title) {
  // No question is asked here, so callers must have passed CanCloseProject. The assignment below
  // destroys the old document before the opened hook runs; whoever kept a pointer to it must
  // switch to the new one in that hook.
  if (project_ != nullptr) project_->DeleteContents();
  project_ = std::move(doc);
  title_ = title;
  SetOpenProjectName(title_);
  if (hooks_.opened) hooks_.opened(*project_);
  if (hooks_.titleChanged) hooks_.titleChanged();
}

void ProjectCommands::CloseProject() {
  // A refusal returns silently, with the project still open.
  if (!CanCloseProject()) return;
  if (project_ != nullptr) project_->DeleteContents();
  project_.reset();
  title_.clear();
  SetOpenProjectName(L"");
  // By now the document is gone, so the hook must not use a pointer to it.
  if (hooks_.closed) hooks_.closed();
  if (hooks_.titleChanged) hooks_.titleChanged();
}

bool ProjectCommands::OnFileSave() {
  if (project_ == nullptr) return false;
  if (IsUnsaved()) return OnFileSaveAs();
  // Weights go before the project file, because choosing a weight file name may change the member
  // that the project file stores.
  WriteNetworkWeights(project_->buildResults, true, false);
  WriteNetworkWeights(project_->topResults, true, false);
  return SaveTo(project_->pathName);
}

bool ProjectCommands::OnFileSaveAs() {
  if (project_ == nullptr) return false;
  platform::FileDialogRequest request;
  request.open = false;
  request.title = kSaveAsCaption;
  request.filter = L"Varkel Project Files (*.gpstrat)|*.gpstrat|All Files (*.*)|*.*||";
  request.defaultExtension = L"gpstrat";
  request.fileName = IsUnsaved() ? title_ : project_->pathName;
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  if (chosen.empty() || chosen.front().empty()) return false;
  const std::wstring& path = chosen.front();

  // Probed before the replace question and before weights are written, so an unusable path ends
  // the command early.
  if (!CanWrite(PathOf(path))) {
    platform::ShowMessageBox(kSaveAsCaption,
                             L"Can't open file. Possible reasons: (1) file is already open or (2) don't have permission.",
                             platform::kMbOkCancel, platform::kMbIconExclamation);
    return false;
  }
  std::error_code error;
  // An empty file is replaced without asking. If the size cannot be read, file_size returns the
  // largest value, so the question is still asked.
  if (std::filesystem::exists(PathOf(path), error) && std::filesystem::file_size(PathOf(path), error) > 0) {
    const int answer = platform::ShowMessageBox(
        kSaveAsCaption, platform::FormatW(L"Are you sure you want to replace contents of %s?", path.c_str()),
        platform::kMbYesNo, platform::kMbIconQuestion);
    if (answer != platform::kIdYes) return false;
  }
  // Names are not kept here, so the new project gets weight files of its own instead of sharing
  // those of the project it was saved from.
  WriteNetworkWeights(project_->buildResults, false, true);
  WriteNetworkWeights(project_->topResults, false, true);
  if (!SaveTo(path)) return false;
  // The recent list and the title follow only a successful save; after a failure the window keeps
  // its old name.
  recent_.Add(path);
  title_ = GetFileNameFromPath(path);
  SetOpenProjectName(title_);
  if (hooks_.titleChanged) hooks_.titleChanged();
  return true;
}

bool ProjectCommands::SaveTo(const std::wstring& path) {
  // A paused run's thread waits at its gate between publications; the results
  // lock keeps the save apart from a publication that is still under way.
  const bool running = hooks_.runActive && hooks_.runActive();
  std::unique_ptr<platform::EventLock> lock;
  if (running) lock = std::make_unique<platform::EventLock>(project_->resultsLock, kSaveLockWaitMs);
  // No lock is needed when no run is active. If the lock is not obtained within 10000 ms, the file
  // is left untouched and the save is reported as failed.
  bool saved = lock == nullptr || lock->Held();
  if (saved) {
    try {
      SaveProjectFile(*project_, PathOf(path));
    } catch (const std::exception&) {
      saved = false;
    }
  }
  if (!saved)
    platform::ShowMessageBox(kProjectCaption, L"Unable to save project file.", platform::kMbOk,
                             platform::kMbIconExclamation);
  return saved;
}
