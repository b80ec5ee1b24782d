/*
 * Shows code as coloured text and offers a context menu whose choices go out by number through
 * `commandRequested`, for the owner to carry out. The two save entries take their enabled state
 * from the properties `ninjaEnabled` and `mt4Enabled`. The owner has to keep these up to date, and
 * a property that was never set reads as false.
 */
#include "editor/windows/CodePane.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "ui/CodeText.h"

CodePane::CodePane(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("codePane"));
  ui::PrepareCodeText(*this);
}

void CodePane::setColours(const CodeColours& colours) { colours_ = colours; }

void CodePane::showCode(const QString& code, int codeTextType) {
  // The pane's positions count one character per line break: colour the text as shown.
  std::wstring text = code.toStdWString();
  // With the carriage returns left in, each line break would count twice and push the colours
  // after it one further character off.
  std::erase(text, L'\r');
  ui::ShowColouredCode(*this, text, HighlightCode(text, codeTextType), colours_);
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
  // `exec` returns only when the menu has closed, so the menu can live on the stack.
  menu.exec(event->globalPos());
}

QSize CodePane::sizeHint() const {
  // At 144 dots per inch the width is 975 pixels.
  return {qRound(650 * logicalDpiX() / 96.0), QTextEdit::sizeHint().height()};
}
