// The Strategy Code pane's text and colouring, by the main pane's rules.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/frame/CodePaneContent.h"
#include "files/CVarkelDoc.h"

namespace {

// The mark that wins at a position (the last span applied), if any.
std::optional<CodeMark> MarkAt(const std::vector<CodeSpan>& spans, std::size_t position) {
  // The loop runs to the end instead of stopping at the first hit, because a later span overrides
  // an earlier one. A span covers start up to, but not including, start + length.
  std::optional<CodeMark> mark;
  for (const CodeSpan& span : spans)
    if (position >= span.start && position < span.start + span.length) mark = span.mark;
  return mark;
}

// Fixes the rule set to the one of the code pane, so the tests vary only the text and the code
// type.
std::vector<CodeSpan> Pane(const std::wstring& text, std::int32_t codeType) {
  return HighlightCode(text, codeType, kCodePaneHighlightRules);
}

TEST(CodePaneColouring, LineCommentsAndDirectives) {
  // Four lines with one case each: code before a comment, a directive indented by spaces, one
  // indented by a tab, and a directive inside a comment, where the comment mark must win.
  const std::wstring code = L"x=1; // c\n  #property strict\n\t#define X\n// #include no";
  const auto spans = Pane(code, 2);
  EXPECT_EQ(MarkAt(spans, code.find(L"x=1")), std::nullopt);
  EXPECT_EQ(MarkAt(spans, code.find(L"// c")), CodeMark::kComment);
  EXPECT_EQ(MarkAt(spans, code.find(L"c\n")), CodeMark::kComment);
  EXPECT_EQ(MarkAt(spans, code.find(L"#property")), CodeMark::kPreprocessor);
  EXPECT_EQ(MarkAt(spans, code.find(L"strict")), CodeMark::kPreprocessor);
  EXPECT_EQ(MarkAt(spans, code.find(L"  #property")), std::nullopt);  // coloured from the "#"
  EXPECT_EQ(MarkAt(spans, code.find(L"#define")), std::nullopt);      // a tab is no indent
  EXPECT_EQ(MarkAt(spans, code.find(L"#include")), CodeMark::kComment);
}

TEST(CodePaneColouring, BlocksAndTheUnknownIndicator) {
  // Two blocks on one line show that a comment ends at its first closing brace: reaching for the
  // last one would colour "word" as well.
  const std::wstring easy = L"{ one } word { two }";
  const auto easySpans = Pane(easy, 0);
  EXPECT_EQ(MarkAt(easySpans, 0), CodeMark::kComment);
  EXPECT_EQ(MarkAt(easySpans, easy.find(L"word")), std::nullopt);
  EXPECT_EQ(MarkAt(easySpans, easy.size() - 1), CodeMark::kComment);
  // A block left open colours nothing more.
  EXPECT_TRUE(Pane(L"a { never closed", 9).empty());
  EXPECT_TRUE(Pane(L"a /* never closed", 4).empty());

  // The same word stands inside and outside a comment. find gives the first, which stays a
  // comment, and rfind the second, which gets its own mark.
  const std::wstring code = L"/* UNKNOWN_INDICATOR */ y = UNKNOWN_INDICATOR;";
  const auto spans = Pane(code, 8);
  EXPECT_EQ(MarkAt(spans, code.find(L"UNKNOWN")), CodeMark::kComment);
  EXPECT_EQ(MarkAt(spans, code.rfind(L"UNKNOWN")), CodeMark::kUnknownIndicator);
}

TEST(CodePaneContentTest, TheSelectedStrategyOrNothing) {
  EXPECT_TRUE(CodePaneContentOf(nullptr).text.empty());
  EXPECT_EQ(SelectedStrategyCaption(L"Strategy Code", nullptr), L"Strategy Code");

  CVarkelDoc doc;
  // Member 0 stays blank and member 1 is selected, so text taken from the wrong row would show up
  // as empty.
  doc.buildResults.members.SetSize(2);
  doc.buildResults.members[1].CodeText = L"// code";
  doc.buildResults.members[1].CodeTextType = 2;
  doc.buildResults.members[1].MemberNumber = 12;
  doc.showBuildResults = 1;
  doc.selectedBuild = 1;
  const CodePaneContent content = CodePaneContentOf(&doc);
  EXPECT_EQ(content.text, L"// code");
  // The whole text is one line comment, so exactly one span is expected.
  ASSERT_EQ(content.spans.size(), 1u);
  EXPECT_EQ(SelectedStrategyCaption(L"Strategy Code", &doc), L"Strategy Code (12)");
  // The event is set while the lock is free. Had CodePaneContentOf kept it, the next user of the
  // results would wait.
  EXPECT_TRUE(doc.resultsLock.IsSet());  // given back

  doc.selectedBuild = 5;  // beyond the list, as after it shrank
  EXPECT_TRUE(CodePaneContentOf(&doc).text.empty());
  EXPECT_EQ(SelectedStrategyCaption(L"Strategy Code", &doc), L"Strategy Code");
}

}  // namespace
