#pragma once
// Command ids of the editor's window. A pane's id is also the id of the command
// that shows or hides it.

#include "ui/model/RecentFiles.h"

namespace editor_cmd {
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kSaveNinjaScript = 119;
inline constexpr int kSaveMT4 = 120;
inline constexpr int kCopyStrategy = 118;
inline constexpr int kCodeType = 123;
inline constexpr int kOptions = 124;
inline constexpr int kStrategyCodePane = 117;
inline constexpr int kMessagesPane = 32803;
inline constexpr int kStatusBar = 59393;
inline constexpr int kAbout = 57664;
inline constexpr int kHelp = 57667;
inline constexpr int kExit = 57665;
inline constexpr int kClear = 57632;
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kUndo = 57643;
// The framework's help (F1), context help and default help.
inline constexpr int kHelpIndex = 57670;
inline constexpr int kContextHelp = 57669;
inline constexpr int kDefaultHelp = 57671;
inline constexpr int kRecentFirst = RecentFiles::kFirstCommand;
inline constexpr int kRecentLast = RecentFiles::kLastCommand;
inline constexpr int kTheme = 32900;  // the Theme button's own id
}  // namespace editor_cmd
