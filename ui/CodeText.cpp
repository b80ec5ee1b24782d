#include "ui/CodeText.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "ui/ThemePalette.h"

namespace ui {

void ShowColouredCode(QTextEdit& edit, const std::wstring& text, const std::vector<CodeSpan>& spans,
                      const CodeColours& colours) {
  const int firstLine = edit.cursorForPosition(QPoint(0, 0)).blockNumber();
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Base, ToQColor(colours.background));
  palette.setColor(QPalette::Text, ToQColor(colours.text));
  edit.setPalette(palette);
  edit.setPlainText(QString::fromStdWString(text));
  QTextCursor cursor(edit.document());
  for (const CodeSpan& span : spans) {
    QTextCharFormat format;
    switch (span.mark) {
      case CodeMark::kComment: format.setForeground(ToQColor(colours.comment)); break;
      case CodeMark::kPreprocessor: format.setForeground(ToQColor(colours.preprocessor)); break;
      case CodeMark::kUnknownIndicator:
        format.setForeground(ToQColor(colours.unknownIndicator));
        format.setFontWeight(QFont::Bold);
        break;
    }
    cursor.setPosition(static_cast<int>(span.start));
    cursor.setPosition(static_cast<int>(span.start + span.length), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
  }
  // The remembered line comes back to the top of the view.
  const QTextBlock line = edit.document()->findBlockByNumber(firstLine);
  if (firstLine > 0 && line.isValid()) {
    edit.setTextCursor(QTextCursor(line));
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    edit.ensureCursorVisible();
  } else {
    edit.setTextCursor(QTextCursor(edit.document()));
  }
}

}  // namespace ui
