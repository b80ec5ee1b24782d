#pragma once
// Every dialog of the program is built with the interface font: PrepareDialog
// hands the dialog's designed font to the program's dialog-font manager and uses
// the font it answers.

class QWidget;

void PrepareDialog(QWidget* dialog);
