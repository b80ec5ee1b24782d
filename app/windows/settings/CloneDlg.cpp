/*
 * Asks how many copies of a strategy to make and how to make them, with a CloneSettings loaded
 * into a model that follows the dialog. Radio choices reach the model as they are clicked, while
 * the number of copies is checked only in accept, which keeps the dialog open until the number
 * passes.
 */
#include "app/windows/settings/CloneDlg.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dialogs/FieldCheck.h"
#include "platform/UserPrompts.h"
#include "ui/HelpButton.h"

namespace {

// Button ids in the group count from 0 in list order and are what the model stores; the number in
// the list only names the object. Separate groups are needed because all the radios share one
// parent and would otherwise exclude each other.
QButtonGroup* Radios(QWidget* parent, QBoxLayout* layout, std::initializer_list<std::pair<int, const char*>> items) {
  auto* group = new QButtonGroup(parent);
  int i = 0;
  for (const auto& [id, text] : items) {
    auto* radio = new QRadioButton(QLatin1String(text), parent);
    radio->setObjectName(QStringLiteral("radio_%1").arg(id));
    group->addButton(radio, i++);
    layout->addWidget(radio);
  }
  return group;
}

}  // namespace

CloneDlg::CloneDlg(const CloneSettings& settings, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog_439"));
  setWindowTitle(QStringLiteral("Clone Settings"));
  model_.Load(settings);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Number of copies:"), this));
  copies_ = new QLineEdit(QString::number(model_.copies), this);
  copies_->setObjectName(QStringLiteral("edit_1402"));
  row->addWidget(copies_);
  layout->addLayout(row);
  exact_ = Radios(this, layout, {{1403, "Exact copies"}, {1024, "Randomly mutate:"}});
  mutation_ = Radios(this, layout, {{1404, "Parameter values only"}, {1026, "Parameters plus logic"}});
  replacement_ = Radios(this, layout,
                        {{1405, "Add to population; don't replace existing strategies."},
                         {1028, "Replace least fit strategies."},
                         {1160, "Use negative tournament selection (i.e., replace least-fit of randomly selected strategies)."}});
  // The exact and mutation choices must be 0 or 1, as button() returns null for an unknown id. The
  // replacement choice is tested, so a value outside 0 to 2 leaves that group with nothing
  // checked.
  exact_->button(model_.exactChoice)->setChecked(true);
  mutation_->button(model_.mutationChoice)->setChecked(true);
  if (QAbstractButton* r = replacement_->button(model_.replacement)) r->setChecked(true);
  connect(mutation_, &QButtonGroup::idClicked, this, [this](int id) {
    // Choosing a mutation may change exactChoice in the model, so the first group is set again
    // from it. This doesn't set off the handler below, since idClicked answers to clicks and not
    // to setChecked.
    model_.ChooseMutation(id);
    exact_->button(model_.exactChoice)->setChecked(true);
  });
  connect(exact_, &QButtonGroup::idClicked, this, [this](int id) { model_.exactChoice = id; });
  connect(replacement_, &QButtonGroup::idClicked, this, [this](int id) { model_.replacement = id; });

  auto* buttons = new QHBoxLayout;
  auto* help = ui::MakeHelpButton(this, QStringLiteral("Open Clone Settings help topic"), L"Results_PerfTables.htm");
  help->setObjectName(QStringLiteral("button_1406"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  connect(ok, &QPushButton::clicked, this, &CloneDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CloneDlg::reject);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

void CloneDlg::accept() {
  // An empty prompt means the number was accepted. Otherwise the prompt is shown, the focus
  // returns to the box, and QDialog::accept is not reached.
  const std::wstring prompt = CheckInteger(copies_->text().toStdWString(), model_.copies);
  if (!prompt.empty()) {
    platform::ShowMessageBox(L"Clone Settings", prompt, platform::kMbOk, platform::kMbIconExclamation);
    copies_->setFocus();
    return;
  }
  QDialog::accept();
}
