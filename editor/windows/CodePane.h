#pragma once
// The Strategy Code pane: the code last generated, read-only, coloured by the
// code type it was written for and the look's code colours (the shared code view
// of ui/CodeText). A refill keeps the first visible line.

#include <QTextEdit>

#include "ui/model/CodeColouring.h"

class CodePane : public QTextEdit {
  Q_OBJECT

 public:
  explicit CodePane(QWidget* parent = nullptr);

  // The colours take effect with the next showCode.
  void setColours(const CodeColours& colours);
  const CodeColours& colours() const { return colours_; }
  // Shows the code; an empty code with no document empties the pane.
  void showCode(const QString& code, int codeTextType);

  // The pane opens 650 pixels (at 96 dots per inch) wide beside the tabs.
  QSize sizeHint() const override;

 signals:
  void commandRequested(int id);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CodeColours colours_;
};
