/*
 * Looks a command up in a short table of desktop icon names and hands the ids it lacks to
 * StandardIconName.
 */
#include "app/frame/CommandIcons.h"

#include <array>
#include <utility>

#include "app/frame/CommandIds.h"
#include "ui/model/StandardIcons.h"

// The table is searched from the top, so an entry here takes precedence over StandardIconName for
// the same id. Commands may share a picture: kBuild and kDNNBuild both give media-playback-start.
// A name found in the table points at a string literal and stays valid for the whole program.
std::wstring_view CommandIconName(int command) {
  // The size is written out and must follow the list: a 33rd entry does not compile, while a
  // removed one would leave a pair with id 0 and an empty name.
  static constexpr std::array<std::pair<int, std::wstring_view>, 32> kNames{{
      {cmd::kCloseProject, L"window-close"},
      {cmd::kProperties, L"document-properties"},
      {cmd::kRibbonOptions, L"preferences-system"},
      {cmd::kEditStrategy, L"accessories-text-editor"},
      {cmd::kOpenEditor, L"accessories-text-editor"},
      {cmd::kBuild, L"media-playback-start"},
      {cmd::kPauseResume, L"media-playback-pause"},
      {cmd::kCancelBuild, L"process-stop"},
      {cmd::kDNNBuild, L"media-playback-start"},
      {cmd::kDNNPause, L"media-playback-pause"},
      {cmd::kDNNCancel, L"process-stop"},
      {cmd::kBuildSymbols, L"x-office-spreadsheet"},
      {cmd::kEvaluationSymbols, L"x-office-spreadsheet"},
      {cmd::kLockOptions, L"changes-prevent"},
      {cmd::kEvaluate, L"system-run"},
      {cmd::kEvaluateAll, L"view-refresh"},
      {cmd::kCancelEvaluation, L"process-stop"},
      {cmd::kGPSettings, L"preferences-other"},
      {cmd::kDeepNNSettings, L"preferences-other"},
      {cmd::kRevertSizing, L"document-revert"},
      {cmd::kWelcome, L"go-home"},
      {cmd::kProgramOptions, L"preferences-system"},
      {cmd::kResetLayout, L"view-restore"},
      {cmd::kCopyEquityCurve, L"edit-copy"},
      {cmd::kCopyStrategyCode, L"edit-copy"},
      {cmd::kCopyTradeList, L"edit-copy"},
      {cmd::kCopyPerformanceReport, L"edit-copy"},
      {cmd::kCopyBuildReport, L"edit-copy"},
      {cmd::kHelp, L"help-browser"},
      {cmd::kContextHelp, L"help-browser"},
      {cmd::kImportStrategies, L"document-open"},
      {cmd::kExportStrategies, L"document-save-as"},
  }};
  for (const auto& [id, name] : kNames)
    if (id == command) return name;
  return StandardIconName(command);
}
