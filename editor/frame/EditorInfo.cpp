/*
 * Fills in the two version lines of the About box from the version constants; its other texts are
 * defaults of the struct.
 */
#include "editor/frame/EditorInfo.h"

#include "core/UtilitiesNumberText.h"
#include "editor/document/EditorDocument.h"

EditorAboutTexts MakeEditorAboutTexts() {
  EditorAboutTexts texts;
  texts.editorVersion = L"Editor Version " + FormatVersionDigits(kEditorVersion, 4, 0);
  texts.varkelVersion = L"Varkel Version " + FormatVersionDigits(kEditorProgramVersion, 4, 0);
  return texts;
}
