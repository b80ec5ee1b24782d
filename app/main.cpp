// Varkel, the main program.

#include <QApplication>

#include "app/windows/VarkelApp.h"
#include "files/StartUp.h"

int main(int argc, char** argv) {
  StartUp();
  QApplication qt(argc, argv);
  VarkelApp app;
  if (!app.InitInstance()) return 0;
  const int status = QApplication::exec();
  app.ExitInstance();
  return status;
}
