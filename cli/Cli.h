#pragma once
// The headless program's commands. Each returns the process's exit status:
// 0 completed, 1 failed, 2 input it cannot read or use, 130 cancelled.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CVarkelDoc;

inline constexpr int kExitCompleted = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitCancelled = 130;

struct RunOptions {
  std::optional<std::int32_t> threads;
  std::optional<std::int32_t> generations;
  std::optional<std::uint32_t> seed;
};

enum class RunKind { Build, Evaluate, Significance };

// A project on the price files; an existing file is replaced only with `force`,
// and never one of the price files.
int NewProject(const std::string& project, const std::vector<std::string>& dataFiles, bool force);
int RunProject(const std::string& project, RunKind kind, const RunOptions& options);
int WriteProjectCode(const std::string& project, std::int32_t strategy, const std::string& platform,
                     const std::string& out);
// The performance report of strategy K of the active list (the project's own
// selection when none is given), or its build report; standard output when `out` is empty.
int WriteProjectReport(const std::string& project, std::optional<std::int32_t> strategy, bool buildReport,
                       const std::string& out);
// The trade list and the equity curve of strategy K of the active list (the
// project's own selection when none is given) as the main window saves them.
int ExportProject(const std::string& project, std::optional<std::int32_t> strategy, const std::string& trades,
                  const std::string& equity);

// Console output shared by the commands. By default a run shows its progress
// line and its problems (on the standard error); verbose, every message with its time.
void SetVerbose(bool verbose);
void PrintWaitingMessages();
// The program's own error line, on the standard error; a text the run printed last is not repeated.
void PrintError(const std::wstring& text);
// A run's progress: a line per step, or on a terminal one bar (done of total)
// redrawn in place, which messages push down; EndProgress leaves it standing.
void ShowProgress(const std::wstring& line, std::int32_t done, std::int32_t total);
void EndProgress();
// Opens a project; prints the reason and returns false when it cannot be read.
bool OpenProject(CVarkelDoc& doc, const std::string& project);
// Saves through the temporary-file writer; prints the reason on failure. Ctrl-C
// during the save lets it complete (the caller's InterruptCatcher sees the press).
bool SaveProject(CVarkelDoc& doc, const std::string& project);
// The strategy a command works on: K (from 1) of the active list, else the
// project's own selection, else the list's first. The index in the active
// list, or nothing (the reason printed) when the list holds no such strategy.
std::optional<std::int32_t> ChooseStrategy(CVarkelDoc& doc, std::optional<std::int32_t> strategy);
// Two names of one file (the second need not exist).
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);
// Writes the bytes in place of the file through the temporary-file writer;
// prints the reason and returns false on failure.
bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
