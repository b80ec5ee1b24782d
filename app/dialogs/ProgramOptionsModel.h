#pragma once
// "Program Options": the settings of the whole program rather than of one
// project: worker processes, the wait for an evaluation, auto-save, build
// attempts, the default metric list and the data-file folders.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"

struct AppOptions;
namespace platform {
class SettingsStore;
}

struct ProgramOptionsModel {
  static constexpr int kMaxProcesses = 32767;
  static constexpr double kMaxWaitSeconds = 2147483.0;  // milliseconds still fit an int
  static constexpr int kMinWaitMilliseconds = 1000;

  std::int32_t processes = 1;
  double waitSeconds = 20.0;
  std::int32_t autoSave = 0;
  std::int32_t buildTries = 5;
  // Chosen with "Change Metrics..."; empty until then, and an empty choice changes nothing.
  std::vector<std::int32_t> pendingMetrics;
  std::vector<std::wstring> folders;

  // From the program values (the shared run limits, the options, DataFolderList).
  void Load(const AppOptions& options);

  // Typing keeps 1..32767; the arrows step the other way round (the up arrow raises).
  void TypeProcesses(std::int32_t value);
  void StepProcesses(int delta);

  // Sets the program values. With a pending list the default metrics take it,
  // and so does the project's list when one is given; true then, for the caller
  // to mark the project and refresh the results.
  bool Apply(AppOptions& options, GPArrayF<std::int32_t>* projectMetrics);
};

// The values the dialog changed, written to the store in the order the program
// always writes them; false when one could not be written.
bool SaveProgramOptions(platform::SettingsStore& store, const AppOptions& options);
