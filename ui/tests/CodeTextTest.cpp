/*
 * Checks how coloured code appears in a text edit: its set-up, the colours after one fill or
 * several in turn, and the scroll position after a refill. ShowColouredCode applies spans from
 * HighlightCode, or none. The tests then read the colours back from the document, either at one
 * position or, through MarksShown, as a letter for each character, so expected results are strings
 * shaped like the text.
 */
#include "ui/CodeText.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFragment>

#include <string>

#include "ui/ThemePalette.h"

namespace {

QColor ColourAt(QTextEdit& edit, int position) {
  QTextCursor cursor(edit.document());
  // charFormat gives the format of the character before the cursor, so the cursor goes one past
  // the character asked about.
  cursor.setPosition(position + 1);
  return cursor.charFormat().foreground().color();
}

TEST(CodeText, ACodeViewIsReadOnlyFixedPitchAndColoured) {
  QTextEdit edit;
  ui::PrepareCodeText(edit);
  EXPECT_TRUE(edit.isReadOnly());
  EXPECT_EQ(edit.lineWrapMode(), QTextEdit::NoWrap);
  EXPECT_TRUE(edit.font().fixedPitch());

  CodeColours colours;
  colours.comment = Rgb(0, 128, 0);
  const std::wstring text = L"// note\nint x;\n";
  ui::ShowColouredCode(edit, text, HighlightCode(text, 8), colours);
  EXPECT_EQ(edit.toPlainText(), QString::fromStdWString(text));
  // Character 3 is the n of "note"; 9 is the n of "int" on the next line, past the comment.
  EXPECT_EQ(ColourAt(edit, 3), QColor(0, 128, 0));
  EXPECT_NE(ColourAt(edit, 9), QColor(0, 128, 0));
}

// What the control finally shows: each character's colour in the document,
// 'c' comment, 'p' directive, 'u' unknown indicator, '.' plain text.
std::string MarksShown(QTextEdit& edit, const CodeColours& colours) {
  std::string marks;
  for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QColor colour = fragment.charFormat().foreground().color();
      // Stays for a colour that is none of the four, so a stray colour fails the comparison.
      char mark = '?';
      if (colour == ToQColor(colours.comment)) mark = 'c';
      else if (colour == ToQColor(colours.preprocessor)) mark = 'p';
      else if (colour == ToQColor(colours.unknownIndicator)) mark = 'u';
      else if (colour == ToQColor(colours.text)) mark = '.';
      marks += std::string(static_cast<std::size_t>(fragment.length()), mark);
    }
    // Blocks hold no newline of their own, so it is put back between them, but not after the last.
    if (block.next().isValid()) marks += '\n';
  }
  return marks;
}

TEST(CodeText, EveryRefillShowsExactlyTheSpansItIsGiven) {
  QTextEdit edit;
  ui::PrepareCodeText(edit);
  // The four colours must differ, or MarksShown could not tell them apart. With text near black
  // rather than black, a character left without a colour reads as black and shows as '?'.
  CodeColours colours;
  colours.text = Rgb(10, 10, 10);
  colours.comment = Rgb(0, 128, 0);
  colours.preprocessor = Rgb(0, 0, 255);
  colours.unknownIndicator = Rgb(204, 76, 51);
  struct Case {
    std::wstring text;
    std::int32_t codeType;
    std::string shown;
  };
  // Each text follows the one before in the same control, as the rows of a
  // results list are selected one after another; a text that starts with a
  // comment leaves the caret in the comment's colour.
  const Case cases[] = {
      {L"{ Entry }\nBuy next bar;\n{ Exit }\nSell;", 0, "ccccccccc\n.............\ncccccccc\n....."},
      {L"{ Entry }\nBuy next bar;\n{ Exit }\nSell;", 0, "ccccccccc\n.............\ncccccccc\n....."},
      {L"Buy;\n{ a }\nSell;", 9, "....\nccccc\n....."},
      {L"// top\n#property x\nint a; // b\nUNKNOWN_INDICATOR;", 2,
       "cccccc\nppppppppppp\n.......cccc\nuuuuuuuuuuuuuuuuu."},
      {L"plain\ntext", 2, ".....\n...."},
  };
  // The edit is not cleared between cases, so colours left from one text would show in the next.
  // In the fourth, "int a; // b" gives seven dots and four c's.
  for (const Case& c : cases) {
    ui::ShowColouredCode(edit, c.text, HighlightCode(c.text, c.codeType, kCodePaneHighlightRules), colours);
    EXPECT_EQ(MarksShown(edit, colours), c.shown) << QString::fromStdWString(c.text).toStdString();
    // The unknown indicator is bold, and nothing else.
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it)
        EXPECT_EQ(it.fragment().charFormat().fontWeight() == QFont::Bold,
                  it.fragment().text().contains(QStringLiteral("UNKNOWN_INDICATOR")));
  }
}

TEST(CodeText, ARefillKeepsTheFirstVisibleLine) {
  QTextEdit edit;
  ui::PrepareCodeText(edit);
  edit.resize(300, 120);
  edit.show();
  std::wstring text;
  for (int line = 0; line < 200; ++line) text += L"line " + std::to_wstring(line) + L"\n";
  ui::ShowColouredCode(edit, text, {}, CodeColours{});
  edit.setTextCursor(QTextCursor(edit.document()->findBlockByNumber(120)));
  edit.ensureCursorVisible();
  const int first = edit.cursorForPosition(QPoint(0, 1)).blockNumber();
  ASSERT_GT(first, 0);
  ui::ShowColouredCode(edit, text, {}, CodeColours{});
  EXPECT_EQ(edit.cursorForPosition(QPoint(0, 1)).blockNumber(), first);
}

}  // namespace
