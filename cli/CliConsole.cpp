// Console output of the headless program and the project open and save every
// command shares.
//
// A run's messages are sorted as they are printed: problems (warnings and
// errors) go to the standard error; progress notices and routine texts are
// printed, with their times, only when every message is asked for, since the
// progress line stands for them. The program's own errors go to the standard
// error as well, once.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/Cli.h"
#include "cli/CliInterrupt.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "platform/ArchiveException.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

bool verbose = false;

// The progress line drawn last on a terminal, redrawn below any message printed
// after it; empty when none stands at the bottom of the screen.
std::string shownProgress;

// The last problem printed: the program's own error line leaves out a text the
// run has just printed.
std::wstring lastProblem;

bool OnTerminal() {
  static const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  return terminal;
}

void ClearProgress() {
  if (!shownProgress.empty()) std::printf("\r\033[K");
  std::fflush(stdout);
}

void DrawProgress() {
  if (!shownProgress.empty()) std::printf("\r%s\033[K", shownProgress.c_str());
}

std::string Stamped(const std::wstring& text) {
  const std::wstring stamp = platform::DateTime::Now().Format(L"%H:%M:%S");
  return platform::ToUtf8(stamp) + "  " + platform::ToUtf8(text);
}

}  // namespace

void SetVerbose(bool on) { verbose = on; }

void PrintWaitingMessages() {
  bool printed = false;
  for (const OutputMessage& message : TakeOutputMessages()) {
    const bool problem = message.important == kImportantText;
    if (!problem && !verbose) continue;
    // The same problem found twice in a row (on opening the project, then by the run) is told once.
    if (problem && !verbose && message.text == lastProblem) continue;
    if (!printed) ClearProgress();
    printed = true;
    const std::string line = verbose ? Stamped(message.text) : platform::ToUtf8(message.text);
    if (problem) {
      std::fprintf(stderr, "%s\n", line.c_str());
      std::fflush(stderr);
      lastProblem = message.text;
    } else {
      std::printf("%s\n", line.c_str());
    }
  }
  if (printed) DrawProgress();
  std::fflush(stdout);
}

void ShowProgress(const std::wstring& line, std::int32_t done, std::int32_t total) {
  if (!OnTerminal()) {
    std::printf("%s\n", platform::ToUtf8(line).c_str());
    std::fflush(stdout);
    return;
  }
  constexpr std::int32_t kWidth = 24;
  const std::int32_t filled = total > 0 ? std::clamp(done * kWidth / total, 0, kWidth) : 0;
  shownProgress = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                  std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " + platform::ToUtf8(line);
  DrawProgress();
  std::fflush(stdout);
}

void EndProgress() {
  if (shownProgress.empty()) return;
  std::printf("\n");
  shownProgress.clear();
  std::fflush(stdout);
}

void PrintError(const std::wstring& text) {
  if (text == lastProblem) return;
  ClearProgress();
  std::fprintf(stderr, "varkel-cli: %s\n", platform::ToUtf8(text).c_str());
  std::fflush(stderr);
  DrawProgress();
  std::fflush(stdout);
}

bool OpenProject(CVarkelDoc& doc, const std::string& project) {
  const bool ok = LoadProjectFile(doc, std::filesystem::absolute(project));
  if (ok) {
    // Networks without a weight folder of their own keep their weights under the project's name.
    SetOpenProjectName(platform::FromNativePath(std::filesystem::absolute(project)));
    PrintWaitingMessages();
    return true;
  }
  // The document's own text says why; what its records posted before it is detail.
  DiscardOutputMessages();
  PrintError(doc.errorText.empty() ? L"Unable to open project file." : doc.errorText);
  return false;
}

bool SaveProject(CVarkelDoc& doc, const std::string& project) {
  // A test stops the save here, with the whole project in the temporary file,
  // to press Ctrl-C at that exact point.
  const bool hold = std::getenv("VARKEL_CLI_HOLD_SAVE") != nullptr;
  InterruptCatcher interrupts;
  try {
    SaveProjectFile(doc, std::filesystem::absolute(project), [hold, &interrupts] {
      if (!hold) return;
      std::fputs("holding the save\n", stderr);
      std::fflush(stderr);
      interrupts.WaitUntilInterrupted();
    });
    return true;
  } catch (const platform::ArchiveException& failure) {
    const std::string reason = failure.detail();
    PrintError(reason.empty() ? L"Unable to save project file."
                              : L"Unable to save project file. " + platform::FromUtf8(reason) + L".");
  } catch (const std::exception& failure) {
    PrintError(L"Unable to save project file. " + platform::FromUtf8(failure.what()) + L".");
  }
  return false;
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  return std::filesystem::absolute(a).lexically_normal() == std::filesystem::absolute(b).lexically_normal();
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  InterruptCatcher interrupts;
  try {
    platform::AtomicFileWriter writer(std::filesystem::absolute(path));
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
    return true;
  } catch (const platform::ArchiveException& failure) {
    PrintError(L"Unable to write " + platform::FromNativePath(path) + L". " + platform::FromUtf8(failure.detail()) +
               L".");
  } catch (const std::exception& failure) {
    PrintError(L"Unable to write " + platform::FromNativePath(path) + L". " + platform::FromUtf8(failure.what()) +
               L".");
  }
  return false;
}
