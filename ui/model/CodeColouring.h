#pragma once
// How the two programs' Strategy Code panes colour the code: comments,
// preprocessor lines and the writer's mark of an unknown indicator, by the code
// type the code was written for; and the colours of the editor's looks.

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

// Where the two panes differ.
struct HighlightRules {
  bool openBlockRunsToEnd = true;    // a block left open is a comment to the end of the text
  bool tabIndentsDirective = true;   // a tab may stand before a directive's "#", not only spaces
  bool directiveFromLineStart = true;  // the whole line is the directive, not "#" onwards
};
// The editor's pane.
inline constexpr HighlightRules kEditorHighlightRules{};
// The main program's read-only pane: a block left open ends the search, only
// spaces indent a directive, and the directive is coloured from its "#".
inline constexpr HighlightRules kCodePaneHighlightRules{false, false, false};

// The spans to colour, in the order they are applied (a later span wins where
// two overlap). Comments are "//" lines and "/* */" blocks for MQL4, AFL and
// NinjaScript (with "#" lines outside comments as preprocessor lines), "{ }"
// blocks for EasyLanguage. Every "UNKNOWN_INDICATOR" outside a comment is
// marked for every code type.
std::vector<CodeSpan> HighlightCode(const std::wstring& text, std::int32_t codeType,
                                    const HighlightRules& rules = kEditorHighlightRules);

struct CodeColours {
  Colour text = 0;
  Colour background = 0;
  Colour comment = 0;
  Colour preprocessor = 0;
  Colour unknownIndicator = Rgb(204, 76, 51);
};

// The colours under a visual theme (by its full name, "Office 2019 Black").
CodeColours CodeColoursForTheme(const std::wstring& themeName);
