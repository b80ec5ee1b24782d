#pragma once
// How the Strategy Code pane colours the code: comments, preprocessor lines and
// the writer's mark of an unknown indicator, by the code type the code was
// written for; and the colours of each look.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/model/VisualThemes.h"

enum class CodeMark { kComment, kPreprocessor, kUnknownIndicator };

struct CodeSpan {
  std::size_t start = 0;
  std::size_t length = 0;
  CodeMark mark = CodeMark::kComment;
  bool operator==(const CodeSpan&) const = default;
};

// The spans to colour, in the order they are applied (a later span wins where
// two overlap). Comments are "//" lines and "/* */" blocks for MQL4, AFL and
// NinjaScript (with "#" lines outside comments as preprocessor lines), "{ }"
// blocks for EasyLanguage; a block left open runs to the end of the text. Every
// "UNKNOWN_INDICATOR" outside a comment is marked for every code type.
std::vector<CodeSpan> HighlightCode(const std::wstring& text, std::int32_t codeType);

struct CodeColours {
  Colour text = 0;
  Colour background = 0;
  Colour comment = 0;
  Colour preprocessor = 0;
  Colour unknownIndicator = Rgb(204, 76, 51);
};

// The colours under a visual theme (by its full name, "Office 2019 Black").
CodeColours CodeColoursForTheme(const std::wstring& themeName);
