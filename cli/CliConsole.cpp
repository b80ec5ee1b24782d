// Console output of the headless program and the project open and save every
// command shares.

#include <cstdio>

#include "cli/Cli.h"
#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

void PrintWaitingMessages() {
  DrainOutputMessages([](const std::wstring& text) {
    const std::wstring stamp = platform::DateTime::Now().Format(L"%H:%M:%S");
    std::printf("%s  %s\n", platform::ToUtf8(stamp).c_str(), platform::ToUtf8(text).c_str());
  });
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
