/*
 * Fills a read-only grid once from the model, one grid row per model row, and on acceptance turns
 * the selected rows back into symbol numbers for the model. The numbers travel as the text of
 * column 0, so that column is both what the user sees and the key that accept() reads. The caller
 * looks at Model() after the dialog has closed.
 */
#include "app/windows/library/AddSymbolsDlg.h"

#include <QHBoxLayout>
#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/FittedTable.h"
#include "ui/HelpButton.h"
#include "ui/WideText.h"
#include "ui/WindowSize.h"

using ui::Q;

namespace {

QString DateCell(const platform::DateTime& date) {
  // A date that is not valid gives an empty cell, so QDate never receives its parts.
  if (date.GetStatus() != platform::DateTime::Valid) return {};
  return QLocale().toString(QDate(date.GetYear(), date.GetMonth(), date.GetDay()), QLocale::ShortFormat);
}

}  // namespace

AddSymbolsDlg::AddSymbolsDlg(const SymbolLib& library, const GPMarkets& markets, QWidget* parent)
    : QDialog(parent), model_(library, markets) {
  setObjectName(QStringLiteral("dialog_412"));
  setWindowTitle(QStringLiteral("Select Symbols. Drag or use Ctrl-Click/Shift-Click for Multiple Selections."));
  grid_ = new ui::FittedTable(this);
  grid_->setRowCount(model_.RowCount());
  grid_->setColumnCount(AddSymbolsModel::kColumns);
  grid_->setObjectName(QStringLiteral("grid_1297"));
  grid_->verticalHeader()->hide();
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList headers;
  for (const std::wstring& h : AddSymbolsModel::Headers()) headers << Q(h);
  grid_->setHorizontalHeaderLabels(headers);
  // Columns 0 to 2 take the model's text as it is; the two dates are formatted here because their
  // form follows the user's locale.
  for (int r = 0; r < model_.RowCount(); ++r) {
    for (int c = 0; c < 3; ++c) grid_->setItem(r, c, new QTableWidgetItem(Q(model_.CellText(r, c))));
    grid_->setItem(r, 3, new QTableWidgetItem(DateCell(model_.FirstDate(r))));
    grid_->setItem(r, 4, new QTableWidgetItem(DateCell(model_.LastDate(r))));
  }
  QList<int> widths;
  for (int width : AddSymbolsModel::Widths()) widths << width;
  grid_->FitColumns(widths);
  // The grid's cells cannot be edited, so a double click is free to mean acceptance; it takes the
  // same path as the button.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

  auto* help = ui::MakeHelpButton(this, QStringLiteral("Open Symbol Properties help topic"), L"Settings_price.htm");
  help->setObjectName(QStringLiteral("button_1299"));
  auto* ok = new QPushButton(QStringLiteral("Add to Market Symbols"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  ok->setToolTip(QStringLiteral("Add selected symbols to Market Symbols table and close window"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  cancel->setToolTip(QStringLiteral("Close window without adding symbols"));
  connect(ok, &QPushButton::clicked, this, &AddSymbolsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  ui::SizeToContent(*this);
}

// The model gets the numbers before the base class closes the dialog, so they are in place when
// the caller's modal call returns. With no row selected the model receives an empty list and the
// dialog still closes as accepted.
void AddSymbolsDlg::accept() {
  std::vector<int> numbers;
  // Gives one index per selected row, in the selection's order, which need not be the grid's order
  // from top to bottom.
  for (const QModelIndex& row : grid_->selectionModel()->selectedRows(0))
    numbers.push_back(grid_->item(row.row(), 0)->text().toInt());
  model_.Accept(numbers);
  QDialog::accept();
}
