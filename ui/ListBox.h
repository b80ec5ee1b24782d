#pragma once
// A list for dialogs that hold several lists side by side with one context menu:
// a right click selects the item under the pointer first (keeping a selection
// that already holds it), and every click records in the owner's target which
// list was used last, so that the menu's commands act on that list.

#include <QListWidget>

namespace ui {

class ListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit ListBox(QWidget* parent = nullptr);

  void setListNumber(int number) { listNumber_ = number; }
  int listNumber() const { return listNumber_; }
  // Where a click writes the list number; null: nowhere.
  void setLastUsedTarget(int* target) { target_ = target; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int listNumber_ = 0;
  int* target_ = nullptr;
};

}  // namespace ui
