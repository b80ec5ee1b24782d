/*
 * Lays out the calculated price formula and translates its widgets' signals into the row's own.
 * User actions leave as priceChosen, priceInputsAsked, constantEdited and absClicked; state comes
 * in through FillPrices and then Show. The row stores no order values, so its owner has to answer
 * a signal with a Show to settle what is displayed.
 */
#include "editor/windows/tabs/PriceFormulaRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/orders/OrderPricing.h"
#include "ui/WideText.h"

namespace {

// A box with its name above it, as the formula's prices and constant carry theirs.
QWidget* Named(const QString& name, std::initializer_list<QWidget*> parts, QWidget* parent) {
  auto* field = new QWidget(parent);
  auto* column = new QVBoxLayout(field);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  column->addWidget(new QLabel(name, field));
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  for (QWidget* part : parts) {
    // The parts were created as children of the row; moving them under field makes the box own
    // them and keeps them together with their label.
    part->setParent(field);
    row->addWidget(part);
  }
  column->addLayout(row);
  return field;
}

}  // namespace

PriceFormulaRow::PriceFormulaRow(const QString& constantName, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("priceFormula"));
  // Two lines, so the formula fits beside the code pane:
  //   Price 1 [...]  +  Constant  X  (
  //        [ ] Use Abs Val )  (  Price 2 [...]  -  Price 3 [...]  )
  auto* lines = new QVBoxLayout(this);
  lines->setContentsMargins(0, 0, 0, 0);
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  lines->addLayout(first);
  lines->addLayout(second);
  sign_ = new QLabel(this);
  sign_->setObjectName(QStringLiteral("sign"));
  // Room for the widest expected text keeps the constant from shifting when a narrower sign is
  // shown.
  sign_->setMinimumWidth(sign_->fontMetrics().horizontalAdvance(QStringLiteral(" + ")) + 2);
  constant_ = new QLineEdit(this);
  constant_->setObjectName(constantName);
  // Room for a constant shown with six decimals.
  constant_->setMinimumWidth(constant_->fontMetrics().horizontalAdvance(QStringLiteral("000.000000")) + 12);
  // Extra width may add at most 40 pixels; the rest goes to the stretch at the end of the line.
  constant_->setMaximumWidth(constant_->minimumWidth() + 40);
  connect(constant_, &QLineEdit::textEdited, this, &PriceFormulaRow::constantEdited);
  // The caption also carries brackets: its ")" closes the "X  (" that ends the first line, and its
  // "(" opens the price difference.
  abs_ = new QCheckBox(tr("Use Abs Val )  ("), this);
  abs_->setObjectName(QStringLiteral("abs"));
  connect(abs_, &QCheckBox::clicked, this, &PriceFormulaRow::absClicked);
  QWidget* fields[3] = {};
  // p counts from 0 in the signals and arrays, while object names and captions count from 1:
  // choosing in "price1" emits priceChosen(0, index).
  for (int p = 0; p < 3; ++p) {
    prices_[p] = new QComboBox(this);
    prices_[p]->setObjectName(QStringLiteral("price%1").arg(p + 1));
    connect(prices_[p], &QComboBox::activated, this, [this, p](int index) { emit priceChosen(p, index); });
    auto* inputs = new QToolButton(this);
    inputs->setText(QStringLiteral("..."));
    inputs->setObjectName(QStringLiteral("priceInputs%1").arg(p + 1));
    inputs->setToolTip(tr("Edit Price %1").arg(p + 1));
    connect(inputs, &QToolButton::clicked, this, [this, p] { emit priceInputsAsked(p); });
    fields[p] = Named(tr("Price %1").arg(p + 1), {prices_[p], inputs}, this);
  }
  const auto text = [this](const QString& words) { return new QLabel(words, this); };
  first->addWidget(fields[0]);
  // The loose signs have no name above them, so they are aligned to the bottom to stand level with
  // the boxes.
  first->addWidget(sign_, 0, Qt::AlignBottom);
  first->addWidget(Named(tr("Constant"), {constant_}, this));
  first->addWidget(text(tr("X  (")), 0, Qt::AlignBottom);
  first->addStretch(1);
  second->addSpacing(24);
  second->addWidget(abs_, 0, Qt::AlignBottom);
  second->addWidget(fields[1]);
  second->addWidget(text(tr("-")), 0, Qt::AlignBottom);
  second->addWidget(fields[2]);
  second->addWidget(text(tr(")")), 0, Qt::AlignBottom);
  second->addStretch(1);
}

// types must point to three vectors, one per price. Refilling leaves a combo on its first name, so
// a Show has to follow to restore the chosen positions.
void PriceFormulaRow::FillPrices(const std::vector<GPNodeType> types[3], bool exit) {
  for (int p = 0; p < 3; ++p) {
    // Clearing and adding items moves the current index; the combo's signals stay blocked until
    // the end of this pass of the loop.
    const QSignalBlocker block(prices_[p]);
    prices_[p]->clear();
    for (const std::wstring& name : PriceNodeNames(types[p], exit, p)) prices_[p]->addItem(ui::Q(name));
  }
}

// Uses setters that do not set off the row's signals, as activated, clicked and textEdited come
// from user actions. An owner can therefore call it from its own handlers.
void PriceFormulaRow::Show(const std::int32_t positions[3], const std::wstring& sign, const std::wstring& constant,
                           bool abs) {
  for (int p = 0; p < 3; ++p) prices_[p]->setCurrentIndex(positions[p]);
  sign_->setText(ui::Q(sign));
  if (!constant_->hasFocus()) constant_->setText(ui::Q(constant));
  abs_->setChecked(abs);
}
