#pragma once
// Finds the texts a window cannot show whole at its present size: labels,
// buttons, check boxes, edit boxes and drop-downs narrower than their text,
// column headings and cells narrower than theirs, tab captions that are cut
// short, and in a dialog a table whose columns do not all fit its width. Each
// finding names the widget (its object name, or its class) and the text.

#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

// Everything visible under `root` (a window, or a pane inside one), `root`
// included, leaving out what belongs to other windows.
QStringList ClippedTexts(const QWidget& root);

}  // namespace ui
