#pragma once
// Opening sizes of windows that show wide contents.

class QWidget;

namespace ui {

// Gives a window the size its layout asks for, up to the free area of its
// screen, where a first show would stop at two thirds of the screen.
void SizeToContent(QWidget& window);

}  // namespace ui
