/*
 * Sends dialogs through a process-wide handler when one is set.
 */
#include "ui/ModalRun.h"

namespace ui {

namespace {
ModalHandler& Handler() {
  static ModalHandler handler;
  return handler;
}
}  // namespace

void SetModalHandler(ModalHandler handler) { Handler() = std::move(handler); }

int RunModal(QDialog& dialog) {
  if (Handler()) {
    const int result = Handler()(dialog);
    // Keeps dialog.result() equal to the returned answer, as after exec().
    dialog.setResult(result);
    return result;
  }
  return dialog.exec();
}

}  // namespace ui
