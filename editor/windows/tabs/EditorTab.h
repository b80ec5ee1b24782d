#pragma once
// What the editor's tabs share: each writes its edits straight into the document's
// strategy, refreshes itself from it on every update hint of the frame (0 new or
// opened strategy, 1 code type changed, 3 the Conditions table changed), and tells
// the frame when it changed the strategy. A right click that no control takes
// brings up the edit menu ("Cu&t", "&Copy", "&Paste") for the field being typed in.

#include <QWidget>

class EditorDocument;
class QMenu;

namespace editor_hint {
inline constexpr int kDocument = 0;
inline constexpr int kCodeType = 1;
inline constexpr int kStatements = 3;
}  // namespace editor_hint

class EditorTab : public QWidget {
  Q_OBJECT

 public:
  EditorTab(EditorDocument& document, QWidget* parent) : QWidget(parent), document_(document) {}
  virtual void Refresh(int hint) = 0;

  // The edit menu for the focused field of this tab (owned by the caller); its
  // commands are enabled as that field allows them.
  QMenu* MakeEditMenu(QWidget* parent);

 signals:
  // The strategy changed (the caption and Save follow the modified flag).
  void edited();
  // The statements changed: the other tabs rebuild what they take from them.
  void statementsChanged();
  // The order lists changed outside the Orders tab: it shows them again.
  void ordersChanged();
  // The code was generated afresh: the Strategy Code pane shows it.
  void codeRegenerated();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

  EditorDocument& document_;
};
