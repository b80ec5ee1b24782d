/*
 * Shows a list of column labels and remembers the row the user settles on. Apply and a double
 * click share one path that stores the row and then accepts; Cancel leaves the stored selection
 * untouched.
 */
#include "app/windows/DataLabels.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/windows/DialogFonts.h"

DataLabels::DataLabels(const QStringList& labels, const QPoint& topLeft, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("dialog_323"));
  setWindowTitle(QStringLiteral("Select column label"));
  PrepareDialog(this);
  list_->setObjectName(QStringLiteral("list_1089"));
  list_->addItems(labels);
  // Preselecting the first row lets Apply work at once. An empty list has no current row, so Apply
  // would store -1.
  if (list_->count() > 0) list_->setCurrentRow(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  auto* apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
  apply->setObjectName(QStringLiteral("button_1"));
  auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("button_2"));
  layout->addWidget(buttons);
  // The row is stored before accept, so it is ready when the dialog reports its result.
  auto take = [this] {
    selected_ = list_->currentRow();
    accept();
  };
  connect(apply, &QPushButton::clicked, this, take);
  connect(list_, &QListWidget::itemDoubleClicked, this, take);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  move(topLeft);
}
