/*
 * Finds the parts of a code text to colour and picks the colours for a theme. HighlightCode makes
 * one pass for each kind of mark; the comment passes come first and flag their characters, so that
 * the later passes can skip directives and marks inside comments. The spans are therefore grouped
 * by pass, not sorted by position.
 */
#include "ui/model/CodeColouring.h"

#include <cwctype>

namespace {

constexpr std::wstring_view kUnknownMark = L"UNKNOWN_INDICATOR";

bool IsWordChar(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0 || c == L'_'; }

// Stops at the first carriage return or line feed, so a span leaves out the line break; the last
// line ends with the text.
std::size_t LineEnd(const std::wstring& text, std::size_t from) {
  const std::size_t end = text.find_first_of(L"\r\n", from);
  return end == std::wstring::npos ? text.size() : end;
}

// Marks [start, start + length) as comment in `comment` and adds the span.
void AddComment(std::vector<CodeSpan>& spans, std::vector<bool>& comment, std::size_t start, std::size_t length) {
  spans.push_back({start, length, CodeMark::kComment});
  for (std::size_t i = start; i < start + length; ++i) comment[i] = true;
}

// Every block from `open` to the next `close`; one left open runs to the end or
// ends the search.
void AddBlocks(const std::wstring& text, std::wstring_view open, std::wstring_view close, bool openRunsToEnd,
               std::vector<CodeSpan>& spans, std::vector<bool>& comment) {
  std::size_t from = 0;
  while ((from = text.find(open, from)) != std::wstring::npos) {
    const std::size_t closing = text.find(close, from + open.size());
    if (closing == std::wstring::npos && !openRunsToEnd) return;
    const std::size_t end = closing == std::wstring::npos ? text.size() : closing + close.size();
    AddComment(spans, comment, from, end - from);
    // Going on from the end means that an opening mark inside a block starts no second block.
    from = end;
  }
}

}  // namespace

std::vector<CodeSpan> HighlightCode(const std::wstring& text, std::int32_t codeType, const HighlightRules& rules) {
  std::vector<CodeSpan> spans;
  std::vector<bool> comment(text.size(), false);
  // These types have line comments, slash-star blocks and directives; 0, 1 and 9 have brace
  // comments. Other types are searched only for the unknown mark.
  if (codeType == 2 || codeType == 3 || codeType == 4 || codeType == 8) {
    for (std::size_t from = 0; (from = text.find(L"//", from)) != std::wstring::npos;) {
      const std::size_t end = LineEnd(text, from);
      AddComment(spans, comment, from, end - from);
      from = end;
    }
    AddBlocks(text, L"/*", L"*/", rules.openBlockRunsToEnd, spans, comment);
    for (std::size_t at = 0; (at = text.find(L'#', at)) != std::wstring::npos; ++at) {
      // At position 0 there is no earlier character, and at - 1 would wrap round, so that case is
      // handled apart.
      std::size_t lineStart = text.find_last_of(L"\r\n", at == 0 ? 0 : at - 1);
      lineStart = (lineStart == std::wstring::npos || at == 0) ? 0 : lineStart + 1;
      const std::size_t first = text.find_first_not_of(rules.tabIndentsDirective ? L" \t" : L" ", lineStart);
      // A directive's "#" must be the first character after the indentation. In "  #if" both
      // positions are 2 and it counts; in "a # b" the first is 0 and the "#" at 2 is passed over.
      if (first != at || comment[at]) continue;
      // For "  #if" the span starts at 0 with length 5 when the rule includes the indentation,
      // else at 2 with length 3.
      const std::size_t from = rules.directiveFromLineStart ? lineStart : at;
      spans.push_back({from, LineEnd(text, at) - from, CodeMark::kPreprocessor});
    }
  } else if (codeType == 0 || codeType == 1 || codeType == 9) {
    AddBlocks(text, L"{", L"}", rules.openBlockRunsToEnd, spans, comment);
  }
  for (std::size_t at = 0; (at = text.find(kUnknownMark, at)) != std::wstring::npos; at += kUnknownMark.size()) {
    const std::size_t end = at + kUnknownMark.size();
    // The mark must stand as a whole word: "X_UNKNOWN_INDICATOR" is refused because an underscore
    // comes before it. The tests for the text's two ends come first and prevent reading outside
    // it.
    const bool whole = (at == 0 || !IsWordChar(text[at - 1])) && (end >= text.size() || !IsWordChar(text[end]));
    if (whole && !comment[at]) spans.push_back({at, kUnknownMark.size(), CodeMark::kUnknownIndicator});
  }
  return spans;
}

// An unknown name takes the default theme's text and background. The comparisons below still use
// the name passed in, so such a name gets the comment and directive colours of the light themes.
CodeColours CodeColoursForTheme(const std::wstring& themeName) {
  CodeColours colours;
  const VisualTheme* theme = nullptr;
  for (const VisualTheme& candidate : VisualThemes())
    if (candidate.name == themeName) theme = &candidate;
  if (theme == nullptr) theme = ThemeByCommand(kDefaultThemeCommand);
  const ThemeLook& look = theme->look;
  const bool black = themeName == L"Visual Studio 2012 Black" || themeName == L"Office 2016 Black" ||
                     themeName == L"Visual Studio 2019 Dark" || themeName == L"Office 2019 Black";
  colours.text = look.windowText;
  colours.background = look.window;
  if (black) {
    colours.comment = Rgb(66, 169, 127);
    colours.preprocessor = Rgb(100, 100, 255);
    return colours;
  }
  colours.comment = Rgb(0, 128, 0);
  colours.preprocessor = Rgb(0, 0, 255);
  // These themes replace the window colour set above with a background of their own for code.
  if (themeName == L"Office 2016 Dark Gray" || themeName == L"Office 2019 Dark Gray")
    colours.background = Rgb(212, 212, 212);
  else if (themeName == L"Visual Studio 2019 Light")
    colours.background = Rgb(246, 246, 248);
  else if (themeName == L"Visual Studio 2019 Blue")
    colours.background = Rgb(247, 249, 254);
  return colours;
}
