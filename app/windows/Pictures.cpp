/*
 * Renders an SVG resource into a transparent pixmap that has the device pixels of one widget's
 * screen.
 */
#include "app/windows/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>
#include <cmath>

QPixmap OwnPicture(const QString& name, int width, int height, const QWidget& shownOn) {
  QSvgRenderer picture(QStringLiteral(":/pictures/%1.svg").arg(name));
  if (!picture.isValid()) return {};
  const double dpi = shownOn.logicalDpiX() / 96.0, ratio = shownOn.devicePixelRatioF();
  const QSize size(static_cast<int>(std::lround(width * dpi)), static_cast<int>(std::lround(height * dpi)));
  // At 96 dpi and a ratio of 1.5, a 100 by 40 picture gets 150 by 60 device pixels, while painting
  // still uses 100 by 40 units.
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  picture.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return pixmap;
}
