#pragma once
// The project-level file commands of the main program: New, Open, the recent
// files, Close, Save and Save As, with the save question before a project is
// replaced or closed, and the routing of an opened file by its extension (a
// project is opened, a strategy file goes to the editor program). At most one
// project is open; these commands alone create, replace and delete it.
//
// Message boxes and file dialogs go through the platform prompts; what the
// window must do around a command (editors, chart windows, panes, title) comes
// through the hooks.

#include <functional>
#include <memory>
#include <string>

#include "ui/model/RecentFiles.h"
#include "platform/DateTime.h"

class CVarkelDoc;

// How starting the editor program on a strategy file went.
enum class EditorStart { kStarted, kNotFound, kDenied, kFailed };

struct ProjectHooks {
  // Closes the editors that edit the project's strategies; false keeps the project.
  std::function<bool()> closeEditorProcesses;
  std::function<void()> closeChartWindows;
  // A project was opened or made: chart windows, ribbon controls and panes follow it.
  std::function<void(CVarkelDoc&)> opened;
  // The project was closed: everything that showed it lets go of it.
  std::function<void()> closed;
  std::function<void()> titleChanged;
  // Starts the editor program on a strategy file, unsupervised.
  std::function<EditorStart(const std::wstring& path)> startEditor;
  // Whether a run is active and whether it is paused (saving waits for neither).
  std::function<bool()> runActive;
  std::function<platform::DateTime()> clock;  // empty: the system clock
};

class ProjectCommands {
 public:
  explicit ProjectCommands(ProjectHooks hooks);
  ~ProjectCommands();

  CVarkelDoc* Project() const { return project_.get(); }
  // The project's title: its file name, or the generated name of a new project.
  const std::wstring& Title() const { return title_; }
  RecentFiles& Recent() { return recent_; }
  // A new project that has not been saved yet: its first Save is a Save As.
  bool IsUnsaved() const;

  // True when the current project may be replaced or closed.
  bool CanCloseProject();
  // The save question: true to go on (No, or Yes and the project was written),
  // false to stop (Cancel, or the save did not happen).
  bool SaveAllModified();

  void OnFileNew();
  void OnFileOpen();
  // A recent entry that fails to open leaves the list, unless pinned.
  void OnOpenRecentFile(int command);
  // Opens a project, or starts the editor on a strategy file. False when the
  // file itself cannot be opened; true when it opened, or stayed unopened
  // because the user kept the current project or the editor did not start.
  bool OpenShellFile(const std::wstring& path);
  // Opens the project file at `path`, or makes a new project when it is empty.
  // On a failed open the current project stays.
  bool OpenProject(const std::wstring& path);
  void CloseProject();
  // True when the project file was written.
  bool OnFileSave();
  bool OnFileSaveAs();

 private:
  void MakeCurrent(std::unique_ptr<CVarkelDoc> doc, const std::wstring& title);
  bool SaveTo(const std::wstring& path);
  platform::DateTime Now() const;

  ProjectHooks hooks_;
  std::unique_ptr<CVarkelDoc> project_;
  std::wstring title_;
  std::wstring newProjectTitle_;
  RecentFiles recent_;
};

inline constexpr const wchar_t* kProjectCaption = L"Quenlor Varkel";
inline constexpr const wchar_t* kEditorCaption = L"Quenlor Editor";
inline constexpr const wchar_t* kSaveAsCaption = L"Save Project File As";
