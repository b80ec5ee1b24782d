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
};

// Whether the command is enabled. Commands whose window, dialog or engine part is
// not part of the program yet are disabled: everything that needs a project (the
// project document does not exist yet, so none is ever open), the run commands,
// the settings dialogs, the Welcome, Build Progress, DNN Convergence and Trading
// Orders windows, Program Options, ribbon customisation and the editor.
bool IsCommandEnabled(int command, const FrameView& view, const FrameRunState& runs);
