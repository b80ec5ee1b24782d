#pragma once
// The program's own pictures, drawn as SVG files among its resources
// (app/pictures/): the neural-network indicator's diagram and the Welcome
// window's banner and strip.

#include <QPixmap>
#include <QString>

class QWidget;

// The picture ":/pictures/<name>.svg" at `width` by `height` pixels of 96 dots
// per inch, scaled for the widget's screen; null when there is no such picture.
QPixmap OwnPicture(const QString& name, int width, int height, const QWidget& shownOn);
