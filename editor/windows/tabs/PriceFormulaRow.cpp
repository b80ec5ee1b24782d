#include "editor/windows/tabs/PriceFormulaRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/orders/OrderPricing.h"
#include "ui/WideText.h"

PriceFormulaRow::PriceFormulaRow(const QString& constantName, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("priceFormula"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  sign_ = new QLabel(this);
  sign_->setObjectName(QStringLiteral("sign"));
  constant_ = new QLineEdit(this);
  constant_->setObjectName(constantName);
  connect(constant_, &QLineEdit::textEdited, this, &PriceFormulaRow::constantEdited);
  abs_ = new QCheckBox(tr("Use Abs Val )  ("), this);
  abs_->setObjectName(QStringLiteral("abs"));
  connect(abs_, &QCheckBox::clicked, this, &PriceFormulaRow::absClicked);
  for (int p = 0; p < 3; ++p) {
    prices_[p] = new QComboBox(this);
    prices_[p]->setObjectName(QStringLiteral("price%1").arg(p + 1));
    connect(prices_[p], &QComboBox::activated, this, [this, p](int index) { emit priceChosen(p, index); });
    auto* inputs = new QPushButton(QStringLiteral("..."), this);
    inputs->setObjectName(QStringLiteral("priceInputs%1").arg(p + 1));
    inputs->setToolTip(tr("Edit Price %1").arg(p + 1));
    connect(inputs, &QPushButton::clicked, this, [this, p] { emit priceInputsAsked(p); });
    if (p == 1) {
      row->addWidget(sign_);
      row->addWidget(constant_);
      row->addWidget(new QLabel(tr("X  ("), this));
      row->addWidget(abs_);
    }
    if (p == 2) row->addWidget(new QLabel(tr("-"), this));
    row->addWidget(prices_[p]);
    row->addWidget(inputs);
  }
  row->addWidget(new QLabel(tr(")"), this));
}

void PriceFormulaRow::FillPrices(const std::vector<GPNodeType> types[3], bool exit) {
  for (int p = 0; p < 3; ++p) {
    const QSignalBlocker block(prices_[p]);
    prices_[p]->clear();
    for (const std::wstring& name : PriceNodeNames(types[p], exit, p)) prices_[p]->addItem(ui::Q(name));
  }
}

void PriceFormulaRow::Show(const std::int32_t positions[3], const std::wstring& sign, const std::wstring& constant,
                           bool abs) {
  for (int p = 0; p < 3; ++p) prices_[p]->setCurrentIndex(positions[p]);
  sign_->setText(ui::Q(sign));
  if (!constant_->hasFocus()) constant_->setText(ui::Q(constant));
  abs_->setChecked(abs);
}
