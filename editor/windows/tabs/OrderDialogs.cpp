/*
 * Builds the two modal dialogs behind the order pages and carries each user edit straight into the
 * object the dialog was given by reference. AskPriceInputs protects its caller by editing a copy
 * that is written back after OK, while StopTargetDialog leaves that decision to whoever opened it.
 * In the stop and target dialog each signal handler calls a StopTargetDetails method and then
 * Show, which redraws the method, formula and preview from the details. Requests for a price's
 * inputs open the first dialog on top of the second.
 */
#include "editor/windows/tabs/OrderDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "core/UtilitiesNumberText.h"
#include "editor/windows/EditorFonts.h"
#include "editor/windows/tabs/DialogParts.h"
#include "editor/windows/tabs/PriceFormulaRow.h"
#include "ui/ModalRun.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

}  // namespace

PriceInputsDialog::PriceInputsDialog(PriceNodeInputs& inputs, QWidget* parent) : QDialog(parent), inputs_(inputs) {
  QFormLayout* form =
      BeginIndicatorInputs(this, QStringLiteral("OrderIndInputsDlg"), inputs.title, HelveticaPoints(12, QFont::Medium));
  if (inputs.showInput)
    AddInputChoice(this, form, tr("Price Input:"), {tr("Open"), tr("High"), tr("Low"), tr("Close")}, inputs.inputIndex,
                   [this](int index) { inputs_.inputIndex = index; });
  auto* length = new QSpinBox(this);
  length->setObjectName(QStringLiteral("length"));
  // The range goes in before the value, because QSpinBox clamps setValue to its current range, 0
  // to 99 by default: a length of 150 would become 99. The signal is connected after both, so
  // filling the box does not call SetLength.
  length->setRange(1, inputs.maxLength);
  length->setValue(inputs.length);
  connect(length, &QSpinBox::valueChanged, this, [this](int value) { inputs_.SetLength(value); });
  form->addRow(Q(inputs.lengthLabel), length);
  if (!inputs.valueLabel.empty()) {
    auto* value = new QLineEdit(Q(FormatFixedDecimals(inputs.value, 4)), this);
    value->setObjectName(QStringLiteral("value"));
    connect(value, &QLineEdit::textChanged, this,
            [this](const QString& text) { inputs_.value = text.toDouble(); });
    form->addRow(Q(inputs.valueLabel), value);
  }
  layout()->addWidget(
      OkCancelHelp(this, L"Orders_EntryPrice.htm", tr("Open help topic for order indicator input selection")));
}

bool AskPriceInputs(PriceNodeInputs& inputs, QWidget* parent) {
  // The dialog keeps a reference to this copy, so the copy is declared first and outlives it. On
  // Cancel the copy is dropped and inputs stays as it was.
  PriceNodeInputs working = inputs;
  PriceInputsDialog dialog(working, parent);
  if (ui::RunModal(dialog) != QDialog::Accepted) return false;
  inputs = working;
  return true;
}

StopTargetDialog::StopTargetDialog(StopTargetDetails& details, QWidget* parent) : QDialog(parent), details_(details) {
  setObjectName(QStringLiteral("StopLimitExitDlg"));
  setWindowTitle(Q(details.Title()));
  setFont(HelveticaPoints(12, QFont::Medium));
  auto* layout = new QGridLayout(this);
  methods_ = new QButtonGroup(this);
  const QString names[3] = {tr("Fixed amount from entry:"), tr("Percentage of entry from entry:"),
                            tr("Calculated exit price:")};
  // The ids 0 to 2 are the values of details_.method: ChooseMethod receives them and Show looks
  // the radio up by them.
  for (int m = 0; m < 3; ++m) {
    auto* radio = new QRadioButton(names[m], this);
    radio->setObjectName(QStringLiteral("method_%1").arg(m));
    methods_->addButton(radio, m);
  }
  connect(methods_, &QButtonGroup::idClicked, this, [this](int m) {
    details_.ChooseMethod(m);
    Show();
  });
  amount_ = new QLineEdit(Q(details.amountText), this);
  amount_->setObjectName(QStringLiteral("amount"));
  percent_ = new QLineEdit(Q(details.percentText), this);
  percent_->setObjectName(QStringLiteral("percent"));
  connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    details_.EditAmount(text.toStdWString());
    Show();
  });
  connect(percent_, &QLineEdit::textEdited, this, [this](const QString& text) {
    details_.EditPercent(text.toStdWString());
    Show();
  });
  layout->addWidget(methods_->button(0), 0, 0);
  layout->addWidget(amount_, 0, 1);
  layout->addWidget(new QLabel(tr("per share/contract"), this), 0, 2);
  layout->addWidget(methods_->button(1), 1, 0);
  layout->addWidget(percent_, 1, 1);
  layout->addWidget(new QLabel(tr("%"), this), 1, 2);
  layout->addWidget(methods_->button(2), 2, 0);

  formula_ = new PriceFormulaRow(QStringLiteral("constant"), this);
  // The lists are filled before the first Show, which sets positions in them.
  formula_->FillPrices(details.priceTypes, true);
  connect(formula_, &PriceFormulaRow::constantEdited, this, [this](const QString& text) {
    details_.EditConstant(text.toStdWString());
    Show();
  });
  connect(formula_, &PriceFormulaRow::absClicked, this, [this](bool on) {
    details_.SetAbsDifference(on);
    Show();
  });
  const auto ask = [this](PriceNodeInputs& inputs) { return AskPriceInputs(inputs, this); };
  // Show runs whatever the outcome of the inputs dialog, so the combo goes back to the position
  // that details_ holds.
  connect(formula_, &PriceFormulaRow::priceChosen, this, [this, ask](int price, int position) {
    details_.ChoosePrice(price, position, ask);
    Show();
  });
  connect(formula_, &PriceFormulaRow::priceInputsAsked, this, [this, ask](int price) {
    details_.EditPriceInputs(price, ask);
    Show();
  });
  layout->addWidget(formula_, 3, 0, 1, 3);
  layout->addWidget(new QLabel(tr("Preview:"), this), 4, 0);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("preview"));
  layout->addWidget(preview_, 4, 1, 1, 2);
  layout->addWidget(OkCancelHelp(this, L"Orders_ExitOrders.htm", tr("Open help topic for exit order input selection")),
                    5, 0, 1, 3);
  Show();
}

// Leaves amount_ and percent_ alone, so typing in them is not disturbed by the redraw it causes.
// details_.method must be 0, 1 or 2, since button() returns null for an unknown id.
void StopTargetDialog::Show() {
  // The method follows the value last edited.
  methods_->button(details_.method)->setChecked(true);
  // The Abs box is read from copies[2], whichever method is chosen at the moment.
  formula_->Show(details_.pricePosition, details_.SignText(), details_.constantText,
                 details_.copies[2].absDifference != 0);
  preview_->setText(Q(details_.preview));
}
