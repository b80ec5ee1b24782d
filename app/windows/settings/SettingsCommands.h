#pragma once
// The modal settings commands of the main window: Build Symbols (543),
// Evaluation Symbols (544), Build Metrics (507), Program Options (32793),
// Project Properties (32841) and Clone Settings (593). Each dialog reads the
// project afresh and only its OK writes back.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/CloneModel.h"
#include "app/dialogs/ProjectAccess.h"
#include "data/GPMarkets.h"
#include "platform/DateTime.h"

class QWidget;
class SymbolLib;
struct AppOptions;
namespace platform {
class SettingsStore;
}

struct SettingsCommandContext {
  ProjectAccess project;  // not open: only Program Options runs
  AppOptions* options = nullptr;
  platform::SettingsStore* store = nullptr;
  // The data-file folder dialog for Program Options; empty disables its button.
  std::function<std::optional<std::vector<std::wstring>>(const std::vector<std::wstring>&)> chooseFolders;
  // The symbol library the markets dialogs add from; null disables "Add...".
  const SymbolLib* library = nullptr;
  // Clones the selected strategy with the settings chosen; empty: no cloning.
  std::function<void(const CloneSettings&)> cloneStrategy;
  // The markets dialogs' Plot Symbol and View Data; empty disables them.
  std::function<void(const MarketData& market)> plotSymbol;
  std::function<void(const MarketData& market, const platform::DateTime& start, const platform::DateTime& end)>
      viewData;
};

bool IsModalSettingsCommand(int command);
// Runs the command's dialog; false when the command is not one of these or what
// it needs is missing (no project, no options).
bool RunSettingsCommand(int command, const SettingsCommandContext& context, QWidget* parent);
