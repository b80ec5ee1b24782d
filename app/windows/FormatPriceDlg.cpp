/*
 * Lets the user describe a symbol's data file while a FormatPriceModel holds all the state. The
 * constructor builds the controls, fills them from the model and only then connects the signals.
 * An edit goes through ReadControls into the model, a model method works on it, and the grids or
 * WriteControls show the result, so the widgets are never the lasting copy of a value. Grid column
 * 0 holds bar numbers, which puts data column c at grid column c + 1 throughout. The model's
 * Accept runs only from accept, after every control has been read.
 */
#include "app/windows/FormatPriceDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>

#include "app/windows/DataFormatDlg.h"
#include "app/windows/DataLabels.h"
#include "app/windows/DialogFonts.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/ColumnLabelTexts.h"
#include "platform/UserPrompts.h"
#include "ui/IntegerField.h"
#include "ui/ColumnFit.h"
#include "ui/VirtualGrid.h"
#include "ui/WideText.h"
#include "ui/ModalRun.h"

namespace {

using ui::Q;

// Gives a widget the object name kind_id, so kind "grid" with id 1087 becomes "grid_1087", and
// returns it in its own type so that creation and naming fit in one expression.
template <class W>
W* Named(W* widget, const char* kind, int id) {
  widget->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kind)).arg(id));
  return widget;
}

}  // namespace

