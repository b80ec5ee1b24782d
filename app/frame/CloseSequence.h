#pragma once
// What closing the main window does, in order. Nothing is stopped or written
// before closing is certain: a refused question leaves the window, its timers
// and any run as they were. A run that the user agrees to cancel is waited for,
// so that nothing its threads use is freed under them.

#include <functional>

struct CloseSteps {
  std::function<bool()> buildRunning;
  std::function<bool()> anyRun;              // build, evaluation or significance test
  std::function<void()> cancelBuild;
  std::function<void()> cancelEvaluation;
  std::function<void()> waitForRunThreads;
  // Editors give back their edits first; false (an editor did not answer) keeps the window.
  std::function<bool()> closeEditors;
  std::function<bool()> canCloseProject;     // the save question; false keeps the window
  std::function<void()> stopTimers;
  std::function<void()> discardMessages;
  std::function<void()> saveSymbolLibrary;   // when it has unsaved changes
  std::function<void()> writeOptions;
};

// True when the window may now be destroyed.
bool RunCloseSequence(const CloseSteps& steps);

inline constexpr const wchar_t* kExitCaption = L"Exit";
inline constexpr const wchar_t* kExitDuringRunText = L"Calculations in progress. Exiting now will cancel. Continue?";
