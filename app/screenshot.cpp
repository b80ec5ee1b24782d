// Renders Varkel's windows to PNG files:
//   varkel_screenshot OUTPUT.png                  the main window as a first start shows it
//   varkel_screenshot --all FOLDER PRICES.txt     every window, at the size it opens at,
//                                                 on a project built from PRICES.txt
// Settings go to a private temporary folder, so the user's own are not touched.
// With --all, the texts a window cuts short are listed on the standard error.

#include <QApplication>
#include <QTemporaryDir>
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
#include "ui/tour/TourPictures.h"

namespace {

// Every window in turn, on a project built from the prices.
int RenderAll(VarkelApp& app, const QString& folder, const std::filesystem::path& prices, const QString& scratch) {
  if (!OpenBuiltSampleProject(*app.Frame(), scratch.toStdWString(), prices)) {
    std::fprintf(stderr, "could not build a project on %s\n", prices.string().c_str());
    return 1;
  }
  bool failed = false;
  TourMainProgram(*app.Frame(), ui::SaveEachWindow(folder, failed));
  return failed ? 1 : 0;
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
    status = ui::SaveOnceSettled(*app.Frame(), QString::fromLocal8Bit(argv[1]));
  }
  app.ExitInstance();
  platform::SetMessageBoxHandler(nullptr);
  platform::SetUserFoldersOverride(L"", L"");
  platform::SettingsStore::SetLocationOverride({});
  return status;
}
