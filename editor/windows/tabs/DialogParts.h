#pragma once
// What the editor's small dialogs share: OK, Cancel and the Help image below
// their controls, and the head of the two indicator-input dialogs (the
// Conditions tab's operand inputs and the order pages' price inputs).

#include <QString>
#include <QStringList>
#include <string>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QFont;
class QFormLayout;

// Accept and reject close the dialog; Help opens `topic`.
QDialogButtonBox* OkCancelHelp(QDialog* dialog, std::wstring topic, const QString& helpTip);

// Names the dialog, titles it "Indicator: Select Inputs...", draws it in `font`,
// shows the indicator's name on top and returns the form below it for the
// inputs; the dialog's layout takes the buttons after the form.
QFormLayout* BeginIndicatorInputs(QDialog* dialog, const QString& name, const std::wstring& indicatorName,
                                  const QFont& font);

// The "input" drop-down of an indicator-input dialog, as a row of `form`: the
// chosen item goes to `choose`.
void AddInputChoice(QDialog* dialog, QFormLayout* form, const QString& label, const QStringList& items, int current,
                    std::function<void(int)> choose);
