// Renders the editor's windows to PNG files:
//   quenloreditor_screenshot OUTPUT.png        the main window as it opens with a new strategy
//   quenloreditor_screenshot --all FOLDER      every window, at the size it opens at
// Settings go to a private temporary folder, so the user's own are not touched.
// With --all, the texts a window cuts short are listed on the standard error.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "editor/tour/EditorTour.h"
#include "editor/windows/EditorApp.h"
#include "editor/windows/EditorFrame.h"
#include "files/StartUp.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "ui/tour/TourPictures.h"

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
    bool failed = false;
    TourEditor(*app.Frame(), ui::SaveEachWindow(QString::fromLocal8Bit(argv[2]), failed));
    status = failed ? 1 : 0;
  } else {
    status = ui::SaveOnceSettled(*app.Frame(), QString::fromLocal8Bit(argv[1]));
  }
  app.ExitInstance();
  platform::SetMessageBoxHandler(nullptr);
  platform::SettingsStore::SetLocationOverride({});
  return status;
}
