/*
 * Defines the process-wide fonts, lists, flags and run limits with the values they hold before any
 * settings are read. The three limits start at 0 and get their working values from LoadRunLimits.
 * The project title is a string that several threads share, so both of its functions go through
 * one mutex.
 */
#include "core/SharedGlobals.h"

#include <limits>
#include <mutex>

#include "core/UtilitiesPaths.h"

#include "platform/SettingsStore.h"
#include "platform/Thread.h"

std::wstring UIFontFace = L"Segoe UI";
int UIFontSize = 9;
std::wstring ContentFontFace = L"Helvetica";
int ContentFontSize = 12;
int ReportFontSize = 12;
int ReportLargeFontSize = 15;

GPArrayF<std::int32_t> SystemLocaleIds;
GPArray<std::wstring> DataFolderList;

std::atomic<std::int32_t> MemoryExceededFlag{0};
std::atomic<std::int32_t> GlobalStopFlag{0};
std::atomic<std::int32_t> MaxProcesses{0};
std::atomic<std::int32_t> MaxWaitTime{0};
std::atomic<std::int32_t> MaxBuildTries{0};

namespace {

// Built at the first call, so the title also works for static objects initialized before this
// file's globals.
std::mutex& ProjectTitleMutex() {
  static std::mutex mutex;
  return mutex;
}

std::wstring& ProjectTitle() {
  static std::wstring title;
  return title;
}

}  // namespace

void SetOpenProjectName(std::wstring_view pathOrName) {
  std::wstring title = GetFileTitleFromPath(pathOrName);
  // The title is worked out before the lock, which then covers only the move.
  const std::lock_guard lock(ProjectTitleMutex());
  ProjectTitle() = std::move(title);
}

std::wstring OpenProjectTitle() {
  const std::lock_guard lock(ProjectTitleMutex());
  return ProjectTitle();
}

void LoadRunLimits(const platform::SettingsStore& settings) {
  const long long processors = platform::Thread::HardwareConcurrency();
  // A count of 0 gives 1 process, a count of 8 gives 8.
  const int defaultProcesses =
      (processors >= 1 && processors <= std::numeric_limits<std::int32_t>::max() - 1) ? static_cast<int>(processors) : 1;
  MaxProcesses = settings.GetInt(kSettingsSection, L"MaxProcesses", defaultProcesses);
  MaxWaitTime = settings.GetInt(kSettingsSection, L"MaxWaitTime", kDefaultMaxWaitTime);
  MaxBuildTries = settings.GetInt(kSettingsSection, L"MaxBuildTries", kDefaultMaxBuildTries);
}
