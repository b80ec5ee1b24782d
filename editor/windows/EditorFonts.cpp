/*
 * Makes Helvetica fonts either by a pixel height scaled to the primary screen's vertical
 * resolution, or by a point size, which Qt scales itself.
 */
#include "editor/windows/EditorFonts.h"

#include <QGuiApplication>
#include <QScreen>

QFont WindowFont(int height, QFont::Weight weight) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
  QFont font(QStringLiteral("Helvetica"));
  // A height of 12 gives 18 pixels at 144 dots per inch, and stays 12 at 96.
  font.setPixelSize(qRound(height * dpi / 96.0));
  font.setWeight(weight);
  return font;
}

QFont HelveticaPoints(int points, QFont::Weight weight) {
  QFont font(QStringLiteral("Helvetica"));
  font.setPointSize(points);
  font.setWeight(weight);
  return font;
}