// The model is built first because the title, the file test and all the fills below ask it.
// Without a file the data grid stays empty, but the remaining controls are still filled.
FormatPriceDlg::FormatPriceDlg(SymbolData& target, const SymbolData* initial, bool autoDetect, QWidget* parent)
    : QDialog(parent), model_(target, initial, autoDetect, DataFolderList) {
  setObjectName(QStringLiteral("dialog_322"));
  setWindowTitle(Q(model_.Title()));
  PrepareDialog(this);
  if (model_.HasFile()) PostOutputMessage(L"Displaying data. Please wait...", 1);
  // Accepting the list with nothing selected gives -1 from selected(), which the maximum turns
  // into position 0. That keeps -1 free to mean Cancel, the one answer on which ColumnClicked
  // changes nothing.
  chooseLabel_ = [this](const QStringList& labels, const QPoint& at) {
    DataLabels dialog(labels, at, this);
    return dialog.exec() == QDialog::Accepted ? std::max(dialog.selected(), 0) : -1;
  };

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Click column headings to identify data file contents, or select a saved "
                                              "format. Specify date and number format using \"Specify Data Format\" "
                                              "button."),
                               this),
                    0, 0, 1, 2);
  dataGrid_ = Named(new ui::VirtualGrid(this), "grid", 1087);
  layout->addWidget(dataGrid_, 1, 0, 1, 2);

  // Saved formats, data format and delimiters.
  auto* side = new QGridLayout;
  side->addWidget(new QLabel(QStringLiteral("Saved File Formats:"), this), 0, 0);
  saved_ = Named(new QComboBox(this), "combo", 1390);
  side->addWidget(saved_, 0, 1, 1, 3);
  auto* saveFormat = Named(new QPushButton(QStringLiteral("Save File Format..."), this), "button", 1391);
  auto* dataFormat = Named(new QPushButton(QStringLiteral("Specify Data Format..."), this), "button", 1392);
  side->addWidget(saveFormat, 1, 0, 1, 2);
  side->addWidget(dataFormat, 1, 2, 1, 2);
  side->addWidget(new QLabel(QStringLiteral("Delimiters:"), this), 2, 0);
  comma_ = Named(new QCheckBox(QStringLiteral("Comma"), this), "check", 1266);
  semicolon_ = Named(new QCheckBox(QStringLiteral("Semi-colon"), this), "check", 1199);
  tab_ = Named(new QCheckBox(QStringLiteral("Tab"), this), "check", 1200);
  space_ = Named(new QCheckBox(QStringLiteral("Space"), this), "check", 1201);
  side->addWidget(comma_, 3, 0);
  side->addWidget(semicolon_, 3, 1);
  side->addWidget(tab_, 3, 2);
  side->addWidget(space_, 3, 3);
  auto* clear = Named(new QPushButton(QStringLiteral("Clear Column Headings"), this), "button", 1240);
  clear->setToolTip(QStringLiteral("Remove all column headings"));
  side->addWidget(clear, 4, 0, 1, 2);
  sumTickVolumes_ =
      Named(new QCheckBox(QStringLiteral("Set volume to sum of up-tick and down-tick volumes."), this), "check", 1138);
  side->addWidget(sumTickVolumes_, 5, 0, 1, 4);
  layout->addLayout(side, 2, 0);

  // Custom indicators.
  auto* indicators = new QVBoxLayout;
  indicators->addWidget(new QLabel(QStringLiteral("Custom Indicators. Select indicator to edit at right."), this));
  indicatorGrid_ = Named(new ui::VirtualGrid(this), "grid", 1140);
  indicators->addWidget(indicatorGrid_);
  layout->addLayout(indicators, 3, 0);

  indicatorGroup_ = Named(new QGroupBox(QStringLiteral("Indicator"), this), "group", 1091);
  auto* group = new QGridLayout(indicatorGroup_);
  code_ = Named(new QLineEdit(indicatorGroup_), "edit", 1092);
  codeRefused_ = new QLabel(indicatorGroup_);
  codeRefused_->setObjectName(QStringLiteral("static_codeRefused"));
  returnType_ = Named(new QComboBox(indicatorGroup_), "combo", 1078);
  // Items are added in position order, so the combo index is itself the type position that
  // ReadControls stores in returnTypeIndex and WriteControls sets again.
  for (int i = 0; i < kCustIndTypeCount; ++i) returnType_->addItem(Q(CustIndTypeName(CustIndTypeOfPosition(i))));
  min_ = Named(new QLineEdit(indicatorGroup_), "edit", 1093);
  max_ = Named(new QLineEdit(indicatorGroup_), "edit", 1095);
  lookback_ = Named(new QLineEdit(indicatorGroup_), "edit", 1259);
  inputs_ = Named(new QLineEdit(indicatorGroup_), "edit", 1260);
  group->addWidget(new QLabel(QStringLiteral("Code Statement:"), indicatorGroup_), 0, 0);
  group->addWidget(code_, 0, 1);
  group->addWidget(codeRefused_, 1, 1);
  group->addWidget(new QLabel(QStringLiteral("Return Type:"), indicatorGroup_), 2, 0);
  group->addWidget(returnType_, 2, 1);
  group->addWidget(new QLabel(QStringLiteral("Min Custom Return Value:"), indicatorGroup_), 3, 0);
  group->addWidget(min_, 3, 1);
  group->addWidget(new QLabel(QStringLiteral("Max Custom Return Value:"), indicatorGroup_), 4, 0);
  group->addWidget(max_, 4, 1);
  group->addWidget(new QLabel(QStringLiteral("Max Look-back Length:"), indicatorGroup_), 5, 0);
  group->addWidget(lookback_, 5, 1);
  group->addWidget(new QLabel(QStringLiteral("Number of Inputs:"), indicatorGroup_), 6, 0);
  group->addWidget(inputs_, 6, 1);
  // The group takes the right column over rows 2 and 3, beside both the saved-format controls and
  // the indicator grid.
  layout->addWidget(indicatorGroup_, 2, 1, 2, 1);

  auto* buttons = new QDialogButtonBox(this);
  auto* help = Named(buttons->addButton(QStringLiteral("  Help"), QDialogButtonBox::HelpRole), "button", 1019);
  help->setToolTip(QStringLiteral("Open Data File Format help topic"));
  auto* ok = Named(buttons->addButton(QDialogButtonBox::Ok), "button", 1);
  ok->setToolTip(QStringLiteral("Save settings and close window"));
  auto* cancel = Named(buttons->addButton(QDialogButtonBox::Cancel), "button", 2);
  cancel->setToolTip(QStringLiteral("Close window without saving settings"));
  layout->addWidget(buttons, 4, 0, 1, 2);

  indicatorGroup_->setTitle(Q(model_.IndicatorGroupTitle()));
  FillDataGrid();
  FillIndicatorGrid();
  // "None" takes index 0, so the first saved format sits at index 1. The activated handler hands
  // this raw index to ApplySavedFormat, so both sides must count "None".
  saved_->addItem(QStringLiteral("None"));
  for (const std::wstring& name : model_.ListSavedFormats()) saved_->addItem(Q(name));
  saved_->setCurrentIndex(0);
  WriteControls();
  if (model_.HasFile()) PostOutputMessage(L"Done displaying data.", 1);

  // Connections come after the first fill, so nothing set above can run a handler on a half-built
  // dialog.
  connect(ok, &QPushButton::clicked, this, &FormatPriceDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { platform::OpenHelpTopic(L"Settings_AddMarket.htm"); });
  connect(dataGrid_, &ui::VirtualGrid::columnClicked, this, &FormatPriceDlg::ColumnClicked);
  connect(indicatorGrid_, &ui::VirtualGrid::rowSelected, this, [this](int row) {
    // A negative row means no selection, and with no indicators there is nothing to select; in
    // both cases the fields keep what they show.
    if (row < 0 || model_.IndicatorCount() == 0) return;
    model_.SelectIndicator(row);
    indicatorGroup_->setTitle(Q(model_.IndicatorGroupTitle()));
    WriteControls();
  });
  // textEdited comes only from the user's typing, not from setText, so WriteControls cannot start
  // this handler. The result of ReadControls is not needed here: the code text is read before the
  // two integer fields that can fail.
  connect(code_, &QLineEdit::textEdited, this, [this] {
    ReadControls();
    const bool accepted = model_.EditCode(model_.codeText);
    codeRefused_->setText(accepted ? QString() : QStringLiteral("Only a call of a named indicator is accepted."));
    FillIndicatorGrid();
  });
  connect(returnType_, &QComboBox::activated, this, [this] {
    ReadControls();
    model_.EditReturnType(model_.returnTypeIndex);
    FillIndicatorGrid();
  });
  // editingFinished comes on Enter or when the field loses focus, so a half-typed limit is not
  // passed to the model at every key. The maximum below works the same way.
  connect(min_, &QLineEdit::editingFinished, this, [this] {
    ReadControls();
    model_.EditMin(model_.minText);
    FillIndicatorGrid();
  });
  connect(max_, &QLineEdit::editingFinished, this, [this] {
    ReadControls();
    model_.EditMax(model_.maxText);
    FillIndicatorGrid();
  });
  connect(lookback_, &QLineEdit::textEdited, this, [this] {
    // Here the result matters: when a field does not pass, lookbackValue may still be the earlier
    // number, and passing it on would look like a new edit.
    if (ReadControls()) model_.EditLookback(model_.lookbackValue);
  });
  connect(inputs_, &QLineEdit::textEdited, this, [this] {
    if (ReadControls()) model_.EditInputs(model_.inputsValue);
  });
  // clicked is not emitted by setChecked, so the WriteControls at the end of this handler cannot
  // start it again, as a toggled connection could.
  for (QCheckBox* box : {comma_, semicolon_, tab_, space_})
    connect(box, &QCheckBox::clicked, this, [this] {
      ReadControls();
      model_.SetDelimiters(model_.tabDelimiter != 0, model_.commaDelimiter != 0, model_.spaceDelimiter != 0,
                           model_.semicolonDelimiter != 0);
      // New delimiters can change how the rows split into columns, so the data grid is refilled
      // whole instead of only getting new headings.
      FillDataGrid();
      FillIndicatorGrid();
      WriteControls();
    });
  connect(clear, &QPushButton::clicked, this, [this] {
    model_.ClearColumnHeadings();
    RefreshHeadings();
    FillIndicatorGrid();
    WriteControls();
  });
  connect(saved_, &QComboBox::activated, this, [this](int index) {
    model_.ApplySavedFormat(index);
    FillIndicatorGrid();
    WriteControls();
    FillDataGrid();
  });
  connect(saveFormat, &QPushButton::clicked, this, [this] {
    ReadControls();
    std::wstring name;
    // A false answer leaves the list alone. On success the new name is appended and made current;
    // setCurrentIndex does not emit activated, so the format just saved is not applied again.
    if (!model_.SaveFileFormat(name)) return;
    saved_->addItem(Q(name));
    saved_->setCurrentIndex(saved_->count() - 1);
  });
  connect(dataFormat, &QPushButton::clicked, this, [this] {
    DataFormatDlg dialog(model_.format, model_.useLocale, model_.localeId, this);
    ui::RunModal(dialog);
  });
}

