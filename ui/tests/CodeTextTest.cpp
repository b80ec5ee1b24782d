#include "ui/CodeText.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

QColor ColourAt(QTextEdit& edit, int position) {
  QTextCursor cursor(edit.document());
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
  EXPECT_EQ(ColourAt(edit, 3), QColor(0, 128, 0));
  EXPECT_NE(ColourAt(edit, 9), QColor(0, 128, 0));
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
