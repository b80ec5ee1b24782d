/*
 * Checks the editor frame's logic that needs no window: code colouring, the table of looks and the
 * gallery of code types. HighlightCode takes a text and a code type number and returns spans of
 * start, length and mark; spans may overlap, and the later one wins. The looks tests join three
 * tables through the theme name, and the gallery tests map item numbers to code types and back,
 * with -1 where there is no partner.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

#include "ui/model/CodeColouring.h"
#include "editor/frame/CodeTypeGallery.h"
#include "editor/frame/EditorLooks.h"

namespace {

// A span covers start up to but not including start + length, and the marks come back in the order
// the spans were applied.
std::vector<CodeMark> MarksAt(const std::vector<CodeSpan>& spans, std::size_t position) {
  std::vector<CodeMark> marks;
  for (const CodeSpan& span : spans)
    if (position >= span.start && position < span.start + span.length) marks.push_back(span.mark);
  return marks;
}

// The mark that wins at a position (the last span applied), if any.
std::optional<CodeMark> FinalMark(const std::vector<CodeSpan>& spans, std::size_t position) {
  const auto marks = MarksAt(spans, position);
  // Calling back() on an empty vector is undefined, so unmarked text has to leave here.
  if (marks.empty()) return std::nullopt;
  return marks.back();
}

TEST(CodeColouring, CommentsAndDirectivesOfTheCLikeLanguages) {
  const std::wstring code = L"// header\nint a; /* block\n#define X */\n  #property strict\nx = UNKNOWN_INDICATOR;";
  const auto spans = HighlightCode(code, 8);
  EXPECT_EQ(FinalMark(spans, 0), CodeMark::kComment);
  // The line comment ends at its newline, so the code on the next line carries no mark.
  EXPECT_EQ(FinalMark(spans, code.find(L"int")), std::nullopt);
  EXPECT_EQ(FinalMark(spans, code.find(L"#define")), CodeMark::kComment);  // a "#" line inside /* */
  EXPECT_EQ(FinalMark(spans, code.find(L"#property")), CodeMark::kPreprocessor);
  // Searching with the two blanks gives the start of the line, which shows that the indent is
  // coloured too.
  EXPECT_EQ(FinalMark(spans, code.find(L"  #property")), CodeMark::kPreprocessor);  // the whole line
  EXPECT_EQ(FinalMark(spans, code.find(L"UNKNOWN")), CodeMark::kUnknownIndicator);
}

TEST(CodeColouring, UnterminatedBlocksEndAtTheEndOfTheText) {
  const std::wstring open = L"a /* never closed\nb UNKNOWN_INDICATOR";
  const auto spans = HighlightCode(open, 2);
  // The UNKNOWN_INDICATOR on the second line lies inside the open comment and gets no span of its
  // own, hence one span and not two.
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (CodeSpan{2, open.size() - 2, CodeMark::kComment}));
  const std::wstring easy = L"x = 1; { note\nNotUNKNOWN_INDICATOR UNKNOWN_INDICATOR";
  const auto easySpans = HighlightCode(easy, 0);
  ASSERT_EQ(easySpans.size(), 1u);
  // For code type 0 a brace opens the comment, and it also runs on to the end of the text.
  EXPECT_EQ(easySpans[0].start, easy.find(L'{'));
  // Other code types: no comments, only the unknown-indicator mark as a whole word.
  const auto plain = HighlightCode(L"// x NotUNKNOWN_INDICATOR UNKNOWN_INDICATOR", 5);
  // For type 5 the "//" opens no comment, and the longer word that merely ends in
  // UNKNOWN_INDICATOR is not matched.
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].mark, CodeMark::kUnknownIndicator);
}

TEST(CodeColouring, ColoursOfTheLightAndBlackLooks) {
  // The colours are looked up by the full theme name, the same text that EditorLook holds in
  // themeName.
  EXPECT_EQ(CodeColoursForTheme(L"Office 2019 Colorful").comment, Rgb(0, 128, 0));
  EXPECT_EQ(CodeColoursForTheme(L"Office 2019 Black").comment, Rgb(66, 169, 127));
  EXPECT_EQ(CodeColoursForTheme(L"Office 2019 Black").preprocessor, Rgb(100, 100, 255));
  EXPECT_EQ(CodeColoursForTheme(L"Office 2016 Dark Gray").background, Rgb(212, 212, 212));
  EXPECT_EQ(CodeColoursForTheme(L"Visual Studio 2019 Blue").background, Rgb(247, 249, 254));
  EXPECT_EQ(CodeColoursForTheme(L"Office 2013 White").unknownIndicator, Rgb(204, 76, 51));
}

TEST(EditorLooks, TwentyLooksEachWithAThemeOfItsOwn) {
  ASSERT_EQ(EditorLooks().size(), 20u);
  for (const EditorLook& look : EditorLooks()) {
    bool found = false;
    for (const VisualTheme& theme : VisualThemes()) found = found || theme.name == look.themeName;
    // The wide name is narrowed character by character just for the failure message, which suits
    // plain ASCII names.
    EXPECT_TRUE(found) << std::string(look.themeName.begin(), look.themeName.end());
  }
  // The lookup returns a pointer, so it is checked before the next line reads through it.
  ASSERT_NE(EditorLookByCommand(kDefaultEditorLook), nullptr);
  EXPECT_EQ(EditorLookByCommand(kDefaultEditorLook)->themeName, L"Office 2019 Colorful");
  EXPECT_EQ(EditorLookByCommand(135)->themeName, L"Visual Studio 2019 Blue");
}

TEST(CodeTypeGallery, SixItemsAndTheTableBehind) {
  const auto& items = CodeTypeGalleryItems();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[4].tooltip, L"MQL4 code for MetaTrader 4");
  // The table reaches past the six items shown: number 6 still gives code type 1, yet type 1 gives
  // back -1 because no shown item stands for it.
  EXPECT_EQ(CodeTypeOfGalleryItem(6), 1);
  EXPECT_EQ(CodeTypeOfGalleryItem(11), -1);
  EXPECT_EQ(GalleryItemOfCodeType(8), 2);
  EXPECT_EQ(GalleryItemOfCodeType(1), -1);
  EXPECT_EQ(CodePaneCaption(true, 2), L"Strategy Code: MetaTrader 4 (MQL4)");
  // With the first argument false the code type is left out of the caption, even though 2 is a
  // known type.
  EXPECT_EQ(CodePaneCaption(false, 2), L"Strategy Code");
  EXPECT_EQ(FrameTitle(true, L"Strategy"), L"QuenlorEditor - Strategy");
}

}  // namespace
