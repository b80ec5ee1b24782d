#include "editor/windows/tabs/OrderDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "core/UtilitiesNumberText.h"
#include "platform/UserPrompts.h"
#include "ui/ModalRun.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

QDialogButtonBox* Buttons(QDialog* dialog, const wchar_t* topic, const QString& tip) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QPushButton* help = buttons->addButton(QObject::tr(" Help"), QDialogButtonBox::HelpRole);
  help->setObjectName(QStringLiteral("help"));
  help->setToolTip(tip);
  QObject::connect(help, &QPushButton::clicked, dialog, [topic] { platform::OpenHelpTopic(topic); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

PriceInputsDialog::PriceInputsDialog(PriceNodeInputs& inputs, QWidget* parent) : QDialog(parent), inputs_(inputs) {
  setObjectName(QStringLiteral("OrderIndInputsDlg"));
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
    input->addItems({tr("Open"), tr("High"), tr("Low"), tr("Close")});
    input->setCurrentIndex(inputs.inputIndex);
    connect(input, &QComboBox::currentIndexChanged, this, [this](int index) { inputs_.inputIndex = index; });
    form->addRow(tr("Price Input:"), input);
  }
  auto* length = new QSpinBox(this);
  length->setObjectName(QStringLiteral("length"));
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
  layout->addWidget(Buttons(this, L"Orders_EntryPrice.htm", tr("Open help topic for order indicator input selection")));
}

bool AskPriceInputs(PriceNodeInputs& inputs, QWidget* parent) {
  PriceNodeInputs working = inputs;
  PriceInputsDialog dialog(working, parent);
  if (ui::RunModal(dialog) != QDialog::Accepted) return false;
  inputs = working;
  return true;
}

StopTargetDialog::StopTargetDialog(StopTargetDetails& details, QWidget* parent) : QDialog(parent), details_(details) {
  setObjectName(QStringLiteral("StopLimitExitDlg"));
  setWindowTitle(Q(details.Title()));
  auto* layout = new QGridLayout(this);
  auto* methods = new QButtonGroup(this);
  const QString names[3] = {tr("Fixed amount from entry:"), tr("Percentage of entry from entry:"),
                            tr("Calculated exit price:")};
  for (int m = 0; m < 3; ++m) {
    auto* radio = new QRadioButton(names[m], this);
    radio->setObjectName(QStringLiteral("method_%1").arg(m));
    radio->setChecked(details.method == m);
    methods->addButton(radio, m);
  }
  connect(methods, &QButtonGroup::idClicked, this, [this](int m) {
    details_.ChooseMethod(m);
    Show();
  });
  amount_ = new QLineEdit(Q(details.amountText), this);
  amount_->setObjectName(QStringLiteral("amount"));
  percent_ = new QLineEdit(Q(details.percentText), this);
  percent_->setObjectName(QStringLiteral("percent"));
  constant_ = new QLineEdit(Q(details.constantText), this);
  constant_->setObjectName(QStringLiteral("constant"));
  connect(amount_, &QLineEdit::textEdited, this, [this, methods](const QString& text) {
    details_.EditAmount(text.toStdWString());
    methods->button(0)->setChecked(true);
  });
  connect(percent_, &QLineEdit::textEdited, this, [this, methods](const QString& text) {
    details_.EditPercent(text.toStdWString());
    methods->button(1)->setChecked(true);
  });
  connect(constant_, &QLineEdit::textEdited, this, [this, methods](const QString& text) {
    details_.EditConstant(text.toStdWString());
    methods->button(2)->setChecked(true);
    Show();
  });
  layout->addWidget(methods->button(0), 0, 0);
  layout->addWidget(amount_, 0, 1);
  layout->addWidget(new QLabel(tr("per share/contract"), this), 0, 2);
  layout->addWidget(methods->button(1), 1, 0);
  layout->addWidget(percent_, 1, 1);
  layout->addWidget(new QLabel(tr("%"), this), 1, 2);
  layout->addWidget(methods->button(2), 2, 0);
  auto* sign = new QLabel(Q(details.SignText()), this);
  sign->setObjectName(QStringLiteral("sign"));
  auto* abs = new QCheckBox(tr("Use Abs Val )  ("), this);
  abs->setObjectName(QStringLiteral("abs"));
  abs->setChecked(details.copies[2].absDifference != 0);
  connect(abs, &QCheckBox::clicked, this, [this, methods](bool on) {
    details_.SetAbsDifference(on);
    methods->button(2)->setChecked(true);
    Show();
  });
  auto* priceRow = new QHBoxLayout;
  for (int p = 0; p < 3; ++p) {
    prices_[p] = new QComboBox(this);
    prices_[p]->setObjectName(QStringLiteral("price%1").arg(p + 1));
    for (const std::wstring& name : PriceNodeNames(details.priceTypes[p], true, p)) prices_[p]->addItem(Q(name));
    prices_[p]->setCurrentIndex(details.pricePosition[p]);
    connect(prices_[p], &QComboBox::activated, this, [this, p, methods](int index) {
      details_.ChoosePrice(p, index, [this](PriceNodeInputs& inputs) { return AskPriceInputs(inputs, this); });
      methods->button(2)->setChecked(true);
      Show();
    });
    auto* edit = new QPushButton(QStringLiteral("..."), this);
    edit->setObjectName(QStringLiteral("priceInputs%1").arg(p + 1));
    edit->setToolTip(tr("Edit Price %1").arg(p + 1));
    connect(edit, &QPushButton::clicked, this, [this, p, methods] {
      details_.EditPriceInputs(p, [this](PriceNodeInputs& inputs) { return AskPriceInputs(inputs, this); });
      Show();
    });
    if (p == 1) {
      priceRow->addWidget(sign);
      priceRow->addWidget(constant_);
      priceRow->addWidget(new QLabel(tr("X  ("), this));
      priceRow->addWidget(abs);
    }
    if (p == 2) priceRow->addWidget(new QLabel(tr("-"), this));
    priceRow->addWidget(prices_[p]);
    priceRow->addWidget(edit);
  }
  priceRow->addWidget(new QLabel(tr(")"), this));
  layout->addLayout(priceRow, 3, 0, 1, 3);
  layout->addWidget(new QLabel(tr("Preview:"), this), 4, 0);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("preview"));
  layout->addWidget(preview_, 4, 1, 1, 2);
  layout->addWidget(Buttons(this, L"Orders_ExitOrders.htm", tr("Open help topic for exit order input selection")), 5,
                    0, 1, 3);
  Show();
}

void StopTargetDialog::Show() { preview_->setText(Q(details_.preview)); }
