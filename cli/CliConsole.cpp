// Console output of the headless program and the project open and save every
// command shares.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/Cli.h"
#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

// The progress line drawn last on a terminal, redrawn below any message printed
// after it; empty when none stands at the bottom of the screen.
std::string shownProgress;

bool OnTerminal() {
  static const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  return terminal;
}

void ClearProgress() {
  if (!shownProgress.empty()) std::printf("\r\033[K");
}

void DrawProgress() {
  if (!shownProgress.empty()) std::printf("\r%s\033[K", shownProgress.c_str());
}

}  // namespace

void PrintWaitingMessages() {
  bool printed = false;
  DrainOutputMessages([&](const std::wstring& text) {
    if (!printed) ClearProgress();
    printed = true;
    const std::wstring stamp = platform::DateTime::Now().Format(L"%H:%M:%S");
    std::printf("%s  %s\n", platform::ToUtf8(stamp).c_str(), platform::ToUtf8(text).c_str());
  });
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
  std::fprintf(stderr, "varkel-cli: %s\n", platform::ToUtf8(text).c_str());
}

bool OpenProject(CVarkelDoc& doc, const std::string& project) {
  const bool ok = LoadProjectFile(doc, std::filesystem::absolute(project));
  PrintWaitingMessages();
  if (!ok) PrintError(doc.errorText.empty() ? L"Unable to open project file." : doc.errorText);
  return ok;
}

bool SaveProject(CVarkelDoc& doc, const std::string& project) {
  try {
    SaveProjectFile(doc, std::filesystem::absolute(project));
    return true;
  } catch (...) {
    PrintError(L"Unable to save project file.");
    return false;
  }
}
