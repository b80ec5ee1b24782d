/*
 * Builds shared dialog pieces out of Qt widgets: a button row, a head with its form, and a
 * drop-down row. BeginIndicatorInputs has to come first for an input dialog, since it installs the
 * layout that the input rows and then the button row go into.
 */
#include "editor/windows/tabs/DialogParts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/HelpButton.h"
#include "ui/WideText.h"

QDialogButtonBox* OkCancelHelp(QDialog* dialog, std::wstring topic, const QString& helpTip) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  // The help button sits in the box under HelpRole, so a click on it triggers neither accepted nor
  // rejected and the dialog stays open.
  buttons->addButton(ui::MakeHelpButton(buttons, helpTip, std::move(topic)), QDialogButtonBox::HelpRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QFormLayout* BeginIndicatorInputs(QDialog* dialog, const QString& name, const std::wstring& indicatorName,
                                  const QFont& font) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(QObject::tr("Indicator: Select Inputs..."));
  dialog->setFont(font);
  auto* layout = new QVBoxLayout(dialog);
  auto* title = new QLabel(ui::Q(indicatorName), dialog);
  title->setObjectName(QStringLiteral("indicatorName"));
  layout->addWidget(title);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  return form;
}

void AddInputChoice(QDialog* dialog, QFormLayout* form, const QString& label, const QStringList& items, int current,
                    std::function<void(int)> choose) {
  auto* input = new QComboBox(dialog);
  input->setObjectName(QStringLiteral("input"));
  // Items and current index go in before the connect below, so filling the box does not call
  // `choose`; later changes do, with the zero-based index.
  input->addItems(items);
  input->setCurrentIndex(current);
  QObject::connect(input, &QComboBox::currentIndexChanged, dialog, std::move(choose));
  form->addRow(label, input);
}
