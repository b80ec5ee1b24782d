#pragma once
// The Messages pane's list: the program's progress and status texts, one line
// per text with the time it was shown, oldest first. Copy and Clear All act on
// it from its context menu and from the frame's shortcuts.

#include <QListWidget>
#include <QString>

class MessagesList : public QListWidget {
  Q_OBJECT

 public:
  explicit MessagesList(QWidget* parent = nullptr);

  // Appends the text with its time stamp and scrolls so the last line shows.
  void addMessage(const QString& text);
  // The selected lines, each followed by a line break, to the clipboard.
  void copySelection();
  void clearAll() { clear(); }
  // Colours from the current theme palette.
  void applyThemeColours();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
