/*
 * Renders windows to PNG files, either one window under an event loop started here or each window
 * a tour hands over. Both routes create the target folder first and save through
 * SaveWindowPicture. A failed write is reported on standard error and does not stop the run.
 */
#include "ui/tour/TourPictures.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "ui/tour/ClippedTexts.h"

namespace ui {

bool SaveWindowPicture(QWidget& window, const QString& path) {
  const QPixmap picture = window.grab();
  return !picture.isNull() && picture.save(path, "PNG");
}

int SaveOnceSettled(QWidget& window, const QString& path) {
  int status = 0;
  QDir().mkpath(QFileInfo(path).absolutePath());
  // The timer needs the event loop that exec() below runs, and that call keeps the locals captured
  // by reference alive meanwhile.
  QTimer::singleShot(800, &window, [&] {
    if (!SaveWindowPicture(window, path)) {
      std::fprintf(stderr, "could not write %s\n", qPrintable(path));
      status = 1;
    }
    window.close();
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}

TourVisit SaveEachWindow(const QString& folder, bool& failed) {
  QDir().mkpath(folder);
  // Copies of the returned std::function share this count. The caller's `failed` must outlive them
  // all.
  auto number = std::make_shared<int>(0);
  return [folder, &failed, number](const QString& name, QWidget& window) {
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    // A third visit named "Open file..." ends in 03-Open-file-.png.
    const QString path = QStringLiteral("%1/%2-%3.png").arg(folder).arg(++*number, 2, 10, QLatin1Char('0')).arg(file);
    if (!SaveWindowPicture(window, path)) {
      std::fprintf(stderr, "could not write %s\n", qPrintable(path));
      failed = true;
    }
    for (const QString& clipped : ClippedTexts(window))
      std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(clipped));
  };
}

}  // namespace ui
