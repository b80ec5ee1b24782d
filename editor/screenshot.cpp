// Renders the editor's windows to PNG files:
//   quenloreditor_screenshot OUTPUT.png        the main window as it opens with a new strategy
//   quenloreditor_screenshot --all FOLDER      every window, at the size it opens at
// Settings go to a private temporary folder, so the user's own are not touched.
// With --all, the texts a window cuts short are listed on the standard error.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>

#include "editor/tour/EditorTour.h"
#include "editor/windows/EditorApp.h"
#include "editor/windows/EditorFrame.h"
#include "files/StartUp.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "ui/tour/ClippedTexts.h"

namespace {

bool Save(QWidget& window, const QString& path) {
  const QPixmap picture = window.grab();
  return !picture.isNull() && picture.save(path, "PNG");
}

// Every window in turn, numbered in the order of the tour.
int RenderAll(EditorFrame& frame, const QString& folder) {
  QDir().mkpath(folder);
  int status = 0, number = 0;
  TourEditor(frame, [&](const QString& name, QWidget& window) {
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    const QString path = QStringLiteral("%1/%2-%3.png").arg(folder).arg(++number, 2, 10, QLatin1Char('0')).arg(file);
    if (!Save(window, path)) {
      std::fprintf(stderr, "could not write %s\n", qPrintable(path));
      status = 1;
    }
    for (const QString& clipped : ui::ClippedTexts(window))
      std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(clipped));
  });
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const bool all = argc == 3 && std::string(argv[1]) == "--all";
  if (argc != 2 && !all) {
    std::fprintf(stderr, "usage: quenloreditor_screenshot OUTPUT.png\n       quenloreditor_screenshot --all FOLDER\n");
    return 2;
  }
  StartUp();
  QApplication qt(argc, argv);
  QTemporaryDir settingsFolder;
  if (!settingsFolder.isValid()) return 1;
  platform::SettingsStore::SetLocationOverride(settingsFolder.path().toStdWString());
  if (all) ui::UseTourFont();

  EditorApp app;
  if (!app.InitInstance({})) return 1;
  app.Frame()->resize(1440, 900);

  int status = 0;
  if (all) {
    // No questions: the tour's choices are left unsaved.
    platform::SetMessageBoxHandler([](std::wstring_view, std::wstring_view, int) { return platform::kIdNo; });
    status = RenderAll(*app.Frame(), QString::fromLocal8Bit(argv[2]));
  } else {
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(output).absolutePath());
    QTimer::singleShot(800, [&] {
      if (!Save(*app.Frame(), output)) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        status = 1;
      }
      app.Frame()->close();
      QApplication::quit();
    });
    QApplication::exec();
  }
  app.ExitInstance();
  platform::SetMessageBoxHandler(nullptr);
  platform::SettingsStore::SetLocationOverride({});
  return status;
}
