/*
 * Supplies the edit menu that a tab shows on a right click. contextMenuEvent asks MakeEditMenu for
 * a fresh menu, which looks up the focused text field, enables the commands from that field's
 * state at that moment and binds them to it.
 */
#include "editor/windows/tabs/EditorTab.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <memory>

namespace {

// The line edit the user types in inside `tab`: a plain edit or the one of a spin
// box, time field or editable combo.
QLineEdit* FocusedField(const QWidget* tab) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || !tab->isAncestorOf(focus)) return nullptr;
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
  // Spin boxes, time fields and editable combos hold their line edit as a direct child, so one
  // level is enough; a widget without one gives null.
  return focus->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

QMenu* EditorTab::MakeEditMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("My menu"));
  QLineEdit* field = FocusedField(this);
  const bool selected = field != nullptr && field->hasSelectedText();
  const bool writable = field != nullptr && !field->isReadOnly();
  const struct {
    int id;
    QString text;
    bool enabled;
  } commands[] = {{57635, tr("Cu&t"), selected && writable},
                  {57634, tr("&Copy"), selected},
                  {57637, tr("&Paste"), writable && !QApplication::clipboard()->text().isEmpty()}};
  for (const auto& command : commands) {
    QAction* action = menu->addAction(command.text);
    action->setObjectName(QStringLiteral("command_%1").arg(command.id));
    action->setEnabled(command.enabled);
    if (field == nullptr) continue;
    // The field is the connection's context object, so the command falls silent if the field is
    // destroyed while the menu is open.
    connect(action, &QAction::triggered, field, [field, id = command.id] {
      if (id == 57635) field->cut();
      else if (id == 57634) field->copy();
      else field->paste();
    });
  }
  return menu;
}

void EditorTab::contextMenuEvent(QContextMenuEvent* event) {
  // A menu already open keeps the click.
  if (QApplication::activePopupWidget() != nullptr) return;
  // exec blocks until the menu closes, so the menu outlives the command chosen from it.
  std::unique_ptr<QMenu> menu(MakeEditMenu(nullptr));
  menu->exec(event->globalPos());
}
