#pragma once
// Column widths that show what a table holds: a column is as wide as its
// designed width, or wider when its heading (with room for a sort mark) or a
// cell of its first rows, cell widgets included, needs more.

class QTableView;

namespace ui {

// The width column `column` needs for its heading and the cells of rows `first` up to `end` (not included).
int ColumnRoom(const QTableView& table, int column, int end, int first = 0);

// The width that shows every column whole: the columns, the frame and a vertical scroll bar.
int AllColumnsWidth(const QTableView& table);

// Pixels at 96 dots per inch on the table's screen.
int Scaled(const QTableView& table, int pixels);

}  // namespace ui
