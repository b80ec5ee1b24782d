/*
 * Runs the writer's steps in a fixed order and returns CodeText, or an empty string when
 * InitLanguage gives 0.
 */
#include "codegen/CodeWriter.h"

std::wstring CodeWriter::WriteCode(const std::wstring& projectName) {
  CopyCodeSettings();
  if (InitLanguage() == 0) return {};
  TranslateRules();
  WriteRuleInputs();
  WriteLongOrderInputs();
  WriteShortOrderInputs();
  WritePriceBandInput();
  WritePositionSizingInputs();
  WriteDeclarations();
  WriteHeaderAndSetup(projectName);
  WritePositionSizing();
  WriteEntryOrders();
  WriteLongExits();
  WriteShortExits();
  WriteClosing();
  return CodeText;
}
