#pragma once
// The editor program's names and the texts of its About box.

#include <string>

inline constexpr const wchar_t* kEditorApplicationName = L"QuenlorEditor";

struct EditorAboutTexts {
  std::wstring title = L"About QuenlorEditor";
  std::wstring product = L"Quenlor Editor";
  std::wstring editorVersion;  // "Editor Version 1.5.0.0"
  std::wstring varkelVersion;  // "Varkel Version 5.0.0.0"
  std::wstring helpHint = L"For help using this program, press F1";
};

EditorAboutTexts MakeEditorAboutTexts();
