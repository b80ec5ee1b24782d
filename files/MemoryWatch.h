#pragma once
// The memory watch, run every 710 ms by the run controller while a run lasts and
// by the main window's gauge when idle: when memory runs out (96 % load, or a
// container that could not grow) it stops the run and tells the user once per
// episode.

#include <string>
#include <vector>

enum class WatchedRun { None, Build, Evaluation };

struct MemoryTick {
  int gaugePosition = 0;
  std::wstring gaugeTip;               // "%d%% Total Computer Memory Usage"
  bool cancelRun = false;              // the run's cancel event is to be set
  std::vector<std::wstring> messages;  // lines for the Messages pane
};

// One tick at this memory load. Reads and updates MemoryExceededFlag,
// GlobalStopFlag and the containers' failure counts.
MemoryTick MemoryWatchTick(int loadPercent, WatchedRun running);
