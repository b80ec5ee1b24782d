/*
 * Sizes a window to its layout's wishes, within the limits of its screen.
 */
#include "ui/WindowSize.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace ui {

void SizeToContent(QWidget& window) {
  // Activating the layout first brings the size hint up to date with recently added contents.
  if (QLayout* layout = window.layout()) layout->activate();
  QSize size = window.sizeHint().expandedTo(window.minimumSizeHint());
  if (const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));  // room for the window's frame
  window.resize(size);
}

}  // namespace ui
