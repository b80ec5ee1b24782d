#pragma once
// The editor's file commands as the user meets them: Save, Save As, the two code
// exports and the answer to the main program's close request. Questions,
// dialogs and failures go through the platform's prompts, texts for the
// Messages pane through its main-window text handler.

#include <string>

#include "editor/document/EditorDocument.h"

namespace platform {
class SettingsStore;
}

// The settings section under which the editor keeps its values: "Settings150".
std::wstring EditorSettingsSection();
// The editor's settings store (company "Quenlor Software", application "QuenlorEditor").
platform::SettingsStore MakeEditorSettings();

// Save: to the document's file, through Save As when it has none yet or is the
// default "Strategy". Saving over a file that was read only partly asks first.
// True when the file was written.
bool SaveStrategy(EditorDocument& document);
// Save As: the file dialog, the replace question, then the save. True when written.
bool SaveStrategyFileAs(EditorDocument& document);

// The answer to the main program's close request: 0 when there is nothing to
// save or the user declines, 1 only when the strategy was written to its file
// (the main program then reads that file back).
int AnswerCloseRequest(EditorDocument* document);

// The NinjaScript export: the dialog in the remembered folder, the class named
// after the chosen file, the code written as a UTF-8 code file.
void SaveNinjaScriptStrategy(EditorDocument& document, platform::SettingsStore& settings);
// The MT4 export: fresh code for the strategy as it stands, written as a UTF-8 code file.
void SaveMT4Strategy(EditorDocument& document);

// The folder the NinjaScript dialog opens in for code type 4 or 8: the
// remembered one when it exists, else the platform's strategy folder under the
// user's documents when that exists, else none.
std::wstring NinjaScriptFolder(std::int32_t codeTextType, const platform::SettingsStore& settings);
