/*
 * Parses and range-checks the text first and stores the number only on success, so a refused entry
 * leaves the caller's value alone.
 */
#include "ui/IntegerField.h"

#include <QCoreApplication>
#include <QLineEdit>

#include "platform/UserPrompts.h"

namespace ui {

QString CheckIntegerText(const QString& text, int min, int max, int& value) {
  bool ok = false;
  // Parsed wider than int, so 3000000000 gets the range prompt rather than the one for text that
  // is no integer.
  const qlonglong number = text.trimmed().toLongLong(&ok);
  if (!ok) return QStringLiteral("Enter an integer.");
  if (number < min || number > max) return QStringLiteral("Enter an integer between %1 and %2.").arg(min).arg(max);
  value = static_cast<int>(number);
  return {};
}

bool ExchangeInteger(QLineEdit* edit, int& value, int min, int max) {
  const QString prompt = CheckIntegerText(edit->text(), min, max, value);
  if (prompt.isEmpty()) return true;
  platform::ShowMessageBox(QCoreApplication::applicationName().toStdWString(), prompt.toStdWString(), platform::kMbOk,
                           platform::kMbIconExclamation);
  edit->setFocus();
  return false;
}

}  // namespace ui
