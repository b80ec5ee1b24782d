#pragma once
// The screenshot programs' side of a window tour: each window visited is saved
// as a PNG file, and the texts it cuts short are listed on the standard error.

#include <QString>

#include "ui/tour/WindowTour.h"

class QWidget;

namespace ui {

// Renders a window as it stands to a PNG file; false when that fails.
bool SaveWindowPicture(QWidget& window, const QString& path);

// Runs the event loop until the shown window has settled (800 ms), saves it to
// a PNG file and closes it; 0, or 1 when the picture cannot be written.
int SaveOnceSettled(QWidget& window, const QString& path);

// A visitor that saves each window as FOLDER/NN-name.png, numbered in the order
// of the visits, and sets `failed` when a picture cannot be written.
TourVisit SaveEachWindow(const QString& folder, bool& failed);

}  // namespace ui
