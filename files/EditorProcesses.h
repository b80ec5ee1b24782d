#pragma once
// Editing a strategy of the project in the editor program. The selected strategy
// is written to a temporary strategy file in the user's private
// "<documents>/Quenlor Varkel/Temp" folder and the editor is started on it. The
// main window's 250 ms timer then calls PollEditedStrategies: whenever the editor
// has saved, the strategy is read back into its population, at the strategy it
// came from; when the editor has ended, its file is read back a last time if it
// changed, then removed. Editors still running end with the main program.
//
// Everything here runs on the user-interface thread (the thread that lives as
// long as the program: editors end when it ends).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/EditorChannel.h"
#include "platform/ChildProcess.h"

class CVarkelDoc;

// A file's last-write time at full resolution, with its size.
struct FileStamp {
  bool valid = false;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp ReadFileStamp(const std::filesystem::path& path);

// One editor started on a strategy.
struct EditorProcInfo {
  platform::ChildProcess process;
  std::int32_t list = 0;          // 1: the strategy came from Build Results, 0: from Top Results
  std::int32_t member = 0;        // its index in that list at the start
  std::int32_t memberNumber = 0;  // its member number, by which the read-back finds it again
  std::filesystem::path path;     // the temporary strategy file
  FileStamp lastWrite;            // the file as last written or read back
  std::size_t contentHash = 0;    // of the file's bytes as last written or read back
};

// The file name of a strategy at `index` of Build Results (fromBuild) or Top
// Results: "Strategy_<index + 1>-<member number>.gpcode" or "TopStrategy_...".
std::wstring EditorTempFileName(bool fromBuild, std::int32_t index, std::int32_t memberNumber);

// "<documents>/Quenlor Varkel/Temp".
std::filesystem::path EditorTempFolder();

// The editor program beside the running program's executable.
std::filesystem::path DefaultEditorProgram();

class EditorProcesses {
 public:
  // `editorProgram`: the absolute path of the editor program.
  EditorProcesses(CVarkelDoc& document, std::filesystem::path editorProgram = DefaultEditorProgram());
  // Ends the editors still running and removes their files (nothing is read back).
  ~EditorProcesses();
  EditorProcesses(const EditorProcesses&) = delete;
  EditorProcesses& operator=(const EditorProcesses&) = delete;

  // The Edit Strategy command: writes the selected strategy to its temporary file
  // and starts the editor with that file's path as its one argument. 1 when an
  // editor was started; 0 when nothing was started: no selection, an editor
  // already open on that strategy (asked to bring its window to the front;
  // nothing is written then), or a failure, which
  // is reported ("Unable to save temporary strategy to My Documents.", "Problem
  // opening temporary strategy file %s", "Unable to run editor.").
  std::int32_t EditStrategyInEditor();

  // The 250 ms timer. Reads back every temporary file that changed since it was
  // written or last read; removes the records of editors that ended (their file
  // read back once more when it changed, then deleted). While a build,
  // evaluation or significance run is active nothing is read back: changes wait
  // until the run is over (and so do the files of editors that ended meanwhile).
  // True when the selected strategy was replaced: the strategy panes show it anew.
  bool PollEditedStrategies();

  // The main window stops its timer while there is no record.
  bool Empty() const { return records_.empty(); }
  const std::vector<EditorProcInfo>& Records() const { return records_; }

  // Before the project or the program is closed: asks each running editor to
  // save and close, reads its file back when it changed, ends the editor and
  // removes the file. Editors that already ended, or that do not listen for the
  // request, are passed over (the poll cleans them up; the rest end with the
  // program). An editor that does not answer within the answer wait keeps
  // running with its file, and a message names the strategies it holds: 0 then,
  // so that the caller stops rather than lose what the user may still save;
  // else 1, the caller goes on.
  std::int32_t CloseEditorProcesses();
  // How long CloseEditorProcesses waits for each editor's answer.
  void SetAnswerWait(int ms) { answerWaitMs_ = ms; }

 private:
  enum class ReadBack { Unchanged, Replaced, Failed, Busy };
  // Reads the file back into the population when its stamp moved on.
  ReadBack PollEditedStrategy(EditorProcInfo& record);
  // Reads the file back when its bytes differ from those last seen.
  ReadBack ReadBackIfChanged(EditorProcInfo& record);
  // Replaces the strategy with the file's (Failed: not a strategy, or it is no
  // longer in its list; Busy: the results lock stayed taken).
  ReadBack ReimportEditedStrategy(EditorProcInfo& record, const std::string& bytes);
  void Remove(std::size_t index);
  bool RunActive() const;

  CVarkelDoc& document_;
  std::filesystem::path editorProgram_;
  std::vector<EditorProcInfo> records_;
  bool selectedReplaced_ = false;
  int answerWaitMs_ = kEditorAnswerWaitMs;
};
