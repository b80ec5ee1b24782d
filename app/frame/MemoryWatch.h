#pragma once
// The main window's memory watch, run every 710 ms: fills the memory gauge and,
// when memory runs out (96 % load, or a container that could not grow), stops
// runs and tells the user once per episode.

#include <string>
#include <vector>

enum class RunKind { None, Build, Evaluation };

struct MemoryTick {
  int gaugePosition = 0;
  std::wstring gaugeTip;               // "%d%% Total Computer Memory Usage"
  bool cancelRun = false;              // the run's cancel event is to be set
  std::vector<std::wstring> messages;  // lines for the Messages pane
};

// One tick at this memory load. Reads and updates MemoryExceededFlag,
// GlobalStopFlag and the containers' failure counts.
MemoryTick MemoryWatchTick(int loadPercent, RunKind running);
