// Renders the editor's main window, as it opens on a first start with a new
// strategy, to a PNG file and closes it:
//   quenloreditor_screenshot OUTPUT.png
// Settings go to a private temporary folder, so the user's own are not touched.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "editor/windows/EditorApp.h"
#include "editor/windows/EditorFrame.h"
#include "files/StartUp.h"
#include "platform/SettingsStore.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenloreditor_screenshot OUTPUT.png\n");
    return 2;
  }
  StartUp();
  QApplication qt(argc, argv);
  QTemporaryDir settingsFolder;
  if (!settingsFolder.isValid()) return 1;
  platform::SettingsStore::SetLocationOverride(settingsFolder.path().toStdWString());

  EditorApp app;
  if (!app.InitInstance({})) return 1;
  app.Frame()->resize(1440, 900);

  int status = 0;
  const QString output = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(QFileInfo(output).absolutePath());
  QTimer::singleShot(800, [&] {
    const QPixmap picture = app.Frame()->grab();
    if (picture.isNull() || !picture.save(output, "PNG")) {
      std::fprintf(stderr, "could not write %s\n", argv[1]);
      status = 1;
    }
    app.Frame()->close();
    QApplication::quit();
  });
  QApplication::exec();
  app.ExitInstance();
  platform::SettingsStore::SetLocationOverride({});
  return status;
}
