/*
 * Handles right clicks itself so that selection and list number are settled before the context
 * menu opens.
 */
#include "ui/ListBox.h"

#include <QMouseEvent>

namespace ui {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    if (target_ != nullptr) *target_ = listNumber_;
    QListWidget::mousePressEvent(event);
    return;
  }
  if (QListWidgetItem* item = itemAt(event->position().toPoint()); item != nullptr && count() > 0) {
    // Clicking inside a multiple selection keeps it whole.
    if (!item->isSelected()) clearSelection();
    item->setSelected(true);
    // NoUpdate moves the current item without disturbing the selection just made.
    setCurrentItem(item, QItemSelectionModel::NoUpdate);
  }
  if (target_ != nullptr) *target_ = listNumber_;
  event->accept();  // the context-menu event follows and reaches the owner
}

}  // namespace ui
