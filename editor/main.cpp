// QuenlorEditor, the strategy editor program:
//   QuenlorEditor [STRATEGY.gpcode]

#include <QApplication>

#include "editor/windows/EditorApp.h"
#include "files/StartUp.h"

// StartUp runs before Qt is set up, and InitInstance gets the arguments without the program's
// name. ExitInstance runs only after a successful InitInstance.
int main(int argc, char** argv) {
  StartUp();
  QApplication qt(argc, argv);
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  EditorApp app;
  if (!app.InitInstance(arguments)) return 1;
  const int status = QApplication::exec();
  app.ExitInstance();
  return status;
}
