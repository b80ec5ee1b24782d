/*
 * Edits a private copy of the property values. The constructor fills the controls from that copy,
 * a change of bar type is written back at once because the bar size box depends on it, and the
 * rest is written back in accept(). Each property has a check box next to its value that travels
 * to the model as a separate flag, so the value and the wish to set it are independent. Cancel
 * leaves the caller's own values as they were.
 */
#include "app/windows/library/SetSymPropsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/dialogs/FieldCheck.h"
#include "platform/UserPrompts.h"
#include "ui/WideText.h"

using ui::Q;

namespace {

// Makes a check box already in its stored state; the number becomes part of the object name, so
// 1356 gives "check_1356".
QCheckBox* Check(QWidget* parent, const char* text, int id, bool on) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(QStringLiteral("check_%1").arg(id));
  box->setChecked(on);
  return box;
}

}  // namespace

SetSymPropsDlg::SetSymPropsDlg(const SetSymPropsModel& values, QWidget* parent) : QDialog(parent), model_(values) {
  setObjectName(QStringLiteral("dialog_413"));
  setWindowTitle(QStringLiteral("Set Properties"));
  auto* symbols = new QPlainTextEdit(Q(model_.symbolsText), this);
  symbols->setObjectName(QStringLiteral("edit_1297"));
  symbols->setReadOnly(true);
  barType_ = new QComboBox(this);
  barType_->setObjectName(QStringLiteral("combo_1300"));
  for (const std::wstring& name : SetSymPropsModel::BarTypeNames()) barType_->addItem(Q(name));
  // Set before the change handler is connected, so filling the control does not run the handler
  // while the other controls are still being built.
  barType_->setCurrentIndex(model_.choice.barType);
  barSize_ = new QLineEdit(Q(ShortestRealText(model_.choice.barSize)), this);
  barSize_->setObjectName(QStringLiteral("edit_1301"));
  barSize_->setEnabled(model_.BarSizeEnabled());
  costs_ = new QLineEdit(Q(ShortestRealText(model_.choice.cost)), this);
  costs_->setObjectName(QStringLiteral("edit_1303"));
  connect(barType_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The type has to be stored before the model is asked again, so that its answer can follow the
    // new choice.
    model_.choice.barType = index;
    barSize_->setEnabled(model_.BarSizeEnabled());
  });
  primary_ = Check(this, "Set all data series to Primary", 1356, model_.choice.primary);
  setBarType_ = Check(this, "Bar Type:", 1357, model_.choice.setBarType);
  setBarSize_ = Check(this, "Bar Size:", 1358, model_.choice.setBarSize);
  setCosts_ = Check(this, "Trading Costs:", 1336, model_.choice.setCost);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  connect(ok, &QPushButton::clicked, this, &SetSymPropsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Set properties for the following symbols:"), this), 0, 0, 1, 2);
  grid->addWidget(symbols, 1, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Set the following properties:"), this), 2, 0, 1, 2);
  grid->addWidget(primary_, 3, 0, 1, 2);
  grid->addWidget(setBarType_, 4, 0);
  grid->addWidget(barType_, 4, 1);
  grid->addWidget(setBarSize_, 5, 0);
  grid->addWidget(barSize_, 5, 1);
  grid->addWidget(setCosts_, 6, 0);
  grid->addWidget(costs_, 6, 1);
  grid->addWidget(ok, 7, 0);
  grid->addWidget(cancel, 7, 1);
}

// Closes the dialog only when both numbers pass. An empty prompt means the number was accepted;
// otherwise the prompt is shown, the faulty box gets the focus and the dialog stays open.
void SetSymPropsDlg::accept() {
  // Bar size comes first, so when both boxes are wrong the user hears about that one and meets the
  // cost on the next try. Both are checked whether or not their check boxes are ticked.
  for (auto [edit, target] : {std::pair{barSize_, &model_.choice.barSize}, std::pair{costs_, &model_.choice.cost}}) {
    const std::wstring prompt = CheckNumber(edit->text().toStdWString(), *target);
    if (!prompt.empty()) {
      platform::ShowMessageBox(L"Varkel", prompt, platform::kMbOk, platform::kMbIconExclamation);
      edit->setFocus();
      return;
    }
  }
  // Reached only after both numbers have passed, so a refused OK leaves the flags in the model
  // unchanged.
  model_.choice.barType = barType_->currentIndex();
  model_.choice.primary = primary_->isChecked();
  model_.choice.setBarType = setBarType_->isChecked();
  model_.choice.setBarSize = setBarSize_->isChecked();
  model_.choice.setCost = setCosts_->isChecked();
  QDialog::accept();
}
