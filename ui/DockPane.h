#pragma once
// A docking pane of a main window: its command id names it ("pane_<id>"), and it
// floats, moves and closes as the user likes.

#include <QDockWidget>
#include <QString>

namespace ui {

QDockWidget* MakeDockPane(int id, const QString& caption, QWidget* content, QWidget* parent);

// The pane of a command id among a window's children, or null.
QDockWidget* FindDockPane(const QWidget* window, int id);

}  // namespace ui
