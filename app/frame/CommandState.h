#pragma once
// Which commands of the main window can be used now, and which are ticked.

#include <atomic>
#include <cstdint>

// The frame's run flags. Run threads and the window's timers read them while
// the user-interface thread changes them, so each is atomic.
struct FrameRunState {
  std::atomic<std::int32_t> buildRunning{0};
  std::atomic<std::int32_t> paused{0};
  std::atomic<std::int32_t> evaluationRunning{0};  // Evaluate, Evaluate All and the significance test
  std::atomic<std::int32_t> significanceRunning{0};

  bool AnyRun() const { return buildRunning != 0 || evaluationRunning != 0 || significanceRunning != 0; }
};

struct FrameView {
  bool projectOpen = false;
  bool strategyVarkelOn = true;  // the "StratVarkel" option
  bool modified = false;         // the project has unsaved changes
  std::int32_t fileVersion = 0;  // the project's file version
  std::int32_t buildCount = 0;   // members of Build Results
  std::int32_t selectedListCount = 0;  // members of the list that holds the selection
  // The selected strategy, when there is one: its code type and its trades.
  bool selectedExists = false;
  std::int32_t selectedCodeType = -1;
  std::int32_t selectedTrades = 0;
  bool selectedHasNetwork = false;  // the selected strategy is a deep network
  // Settings dialogs and deep networks (FillSettingsView).
  bool buildIsNetworkList = false;  // Build Results holds a network build
  std::int32_t selectedBuild = 0;   // the selected Build Results index
};

// Whether the command is enabled. Commands whose window, dialog or engine part is
// not part of the program yet are disabled.
bool IsCommandEnabled(int command, const FrameView& view, const FrameRunState& runs);
