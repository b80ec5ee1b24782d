#pragma once
// The dialog exchange of an integer edit box: the text must be a whole number
// within a range. A failing box brings the framework's prompt ("Enter an
// integer." or "Enter an integer between 0 and 2147483647."), takes the focus and
// the value stays as it was.

#include <QString>
#include <climits>

class QLineEdit;

namespace ui {

// The prompt for the text, empty when it passes; `value` is set only then.
QString CheckIntegerText(const QString& text, int min, int max, int& value);

// Reads the box into `value`; false (after the prompt) when it does not pass.
bool ExchangeInteger(QLineEdit* edit, int& value, int min = INT_MIN, int max = INT_MAX);

}  // namespace ui
