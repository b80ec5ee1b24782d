/*
 * Implements three dialogs that pass edits on while the user types instead of collecting them on
 * OK. The operand dialog writes into the caller's OperandInputs, the constant dialog keeps the
 * last number read for its caller, and the markets dialog sends cell edits to a MarketsTable and
 * redraws its grid from that table. Values are put into the controls before their signals are
 * connected, or with signals blocked, so that showing a value does not store it back.
 */
#include "editor/windows/tabs/OperandDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <climits>
#include <functional>

#include "editor/markets/MarketsTable.h"
#include "editor/windows/EditorFonts.h"
#include "editor/windows/tabs/DialogParts.h"
#include "ui/FittedTable.h"
#include "ui/WideText.h"
#include "ui/WindowSize.h"

namespace {

using ui::Q;

// A spin box whose typed value goes through `store`, which answers the value
// kept; the box shows that value again when it was clamped.
QSpinBox* StoringSpin(QWidget* parent, const char* name, int value, std::function<int(int)> store) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QLatin1String(name));
  // The full int range leaves the clamping to `store`. It must be set before the value, because a
  // new spin box stops at 99 and would cut a larger one.
  spin->setRange(INT_MIN, INT_MAX);
  spin->setValue(value);
  QObject::connect(spin, &QSpinBox::valueChanged, parent, [spin, store = std::move(store)](int typed) {
    const int kept = store(typed);
    // setValue emits valueChanged again, so `store` runs a second time with the value it kept. If
    // 0 is typed and `store` keeps 1, the box goes to 1, the second call gets 1 and answers 1, and
    // the chain ends. A `store` must therefore answer its own kept value unchanged.
    if (spin->value() != kept) spin->setValue(kept);
  });
  return spin;
}

}  // namespace

// `inputs` is held by reference and must outlive the dialog. Edits reach it at once, and Cancel
// merely rejects without putting old values back, so the caller has to go by the dialog's result.
// An empty label or a false show flag in `inputs` leaves the matching row out.
OperandInputsDialog::OperandInputsDialog(OperandInputs& inputs, QWidget* parent) : QDialog(parent), inputs_(inputs) {
  QFormLayout* form =
      BeginIndicatorInputs(this, QStringLiteral("CondIndInputsDlg"), inputs.title, WindowFont(12, QFont::Medium));
  if (inputs.showInput) {
    QStringList names;
    for (const auto& entry : inputs.entries) names << Q(entry.name);
    AddInputChoice(this, form, Q(inputs.inputLabel), names, inputs.selected,
                   [this](int index) { inputs_.ChooseInput(index); });
  }
  if (!inputs.length1Label.empty()) {
    // The field is read back after the setter, since the setter may keep another value than the
    // typed one; the spin box then shows what was kept.
    form->addRow(Q(inputs.length1Label), StoringSpin(this, "length1", inputs.length1, [this](int typed) {
                   inputs_.SetLength1(typed);
                   return inputs_.length1;
                 }));
  }
  if (!inputs.length2Label.empty()) {
    form->addRow(Q(inputs.length2Label), StoringSpin(this, "length2", inputs.length2, [this](int typed) {
                   inputs_.SetLength2(typed);
                   return inputs_.length2;
                 }));
  }
  if (!inputs.valueLabel.empty()) {
    auto* value = new QLineEdit(Q(inputs.ValueText()), this);
    value->setObjectName(QStringLiteral("value"));
    connect(value, &QLineEdit::textChanged, this,
            [this](const QString& text) { inputs_.SetValueText(text.toStdWString()); });
    form->addRow(Q(inputs.valueLabel), value);
  }
  if (inputs.showShift) {
    form->addRow(new QLabel(tr("Optional:"), this));
    form->addRow(tr("Indicator Shift:"), StoringSpin(this, "shift", inputs.shift, [this](int typed) {
                   inputs_.SetShift(typed);
                   return inputs_.shift;
                 }));
  }
  auto* series = new QComboBox(this);
  series->setObjectName(QStringLiteral("dataSeries"));
  for (const std::wstring& name : DataSeriesNames()) series->addItem(Q(name));
  series->setCurrentIndex(inputs.dataSeries);
  connect(series, &QComboBox::currentIndexChanged, this, [this](int index) { inputs_.SetDataSeries(index); });
  form->addRow(tr("Data Series:"), series);
  // layout() is the vertical layout made by BeginIndicatorInputs; adding the buttons last puts
  // them below the form.
  layout()->addWidget(OkCancelHelp(this, L"Conditions_Specifying.htm", tr("Open help topic for indicator input selections")));
}

ConstantValueDialog::ConstantValueDialog(double value, QWidget* parent) : QDialog(parent), value_(value) {
  setObjectName(QStringLiteral("ConstantValueDlg"));
  setWindowTitle(tr("Constant Value"));
  setFont(WindowFont(12, QFont::Medium));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Enter the value for the constant:"), this));
  auto* edit = new QLineEdit(Q(ConstantValueText(value)), this);
  edit->setObjectName(QStringLiteral("value"));
  // Connected after the initial text is set, so an untouched dialog returns the exact double it
  // was given and not one read back from its text. After an edit, value() is the number read from
  // the latest text.
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { value_ = ReadNumberText(text.toStdWString()); });
  layout->addWidget(edit);
  layout->addWidget(OkCancelHelp(this, L"Conditions_Specifying.htm", tr("Open help topic for constant value selection")));
}

