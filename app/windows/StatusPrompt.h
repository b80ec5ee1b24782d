#pragma once
// The prompt of the command under the pointer, in a menu or on the ribbon, shown
// in the status bar's information area and cleared 4000 ms later (timer 4).

#include <QObject>

class QLabel;
class QMainWindow;
class QTimer;

namespace ui {
class RibbonBar;
}

class StatusPrompt : public QObject {
  Q_OBJECT

 public:
  // Watches the window for the status tips of its menus and ribbon and shows
  // them in `area`. The ribbon's elements get their commands' prompts as tips.
  StatusPrompt(QMainWindow* window, QLabel* area, ui::RibbonBar* ribbon);

  QTimer* ClearTimer() const { return clear_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* area_;
  QTimer* clear_;
};
