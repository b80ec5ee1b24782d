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

#include "editor/markets/MarketsTable.h"
#include "platform/UserPrompts.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

QDialogButtonBox* OkCancel(QDialog* dialog, const wchar_t* helpTopic, const QString& helpTip) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QPushButton* help = buttons->addButton(QObject::tr(" Help"), QDialogButtonBox::HelpRole);
  help->setObjectName(QStringLiteral("help"));
  help->setToolTip(helpTip);
  QObject::connect(help, &QPushButton::clicked, dialog, [helpTopic] { platform::OpenHelpTopic(helpTopic); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QLatin1String(name));
  spin->setRange(min, max);
  spin->setValue(value);
  return spin;
}

}  // namespace

OperandInputsDialog::OperandInputsDialog(OperandInputs& inputs, QWidget* parent) : QDialog(parent), inputs_(inputs) {
  setObjectName(QStringLiteral("CondIndInputsDlg"));
  setWindowTitle(tr("Indicator: Select Inputs..."));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(Q(inputs.title), this);
  title->setObjectName(QStringLiteral("indicatorName"));
  layout->addWidget(title);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  if (inputs.showInput) {
    auto* input = new QComboBox(this);
    input->setObjectName(QStringLiteral("input"));
    for (const auto& entry : inputs.entries) input->addItem(Q(entry.name));
    input->setCurrentIndex(inputs.selected);
    connect(input, &QComboBox::currentIndexChanged, this, [this](int index) { inputs_.ChooseInput(index); });
    form->addRow(Q(inputs.inputLabel), input);
  }
  if (!inputs.length1Label.empty()) {
    QSpinBox* length = Spin(this, "length1", INT_MIN, INT_MAX, inputs.length1);
    connect(length, &QSpinBox::valueChanged, this, [this, length](int typed) {
      inputs_.SetLength1(typed);
      if (length->value() != inputs_.length1) length->setValue(inputs_.length1);
    });
    form->addRow(Q(inputs.length1Label), length);
  }
  if (!inputs.length2Label.empty()) {
    QSpinBox* length = Spin(this, "length2", INT_MIN, INT_MAX, inputs.length2);
    connect(length, &QSpinBox::valueChanged, this, [this, length](int typed) {
      inputs_.SetLength2(typed);
      if (length->value() != inputs_.length2) length->setValue(inputs_.length2);
    });
    form->addRow(Q(inputs.length2Label), length);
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
    QSpinBox* shift = Spin(this, "shift", INT_MIN, INT_MAX, inputs.shift);
    connect(shift, &QSpinBox::valueChanged, this, [this, shift](int typed) {
      inputs_.SetShift(typed);
      if (shift->value() != inputs_.shift) shift->setValue(inputs_.shift);
    });
    form->addRow(tr("Indicator Shift:"), shift);
  }
  auto* series = new QComboBox(this);
  series->setObjectName(QStringLiteral("dataSeries"));
  for (const std::wstring& name : DataSeriesNames()) series->addItem(Q(name));
  series->setCurrentIndex(inputs.dataSeries);
  connect(series, &QComboBox::currentIndexChanged, this, [this](int index) { inputs_.SetDataSeries(index); });
  form->addRow(tr("Data Series:"), series);
  layout->addWidget(OkCancel(this, L"Conditions_Specifying.htm", tr("Open help topic for indicator input selections")));
}

ConstantValueDialog::ConstantValueDialog(double value, QWidget* parent) : QDialog(parent), value_(value) {
  setObjectName(QStringLiteral("ConstantValueDlg"));
  setWindowTitle(tr("Constant Value"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Enter the value for the constant:"), this));
  auto* edit = new QLineEdit(Q(ConstantValueText(value)), this);
  edit->setObjectName(QStringLiteral("value"));
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { value_ = ReadNumberText(text.toStdWString()); });
  layout->addWidget(edit);
  layout->addWidget(OkCancel(this, L"Conditions_Specifying.htm", tr("Open help topic for constant value selection")));
}

MarketsDialog::MarketsDialog(GPMarkets& markets, QWidget* parent)
    : QDialog(parent), table_(std::make_unique<MarketsTable>(markets)) {
  setObjectName(QStringLiteral("MarketsDlg"));
  setWindowTitle(tr("Market Symbols"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableWidget(0, 5, this);
  grid_->setObjectName(QStringLiteral("marketsGrid"));
  grid_->setHorizontalHeaderLabels({QString(), tr("Symbol"), tr("Series"), tr("Bar Type"), tr("Bar Size")});
  grid_->verticalHeader()->hide();
  const int widths[] = {30, 192, 73, 75, 55};
  for (int c = 0; c < 5; ++c) grid_->setColumnWidth(c, widths[c]);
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
  layout->addWidget(OkCancel(this, L"Conditions_DefiningDataSeries.htm", tr("Open help topic for market settings")));
  FillGrid();
}

MarketsDialog::~MarketsDialog() = default;

void MarketsDialog::FillGrid() {
  const QSignalBlocker block(grid_);
  grid_->setRowCount(0);
  grid_->setRowCount(table_->RowCount());
  for (int row = 0; row < table_->RowCount(); ++row) FillRow(row);
}

void MarketsDialog::FillRow(int row) {
  auto* number = new QTableWidgetItem(QString::number(row + 1));
  number->setFlags(number->flags() & ~Qt::ItemIsEditable);
  grid_->setItem(row, 0, number);
  grid_->setItem(row, 1, new QTableWidgetItem(Q(table_->SymbolText(row))));
  auto* series = new QComboBox(grid_);
  series->setObjectName(QStringLiteral("series_%1").arg(row));
  for (const std::wstring& name : table_->SeriesOffers(row)) series->addItem(Q(name));
  series->setCurrentText(Q(table_->SeriesText(row)));
  connect(series, &QComboBox::textActivated, this, [this, row](const QString& text) {
    if (table_->EditSeries(row, text.toStdWString())) QMetaObject::invokeMethod(this, &MarketsDialog::FillGrid, Qt::QueuedConnection);
  });
  grid_->setCellWidget(row, 2, series);
  auto* barType = new QComboBox(grid_);
  barType->setObjectName(QStringLiteral("barType_%1").arg(row));
  for (const std::wstring& name : MarketsTable::BarTypeOffers()) barType->addItem(Q(name));
  barType->setCurrentText(Q(table_->BarTypeText(row)));
  connect(barType, &QComboBox::textActivated, this, [this, row](const QString& text) {
    if (table_->EditBarType(row, text.toStdWString())) FillBarSize(row);
  });
  grid_->setCellWidget(row, 3, barType);
  FillBarSize(row);
}

void MarketsDialog::FillBarSize(int row) {
  const QSignalBlocker block(grid_);
  const BarSizeCell cell = table_->BarSizeText(row);
  auto* item = new QTableWidgetItem(Q(cell.text));
  if (!cell.editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  grid_->setItem(row, 4, item);
}

void MarketsDialog::DeleteSelectedRows() {
  std::vector<std::int32_t> rows;
  for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes()) rows.push_back(index.row());
  if (table_->DeleteRows(rows)) FillGrid();
}

void MarketsDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    DeleteSelectedRows();
    return;
  }
  QDialog::keyPressEvent(event);
}
