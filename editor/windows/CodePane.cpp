#include "editor/windows/CodePane.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/UserPrompts.h"
#include "ui/ThemePalette.h"

CodePane::CodePane(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("codePane"));
  setReadOnly(true);
  setLineWrapMode(QTextEdit::NoWrap);
  setAcceptRichText(false);
  QFont font(QStringLiteral("Consolas"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(qRound(12 * logicalDpiY() / 96.0));
  setFont(font);
}

void CodePane::setColours(const CodeColours& colours) {
  colours_ = colours;
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(colours.background));
  p.setColor(QPalette::Text, ToQColor(colours.text));
  setPalette(p);
}

void CodePane::showCode(const QString& code, int codeTextType) {
  const int firstLine = cursorForPosition(QPoint(0, 0)).blockNumber();
  // The pane's positions count one character per line break: colour the text as shown.
  std::wstring text = code.toStdWString();
  std::erase(text, L'\r');
  setPlainText(QString::fromStdWString(text));
  QTextCursor cursor(document());
  for (const CodeSpan& span : HighlightCode(text, codeTextType)) {
    QTextCharFormat format;
    switch (span.mark) {
      case CodeMark::kComment:
        format.setForeground(ToQColor(colours_.comment));
        break;
      case CodeMark::kPreprocessor:
        format.setForeground(ToQColor(colours_.preprocessor));
        break;
      case CodeMark::kUnknownIndicator:
        format.setForeground(ToQColor(colours_.unknownIndicator));
        format.setFontWeight(QFont::Bold);
        break;
    }
    cursor.setPosition(static_cast<int>(span.start));
    cursor.setPosition(static_cast<int>(span.start + span.length), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
  }
  const QTextBlock line = document()->findBlockByNumber(firstLine);
  if (line.isValid()) {
    QTextCursor at(line);
    setTextCursor(at);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    ensureCursorVisible();
  }
}

void CodePane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("CodeEdit"));
  auto add = [&](int id, const QString& text, bool enabled) {
    QAction* action = menu.addAction(text);
    action->setObjectName(QStringLiteral("command_%1").arg(id));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, id] { emit commandRequested(id); });
  };
  add(57634, tr("&Copy\tCtrl+C"), textCursor().hasSelection());
  add(118, tr("Copy &Strategy\tCtrl+L"), !toPlainText().isEmpty());
  add(119, tr("Save Nin&jaScript Strategy to File\tCtrl+J"), property("ninjaEnabled").toBool());
  add(120, tr("Save &MT4 Strategy to File\tCtrl+M"), property("mt4Enabled").toBool());
  menu.exec(event->globalPos());
}