MarketsDialog::MarketsDialog(GPMarkets& markets, QWidget* parent)
    : QDialog(parent), table_(std::make_unique<MarketsTable>(markets)) {
  setObjectName(QStringLiteral("MarketsDlg"));
  setWindowTitle(tr("Market Symbols"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new ui::FittedTable(this);
  grid_->setColumnCount(5);
  grid_->setObjectName(QStringLiteral("marketsGrid"));
  grid_->setFont(WindowFont(12, QFont::Medium));
  grid_->setHorizontalHeaderLabels({QString(), tr("Symbol"), tr("Series"), tr("Bar Type"), tr("Bar Size")});
  grid_->verticalHeader()->hide();
  // itemChanged also fires when code sets an item, which is why the fill methods block the grid's
  // signals. Only the symbol and bar size columns are handled here; series and bar type have combo
  // boxes with their own connections.
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    const int row = item->row();
    if (item->column() == 1) table_->EditSymbol(row, item->text().toStdWString());
    if (item->column() == 4) table_->EditBarSize(row, item->text().toStdWString());
  });
  layout->addWidget(grid_);
  auto* add = new QPushButton(tr("Add"), this);
  add->setObjectName(QStringLiteral("add"));
  add->setToolTip(tr("Add a new row to the table for the symbol you want to add"));
  connect(add, &QPushButton::clicked, this, [this] {
    table_->AddMarket();
    FillGrid();
  });
  auto* remove = new QPushButton(tr("Delete"), this);
  remove->setObjectName(QStringLiteral("delete"));
  remove->setToolTip(tr("Delete the selected row/symbol from the table"));
  connect(remove, &QPushButton::clicked, this, &MarketsDialog::DeleteSelectedRows);
  auto* row = new QHBoxLayout;
  row->addWidget(add);
  row->addWidget(remove);
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(OkCancelHelp(this, L"Conditions_DefiningDataSeries.htm", tr("Open help topic for market settings")));
  FillGrid();
  // Sizing comes after FillGrid, as it depends on the rows and column widths.
  ui::SizeToContent(*this);
}

// Defined here because the header only declares MarketsTable, and unique_ptr needs the complete
// type to delete it.
MarketsDialog::~MarketsDialog() = default;

void MarketsDialog::FillGrid() {
  const QSignalBlocker block(grid_);
  // Going through zero rows drops the old items and combo boxes, whose slots hold the row numbers
  // they were made for.
  grid_->setRowCount(0);
  grid_->setRowCount(table_->RowCount());
  for (int row = 0; row < table_->RowCount(); ++row) FillRow(row);
  grid_->FitColumns({30, 192, 73, 75, 55});
}

// Expects the grid's signals to be blocked, as FillGrid does; otherwise setting the symbol item
// would come back as an edit.
void MarketsDialog::FillRow(int row) {
  auto* number = new QTableWidgetItem(QString::number(row + 1));
  number->setFlags(number->flags() & ~Qt::ItemIsEditable);
  grid_->setItem(row, 0, number);
  auto* symbol = new QTableWidgetItem(Q(table_->SymbolText(row)));
  symbol->setTextAlignment(Qt::AlignCenter);
  grid_->setItem(row, 1, symbol);
  auto* series = new QComboBox(grid_);
  series->setObjectName(QStringLiteral("series_%1").arg(row));
  for (const std::wstring& name : table_->SeriesOffers(row)) series->addItem(Q(name));
  series->setCurrentText(Q(table_->SeriesText(row)));
  // textActivated reports the user's choice and not setCurrentText, so the fill above stores
  // nothing.
  connect(series, &QComboBox::textActivated, this, [this, row](const QString& text) {
    // The refill is queued because it discards the combo box that is still emitting this signal.
    if (table_->EditSeries(row, text.toStdWString())) QMetaObject::invokeMethod(this, &MarketsDialog::FillGrid, Qt::QueuedConnection);
  });
  grid_->setCellWidget(row, 2, series);
  auto* barType = new QComboBox(grid_);
  barType->setObjectName(QStringLiteral("barType_%1").arg(row));
  for (const std::wstring& name : MarketsTable::BarTypeOffers()) barType->addItem(Q(name));
  barType->setCurrentText(Q(table_->BarTypeText(row)));
  connect(barType, &QComboBox::textActivated, this, [this, row](const QString& text) {
    // A new bar type redraws the bar size cell alone. The emitting combo box stays in place, so no
    // queued call is needed.
    if (table_->EditBarType(row, text.toStdWString())) FillBarSize(row);
  });
  grid_->setCellWidget(row, 3, barType);
  FillBarSize(row);
}

void MarketsDialog::FillBarSize(int row) {
  // Called from FillRow too, where signals are already blocked; the blocker restores the earlier
  // state on exit, so the nesting does no harm.
  const QSignalBlocker block(grid_);
  const BarSizeCell cell = table_->BarSizeText(row);
  auto* item = new QTableWidgetItem(Q(cell.text));
  item->setTextAlignment(Qt::AlignCenter);
  if (!cell.editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  grid_->setItem(row, 4, item);
}

void MarketsDialog::DeleteSelectedRows() {
  std::vector<std::int32_t> rows;
  // One index comes per selected cell, so a row can appear more than once: two selected cells in
  // row 2 give 2, 2. DeleteRows receives the list with such repeats, and the grid is refilled only
  // if it answers true.
  for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes()) rows.push_back(index.row());
  if (table_->DeleteRows(rows)) FillGrid();
}

// Delete arrives here when the focused widget has not used it; a cell's open text editor takes it
// for its own text. Other keys go on to QDialog, which keeps Escape and Enter working.
void MarketsDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    DeleteSelectedRows();
    return;
  }
  QDialog::keyPressEvent(event);
}
