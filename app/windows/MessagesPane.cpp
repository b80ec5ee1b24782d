/*
 * Shows time-stamped message lines in a list that scrolls to keep the newest in view. Text enters
 * through addMessage, and leaves through copySelection, which the context menu and the copy key
 * share. Colours come from the current theme when applyThemeColours is called, so a theme change
 * needs another call.
 */
#include "app/windows/MessagesPane.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include "ui/model/MessageLines.h"
#include "app/frame/ThemeColours.h"
#include "core/SharedGlobals.h"
#include "platform/UserPrompts.h"

namespace {

QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

MessagesList::MessagesList(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("messagesList"));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Rows share one height, which is why addMessage can measure row 0 alone.
  setUniformItemSizes(true);
  QFont font(QString::fromStdWString(ContentFontFace));
  // 12 pixels at 96 dots per inch, scaled to the screen's.
  font.setPixelSize(qRound(ContentFontSize * logicalDpiY() / 96.0));
  font.setWeight(QFont::Medium);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  applyThemeColours();
}

void MessagesList::addMessage(const QString& text) {
  const std::wstring line = FormatMessageLine(MessageTimeStamp(), text.toStdWString());
  addItem(QString::fromStdWString(line));
  const int itemHeight = count() > 0 ? sizeHintForRow(0) : 0;
  const int top = TopIndexForLastLine(count(), viewport()->height(), itemHeight);
  // The computed row goes to the top edge; item() gives null for a row out of range, and then
  // nothing scrolls.
  if (QListWidgetItem* first = item(top)) scrollToItem(first, QAbstractItemView::PositionAtTop);
}

void MessagesList::copySelection() {
  std::vector<std::wstring> lines;
  // Walking the rows from the top copies the lines in list order, whatever order they were
  // selected in.
  for (int row = 0; row < count(); ++row)
    if (item(row)->isSelected()) lines.push_back(item(row)->text().toStdWString());
  platform::CopyTextToClipboard(this, CopyTextOfLines(lines));
}

void MessagesList::applyThemeColours() {
  const ThemeColours& colours = CurrentThemeColours();
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(colours.CodeBackColour));
  p.setColor(QPalette::Text, ToQColor(colours.CodeTextColour));
  setPalette(p);
}

void MessagesList::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("OutputPopup"));
  QAction* clearAll = menu.addAction(tr("&Clear All"));
  clearAll->setObjectName(QStringLiteral("command_57633"));
  menu.addSeparator();
  QAction* copy = menu.addAction(tr("&Copy\tCtrl+C"));
  copy->setObjectName(QStringLiteral("command_57634"));
  connect(clearAll, &QAction::triggered, this, &MessagesList::clearAll);
  connect(copy, &QAction::triggered, this, &MessagesList::copySelection);
  // exec() blocks until the menu closes, so the menu can live on the stack.
  menu.exec(event->globalPos());
}

void MessagesList::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
    // Returning here keeps the base class from running its own copy, which takes just the current
    // item.
    return;
  }
  QListWidget::keyPressEvent(event);
}
