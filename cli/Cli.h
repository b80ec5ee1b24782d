#pragma once
// The headless program's commands. Each returns the process's exit status:
// 0 completed, 1 failed, 2 unreadable input, 130 cancelled.

#include <cstdint>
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

int NewProject(const std::string& project, const std::vector<std::string>& dataFiles);
int RunProject(const std::string& project, RunKind kind, const RunOptions& options);
int WriteProjectCode(const std::string& project, std::int32_t strategy, const std::string& platform,
                     const std::string& out);
// The performance report of strategy K of the active list (the project's own
// selection when none is given), or its build report; standard output when `out` is empty.
int WriteProjectReport(const std::string& project, std::optional<std::int32_t> strategy, bool buildReport,
                       const std::string& out);

// Console output shared by the commands: Messages-pane lines with their time.
void PrintWaitingMessages();
void PrintError(const std::wstring& text);
// A run's progress: a line per step, or on a terminal one bar (done of total)
// redrawn in place, which messages push down; EndProgress leaves it standing.
void ShowProgress(const std::wstring& line, std::int32_t done, std::int32_t total);
void EndProgress();
// Opens a project; prints the reason and returns false when it cannot be read.
bool OpenProject(CVarkelDoc& doc, const std::string& project);
// Saves through the temporary-file writer; prints the reason on failure.
bool SaveProject(CVarkelDoc& doc, const std::string& project);
