// Renders Varkel's windows to PNG files:
//   varkel_screenshot OUTPUT.png                  the main window as a first start shows it
//   varkel_screenshot --all FOLDER PRICES.txt     every window, at the size it opens at,
//                                                 on a project built from PRICES.txt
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
#include <filesystem>

#include "app/shell/DialogFont.h"
#include "app/tour/MainProgramTour.h"
#include "app/windows/MainFrame.h"
#include "app/windows/VarkelApp.h"
#include "files/CVarkelDoc.h"
#include "files/StartUp.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "ui/tour/ClippedTexts.h"

namespace {

bool Save(QWidget& window, const QString& path) {
  const QPixmap picture = window.grab();
  return !picture.isNull() && picture.save(path, "PNG");
}

// Every window in turn, numbered in the order of the tour.
int RenderAll(VarkelApp& app, const QString& folder, const std::filesystem::path& prices, const QString& scratch) {
  QDir().mkpath(folder);
  if (!OpenBuiltSampleProject(*app.Frame(), scratch.toStdWString(), prices)) {
    std::fprintf(stderr, "could not build a project on %s\n", prices.string().c_str());
    return 1;
  }
  int status = 0, number = 0;
  TourMainProgram(*app.Frame(), [&](const QString& name, QWidget& window) {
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
  const bool all = argc == 4 && std::string(argv[1]) == "--all";
  if (argc != 2 && !all) {
    std::fprintf(stderr, "usage: varkel_screenshot OUTPUT.png\n       varkel_screenshot --all FOLDER PRICES.txt\n");
    return 2;
  }
  StartUp();
  QApplication qt(argc, argv);
  QTemporaryDir settingsFolder;
  if (!settingsFolder.isValid()) return 1;
  platform::SettingsStore::SetLocationOverride(settingsFolder.path().toStdWString());

  if (all) {
    // Folders of its own and no questions: the same pictures on every machine.
    platform::SetUserFoldersOverride(settingsFolder.path().toStdWString(), settingsFolder.path().toStdWString());
    platform::SetMessageBoxHandler([](std::wstring_view, std::wstring_view, int) { return platform::kIdNo; });
  }
  VarkelApp app;
  if (!app.InitInstance()) return 1;
  app.Frame()->resize(1440, 900);

  int status = 0;
  if (all) {
    platform::SetMessageBoxHandler([](std::wstring_view, std::wstring_view, int) { return platform::kIdNo; });
    ProgramDialogFonts().SetFont(L"DejaVu Sans", 9);
    ui::UseTourFont();
    status = RenderAll(app, QString::fromLocal8Bit(argv[2]), std::filesystem::path(argv[3]), settingsFolder.path());
    if (app.Frame()->Project() != nullptr) app.Frame()->Project()->modified = false;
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
  platform::SetUserFoldersOverride(L"", L"");
  platform::SettingsStore::SetLocationOverride({});
  return status;
}
