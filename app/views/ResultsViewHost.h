#pragma once
// What the result views reach of the main window: whether a run is paused, the
// results-changed refresh, the window's own commands, whether its Trading
// Orders window is open, and the program options they change. The views take
// the project document itself through SetDocument.

#include <functional>
#include <string>

#include "core/GPArray.h"

struct ResultsViewHost {
  std::function<bool()> paused;
  // Sends the results-changed notice with a hint and returns once it was handled.
  std::function<void(int hint)> resultsChanged;
  // Runs a command of the main window (Edit Strategy, Import Strategies, Evaluate ...).
  std::function<void(int command)> runCommand;
  // Whether the Trading Orders window is open: the check mark of Show Orders.
  std::function<bool()> tradingOrdersOpen;
  // The "Change Performance Metrics" dialog over the list; false when cancelled.
  std::function<bool(GPArrayF<std::int32_t>& metrics)> chooseMetrics;
  // Clones the selected Build Results strategy with the project's clone settings.
  std::function<void()> cloneStrategy;
  // The program-wide network folder and its writing to the settings store.
  std::function<std::wstring()> networkFolder;
  std::function<void(const std::wstring& folder)> setNetworkFolder;

  bool Paused() const { return paused && paused(); }
  void ResultsChanged(int hint) const {
    if (resultsChanged) resultsChanged(hint);
  }
  void RunCommand(int command) const {
    if (runCommand) runCommand(command);
  }
  bool TradingOrdersOpen() const { return tradingOrdersOpen && tradingOrdersOpen(); }
};
