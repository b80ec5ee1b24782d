#include "ui/CodeText.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "ui/ThemePalette.h"

namespace ui {

void PrepareCodeText(QTextEdit& edit) {
  edit.setReadOnly(true);
  edit.setLineWrapMode(QTextEdit::NoWrap);
  edit.setAcceptRichText(false);
  QFont font(QStringLiteral("Consolas"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(qRound(12 * edit.logicalDpiY() / 96.0));
  edit.setFont(font);
  edit.document()->setDocumentMargin(10);
}

void ShowColouredCode(QTextEdit& edit, const std::wstring& text, const std::vector<CodeSpan>& spans,
                      const CodeColours& colours) {
  // One pixel into the view: the edge itself belongs to the line above it.
  const int firstLine = edit.cursorForPosition(QPoint(0, 1)).blockNumber();
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Base, ToQColor(colours.background));
  palette.setColor(QPalette::Text, ToQColor(colours.text));
  edit.setPalette(palette);
  // The control carries the caret's format into new text: a caret left in a
  // comment would colour the whole of the next strategy. Every refill starts
  // from plain text in the text colour.
  QTextCharFormat plain;
  plain.setForeground(ToQColor(colours.text));
  plain.setFontWeight(QFont::Normal);
  edit.setCurrentCharFormat(plain);
  edit.setPlainText(QString::fromStdWString(text));
  QTextCursor cursor(edit.document());
  cursor.select(QTextCursor::Document);
  cursor.setCharFormat(plain);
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
  // The remembered line comes back to the top of the view, its top at the view's
  // top edge so that the next refill finds the same line there.
  const QTextBlock line = edit.document()->findBlockByNumber(firstLine);
  if (firstLine > 0 && line.isValid()) {
    edit.setTextCursor(QTextCursor(line));
    const QRectF where = edit.document()->documentLayout()->blockBoundingRect(line);
    edit.verticalScrollBar()->setValue(qRound(where.top()));
  } else {
    edit.setTextCursor(QTextCursor(edit.document()));
  }
}

}  // namespace ui