// Copies the controls in a fixed order and stops at the first integer field that fails. If Max
// Look-back Length fails, the code, return type, minimum and maximum are already in the model,
// while both integers and the four delimiters keep their earlier values.
bool FormatPriceDlg::ReadControls() {
  model_.sumTickVolumes = sumTickVolumes_->isChecked() ? 1 : 0;
  model_.codeText = code_->text().toStdWString();
  // A combo without a current item gives -1; the model gets position 0 instead.
  model_.returnTypeIndex = std::max(returnType_->currentIndex(), 0);
  model_.minText = min_->text().toStdWString();
  model_.maxText = max_->text().toStdWString();
  // The local copy starts from the model's number and is stored only after it passes, so a refused
  // entry never overwrites a good value. The accepted range is 0 to INT_MAX.
  int value = model_.lookbackValue;
  if (!ui::ExchangeInteger(lookback_, value, 0, INT_MAX)) return false;
  model_.lookbackValue = value;
  value = model_.inputsValue;
  if (!ui::ExchangeInteger(inputs_, value, 0, INT_MAX)) return false;
  model_.inputsValue = value;
  model_.tabDelimiter = tab_->isChecked() ? 1 : 0;
  model_.commaDelimiter = comma_->isChecked() ? 1 : 0;
  model_.spaceDelimiter = space_->isChecked() ? 1 : 0;
  model_.semicolonDelimiter = semicolon_->isChecked() ? 1 : 0;
  return true;
}

