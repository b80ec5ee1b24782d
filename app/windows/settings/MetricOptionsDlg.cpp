/*
 * Edits the options in model_ and writes them to the caller's settings on OK. The constructor
 * fills the controls from the model, and later edits go back into it through signals as they are
 * made. The length is the exception: its number is read in accept, which then applies the model
 * and records in changed_ what Apply returned. settings_ is a reference, so the settings must
 * outlive the dialog.
 */
#include "app/windows/settings/MetricOptionsDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/SettingsWrite.h"
#include "app/windows/settings/DialogRows.h"
#include "platform/UserPrompts.h"
#include "ui/WideText.h"

namespace {

QLineEdit* IdEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QStringLiteral("edit_%1").arg(id));
  return edit;
}

}  // namespace

MetricOptionsDlg::MetricOptionsDlg(GPSettings& settings, std::function<void()> markModified, QWidget* parent)
    : QDialog(parent), settings_(settings), markModified_(std::move(markModified)) {
  setObjectName(QStringLiteral("dialog_437"));
  setWindowTitle(QStringLiteral("Metric Options"));
  model_.Load(settings_);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Ideal Matches Metric"), this);
  auto* grid = new QGridLayout(group);
  sides_ = new QComboBox(group);
  sides_->setObjectName(QStringLiteral("combo_1075"));
  sides_->addItems({QStringLiteral("Long Only"), QStringLiteral("Short Only"), QStringLiteral("Long/Short")});
  // A value outside 0 to 2 shows as no choice. The model keeps it, because activated fires only
  // when the user picks a row.
  sides_->setCurrentIndex(model_.sides >= 0 && model_.sides <= 2 ? model_.sides : -1);
  fixed_ = new QRadioButton(QStringLiteral("Fixed size ideal trades"), group);
  fixed_->setObjectName(QStringLiteral("radio_1395"));
  adaptive_ = new QRadioButton(QStringLiteral("Ideal trades adaptive to ATR"), group);
  adaptive_->setObjectName(QStringLiteral("radio_1024"));
  auto* modes = new QButtonGroup(this);
  // The button ids double as the values of model_.adaptive: 0 for fixed, 1 for adaptive.
  modes->addButton(fixed_, 0);
  modes->addButton(adaptive_, 1);
  const int ids[4] = {1394, 1396, 1397, 1398};
  const char* labels[4] = {"Min profit (per share/contract): ", "Max MAE (per share/contract):",
                           "Min profit, multiple of ATR:", "Max MAE, multiple of ATR:"};
  for (int i = 0; i < 4; ++i) reals_[i] = IdEdit(group, ids[i]);
  length_ = IdEdit(group, 1399);
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Market sides:"), group), row, 0);
  grid->addWidget(sides_, row++, 1);
  grid->addWidget(fixed_, row++, 0, 1, 2);
  // reals_ 0 and 1 belong under the fixed-size button, 2 and 3 under the ATR button.
  for (int i = 0; i < 2; ++i) {
    grid->addWidget(new QLabel(QLatin1String(labels[i]), group), row, 0);
    grid->addWidget(reals_[i], row++, 1);
  }
  grid->addWidget(adaptive_, row++, 0, 1, 2);
  for (int i = 2; i < 4; ++i) {
    grid->addWidget(new QLabel(QLatin1String(labels[i]), group), row, 0);
    grid->addWidget(reals_[i], row++, 1);
  }
  grid->addWidget(new QLabel(QStringLiteral("Averaging length of ATR:"), group), row, 0);
  grid->addWidget(length_, row++, 1);
  layout->addWidget(group);
  layout->addLayout(HelpOkCancelRow(this, 1400, QStringLiteral("Open help topic for Metric Options"), L"Charts_using.htm"));

  for (int i = 0; i < 4; ++i) reals_[i]->setText(ui::Q(model_.texts[i]));
  length_->setText(QString::number(model_.atrLength));
  ShowMode();
  // textEdited reports typing but not setText, so filling the boxes does not count as an edit. i
  // is copied, as the loop is over when the handler runs. ShowMode follows because the radio must
  // match the model after the call.
  for (int i = 0; i < 4; ++i)
    connect(reals_[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      model_.TypeReal(i, text.toStdWString());
      ShowMode();
    });
  connect(length_, &QLineEdit::textEdited, this, [this] {
    model_.TypeLength();
    ShowMode();
  });
  connect(modes, &QButtonGroup::idClicked, this, [this](int id) { model_.adaptive = id; });
  connect(sides_, &QComboBox::activated, this, [this](int index) { model_.sides = index; });
}

// Checking one button unchecks the other through their exclusive group, and idClicked is not
// emitted, so this cannot loop back into the model.
void MetricOptionsDlg::ShowMode() { (model_.adaptive != 0 ? adaptive_ : fixed_)->setChecked(true); }

// Only the length is checked here, with model_.atrLength as its target; the four real values
// reached the model as text while they were typed. A refusal returns before Apply and keeps the
// dialog open.
void MetricOptionsDlg::accept() {
  const std::wstring prompt = CheckInteger(length_->text().toStdWString(), model_.atrLength);
  if (!prompt.empty()) {
    platform::ShowMessageBox(L"Metric Options", prompt, platform::kMbOk, platform::kMbIconExclamation);
    length_->setFocus();
    return;
  }
  SettingsWrite write(markModified_);
  // Set before the dialog closes, so the opener can ask Changed() as soon as it resumes.
  changed_ = model_.Apply(settings_, write);
  QDialog::accept();
}
