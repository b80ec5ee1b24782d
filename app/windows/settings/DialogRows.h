#pragma once
// Parts the modal metric dialogs share: buttons named by their control id, as
// tests find them, and the Help (an icon with its tip), OK and Cancel row.

#include <QString>
#include <string>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

QPushButton* IdButton(QWidget* parent, int id, const QString& text, const QString& tip = {});
// OK runs the dialog's accept(), Cancel its reject().
QHBoxLayout* HelpOkCancelRow(QDialog* dialog, int helpId, const QString& tip, const std::wstring& topic);
