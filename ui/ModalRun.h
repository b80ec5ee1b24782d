#pragma once
// Runs a modal dialog through one replaceable hook, so that the tests of a window
// can answer the dialogs it opens (fill them in, press OK or Cancel) without an
// event loop waiting for a user.

#include <QDialog>
#include <functional>

namespace ui {

// Answers a dialog in place of the user; returns QDialog::Accepted or Rejected.
using ModalHandler = std::function<int(QDialog& dialog)>;
// An empty handler restores the dialog's own exec().
void SetModalHandler(ModalHandler handler);
// The dialog's result: through the handler when one is set, else exec().
int RunModal(QDialog& dialog);

}  // namespace ui
