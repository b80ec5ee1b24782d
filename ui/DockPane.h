#pragma once
// A docking pane of a main window: its command id names it ("pane_<id>"), and it
// floats, moves and closes as the user likes.

#include <QDockWidget>
#include <QString>

class QMainWindow;

namespace ui {

QDockWidget* MakeDockPane(int id, const QString& caption, QWidget* content, QWidget* parent);

// The pane of a command id among a window's children, or null.
QDockWidget* FindDockPane(const QWidget* window, int id);

// The tabs of the window's tabbed panes show their captions whole: a tab group
// is as wide as its captions need, never cutting one short.
void KeepPaneCaptionsWhole(QMainWindow* window);

}  // namespace ui
