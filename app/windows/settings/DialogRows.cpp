/*
 * Builds buttons with predictable object names and a ready-wired bottom row for dialogs. The
 * widgets belong to the parent passed in, but the returned row has no parent yet, so the caller
 * must add it to a layout.
 */
#include "app/windows/settings/DialogRows.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "ui/HelpButton.h"

QPushButton* IdButton(QWidget* parent, int id, const QString& text, const QString& tip) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("button_%1").arg(id));
  if (!tip.isEmpty()) button->setToolTip(tip);
  // Push buttons inside a QDialog are auto-default otherwise, and Enter could press this one
  // instead of OK.
  button->setAutoDefault(false);
  return button;
}

QHBoxLayout* HelpOkCancelRow(QDialog* dialog, int helpId, const QString& tip, const std::wstring& topic) {
  auto* row = new QHBoxLayout;
  auto* help = ui::MakeHelpButton(dialog, tip, topic);
  help->setObjectName(QStringLiteral("button_%1").arg(helpId));
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("button_ok"));
  // Enter presses OK unless an auto-default button has the focus.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  cancel->setAutoDefault(false);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(help);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