// Shows the model's values without feedback: setText, setChecked and setCurrentIndex do not emit
// the user-only signals the constructor connected. The group title is renewed too, as it depends
// on the chosen indicator.
void FormatPriceDlg::WriteControls() {
  sumTickVolumes_->setChecked(model_.sumTickVolumes != 0);
  code_->setText(Q(model_.codeText));
  returnType_->setCurrentIndex(model_.returnTypeIndex);
  min_->setText(Q(model_.minText));
  max_->setText(Q(model_.maxText));
  lookback_->setText(QString::number(model_.lookbackValue));
  inputs_->setText(QString::number(model_.inputsValue));
  tab_->setChecked(model_.tabDelimiter != 0);
  comma_->setChecked(model_.commaDelimiter != 0);
  space_->setChecked(model_.spaceDelimiter != 0);
  semicolon_->setChecked(model_.semicolonDelimiter != 0);
  indicatorGroup_->setTitle(Q(model_.IndicatorGroupTitle()));
}

void FormatPriceDlg::FillDataGrid() {
  if (!model_.HasFile()) return;
  QStringList headings{QStringLiteral("Bar")};
  for (int c = 0; c < model_.columns.count; ++c) headings << Q(model_.ColumnHeading(c));
  // Cells are answered by a callback that asks the model. Grid cell (0, 0) gives "1", the bar
  // number counted from 1, and grid cell (0, 3) gives CellText(0, 2).
  dataGrid_->setContents(model_.RowCount(), headings, {50, 75}, [this](int row, int column) {
    return column == 0 ? QString::number(row + 1) : Q(model_.CellText(row, column - 1));
  });
  dataGrid_->setMinimumWidth(ui::AllColumnsWidth(*dataGrid_));
}

// Renews only the heading texts, for changes that leave the rows as they are. The count of columns
// must still be the one FillDataGrid used.
void FormatPriceDlg::RefreshHeadings() {
  for (int c = 0; c < model_.columns.count; ++c) dataGrid_->setHeading(c + 1, Q(model_.ColumnHeading(c)));
}

void FormatPriceDlg::FillIndicatorGrid() {
  // Signals stay blocked during the refill and selectRow, so no rowSelected reaches the handler.
  // That handler calls WriteControls, which would set the text of the very field the user is
  // typing in.
  indicatorGrid_->blockSignals(true);
  indicatorGrid_->setContents(model_.IndicatorCount(),
                              {QStringLiteral("Indicator"), QStringLiteral("Code"), QStringLiteral("Return Type")},
                              {80, 265, 130},
                              [this](int row, int column) { return Q(model_.IndicatorCell(row, column)); });
  indicatorGrid_->setMinimumWidth(ui::AllColumnsWidth(*indicatorGrid_));
  indicatorGrid_->selectRow(model_.curIndicator);
  indicatorGrid_->blockSignals(false);
}

void FormatPriceDlg::ColumnClicked(int section) {
  // Section 0 is the "Bar" column and takes no label. Section 3 stands for data column 2.
  if (section < 1) return;
  const int column = section - 1;
  QStringList names;
  for (const std::int32_t code : model_.OfferedLabels()) names << Q(FormatPriceModel::OfferedLabelName(code));
  QHeaderView* header = dataGrid_->horizontalHeader();
  // The label list opens at the clicked heading's top right corner. The viewport position already
  // allows for horizontal scrolling, and mapToGlobal turns it into screen coordinates.
  const QPoint at = header->mapToGlobal(QPoint(header->sectionViewportPosition(section) + header->sectionSize(section), 0));
  // The dialog is disabled while the chooser is open, so a second heading click cannot start
  // another choice before this one is applied.
  setEnabled(false);
  const int chosen = chooseLabel_(names, at);
  setEnabled(true);
  if (chosen < 0) return;
  // chosen is a position in the list of names, which was built in the order of OfferedLabels, so
  // the model can look it up in that same order.
  model_.ApplyOfferedLabel(column, chosen);
  RefreshHeadings();
  FillIndicatorGrid();
}

void FormatPriceDlg::accept() {
  // Every value must pass before the symbol record is touched, so an OK that
  // stops at a bad value leaves the record as it was.
  if (!ReadControls()) return;
  platform::SendTextToMainWindow(L"Processing changes...");
  // The record is written before the base class closes the dialog, so a caller that sees Accepted
  // from exec finds it updated.
  model_.Accept();
  QDialog::accept();
}
