/*
 * Swaps a dialog's font for the face the program's font manager answers, keeping the designed size
 * whenever the answer carries no positive point size.
 */
#include "app/windows/DialogFonts.h"

#include <QFont>
#include <QWidget>

#include "app/shell/DialogFont.h"

void PrepareDialog(QWidget* dialog) {
  const QFont designed = dialog->font();
  const DialogFontSpec spec =
      ProgramDialogFonts().FontFor({designed.family().toStdWString(), designed.pointSize() > 0 ? designed.pointSize() : 0});
  QFont font = designed;
  font.setFamily(QString::fromStdWString(spec.face));
  if (spec.pointSize > 0) font.setPointSize(spec.pointSize);
  dialog->setFont(font);
}
