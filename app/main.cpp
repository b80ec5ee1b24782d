// Varkel, the main program.

#include <QApplication>

#include "app/windows/VarkelApp.h"
#include "files/StartUp.h"
#include "ui/QtPrompts.h"

int main(int argc, char** argv) {
  StartUp();
  QApplication qt(argc, argv);
  // Start-up asks its questions (the symbol library) before the main window exists.
  ui::InstallQtPrompts(nullptr);
  VarkelApp app;
  if (!app.InitInstance(QApplication::arguments().mid(1))) return 0;
  const int status = QApplication::exec();
  app.ExitInstance();
  return status;
}
