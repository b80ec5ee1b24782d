/*
 * Fills a read-only text view with the selected strategy's code and offers it for copying. The
 * code and its colour spans are derived from the project each time the pane is refilled, so a new
 * selection shows only after ShowStrategyCode runs again. The context menu is rebuilt on each
 * opening from the current project, selection and run state, and its last three commands go out
 * through callbacks set by the owner.
 */
#include "app/windows/CodePane.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "app/frame/CodePaneContent.h"
#include "app/frame/CommandIds.h"
#include "app/frame/ThemeColours.h"
#include "platform/UserPrompts.h"
#include "ui/CodeText.h"

StrategyCodePane::StrategyCodePane(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("strategyCode"));
  setReadOnly(true);
  setLineWrapMode(QTextEdit::NoWrap);
  setAcceptRichText(false);
  QFont font(QStringLiteral("Consolas"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  // Scales 12 pixels at 96 dpi to the screen: at 144 dpi the font is 18 pixels high.
  font.setPixelSize(qRound(12 * logicalDpiY() / 96.0));
  setFont(font);
  // Paragraphs stand 200 twips (10 pixels at 96 dpi) from the edge.
  document()->setDocumentMargin(10);
}

void StrategyCodePane::ShowStrategyCode() {
  const ThemeColours& theme = CurrentThemeColours();
  CodeColours colours;
  colours.text = theme.CodeTextColour;
  colours.background = theme.CodeBackColour;
  colours.comment = theme.CodeCommentColour;
  colours.preprocessor = theme.CodeKeywordColour;
  colours.unknownIndicator = theme.LossTextColour;
  const CodePaneContent content = CodePaneContentOf(project_);
  ui::ShowColouredCode(*this, content.text, content.spans, colours);
}

void StrategyCodePane::CopySelection() {
  // Qt marks line ends in a selection with the paragraph separator character, so these are turned
  // into CR LF for the clipboard.
  const QString text = textCursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  if (text.isEmpty()) return;
  platform::CopyTextToClipboard(this, text.toStdWString());
}

void StrategyCodePane::CopyStrategy() {
  // The whole text stays selected after the copy. Unlike a selection, toPlainText marks its line
  // ends with a newline, hence the different replacement.
  selectAll();
  const QString text = toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  if (text.isEmpty()) return;
  platform::CopyTextToClipboard(this, text.toStdWString());
}

void StrategyCodePane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("CodePane"));
  const bool shown = project_ != nullptr && !Running();
  // The part after the tab is only shown as the shortcut; it does not bind the key.
  QAction* copy = menu.addAction(QStringLiteral("&Copy\tCtrl+C"), this, &StrategyCodePane::CopySelection);
  copy->setEnabled(shown && textCursor().hasSelection());
  QAction* copyAll = menu.addAction(QStringLiteral("Copy &Strategy\tCtrl+L"), this, &StrategyCodePane::CopyStrategy);
  copyAll->setEnabled(shown && !document()->isEmpty());
  menu.addSeparator();
  // Adds a command that the main window carries out. It is enabled only with a project, no run in
  // progress, both callbacks set and the owner's consent; the command number is captured by value
  // because the action fires after this call has returned.
  const auto addFrameCommand = [this, &menu, shown](const QString& text, int command) {
    QAction* action = menu.addAction(text, this, [this, command] {
      if (frameRun_) frameRun_(command);
    });
    action->setObjectName(QStringLiteral("command_%1").arg(command));
    action->setEnabled(shown && frameEnabled_ && frameRun_ && frameEnabled_(command));
  };
  addFrameCommand(QStringLiteral("Edit &Strategy...\tCtrl+T"), cmd::kEditStrategy);
  menu.addSeparator();
  addFrameCommand(QStringLiteral("Save Nin&jaScript Strategy to File\tCtrl+J"), cmd::kSaveNinjaScript);
  addFrameCommand(QStringLiteral("Save &MT4 Strategy to File\tCtrl+M"), cmd::kSaveMT4);
  // Blocks until the menu closes, which is why the menu can be a local object.
  menu.exec(event->globalPos());
}
