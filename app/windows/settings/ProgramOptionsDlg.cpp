/*
 * Lets the user edit program-wide options in a local model, which is loaded from AppOptions in the
 * constructor and applied to it only when OK passes every check. The process count goes to the
 * model while it is typed or stepped; the wait time, auto-save box and attempt limit are read from
 * their controls in accept. The two chooser callbacks supply metric and folder lists, which also
 * wait in the model. Cancel discards all of it, because nothing before Apply writes to the
 * options.
 */
#include "app/windows/settings/ProgramOptionsDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dialogs/FieldCheck.h"
#include "app/shell/AppOptions.h"
#include "platform/UserPrompts.h"
#include "ui/HelpButton.h"

namespace {

QLabel* Wrapped(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  return label;
}

QGroupBox* Group(const char* title, QWidget* parent) { return new QGroupBox(QLatin1String(title), parent); }

// Turns a checker's result into a decision: an empty prompt means the value was accepted and gives
// false. Otherwise it shows the prompt, puts the focus on the faulty field and returns true, so
// that accept can stop with the dialog still open.
bool Refused(QLineEdit* edit, const std::wstring& prompt) {
  if (prompt.empty()) return false;
  platform::ShowMessageBox(L"Program Options", prompt, platform::kMbOk, platform::kMbIconExclamation);
  edit->setFocus();
  return true;
}

}  // namespace

ProgramOptionsDlg::ProgramOptionsDlg(AppOptions& options, GPArrayF<std::int32_t>* projectMetrics,
                                     MetricChooser chooseMetrics, FolderChooser chooseFolders, QWidget* parent)
    : QDialog(parent), options_(options), projectMetrics_(projectMetrics) {
  setObjectName(QStringLiteral("dialog_338"));
  setWindowTitle(QStringLiteral("Program Options"));
  // Loaded before any control exists; the fields are filled from the model at the end of the
  // constructor.
  model_.Load(options);
  auto* layout = new QVBoxLayout(this);

  auto* parallel = Group("Parallel Processing", this);
  auto* pg = new QGridLayout(parallel);
  processes_ = new QLineEdit(parallel);
  processes_->setObjectName(QStringLiteral("edit_1113"));
  processes_->setMaximumWidth(70);
  pg->addWidget(Wrapped("Maximum number of concurrent (parallel) processes used during build:", parallel), 0, 0);
  pg->addWidget(processes_, 0, 1);
  auto* up = new QToolButton(parallel);
  up->setObjectName(QStringLiteral("spin_1114_up"));
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(parallel);
  down->setObjectName(QStringLiteral("spin_1114_down"));
  down->setArrowType(Qt::DownArrow);
  pg->addWidget(up, 0, 2);
  pg->addWidget(down, 0, 3);
  pg->addWidget(Wrapped("This is normally set to the number of processor cores. Reduce the number to free up cores for "
                        "other processing tasks or increase the number if Varkel does not recognize all the processor "
                        "cores on this computer.",
                        parallel),
                1, 0, 1, 4);
  layout->addWidget(parallel);
  // The arrow control's own orientation: the reported step is subtracted.
  connect(up, &QToolButton::clicked, this, [this] {
    // Takes in the typed text first, so the step starts from the number on screen. If that text
    // isn't an integer, the model keeps its previous count, the step starts there and the bad text
    // is replaced.
    ReadProcesses();
    model_.StepProcesses(-1);
    processes_->setText(QString::number(model_.processes));
  });
  connect(down, &QToolButton::clicked, this, [this] {
    ReadProcesses();
    model_.StepProcesses(1);
    processes_->setText(QString::number(model_.processes));
  });
  // Each accepted edit is written back as the model now holds it. setText doesn't emit textEdited,
  // so this can't call itself. Text that isn't an integer, such as a cleared field, is left alone
  // so that the user can go on typing.
  connect(processes_, &QLineEdit::textEdited, this, [this] {
    if (ReadProcesses()) processes_->setText(QString::number(model_.processes));
  });

  auto* timeout = Group("Time-Out Interval", this);
  auto* tg = new QGridLayout(timeout);
  wait_ = new QLineEdit(timeout);
  wait_->setObjectName(QStringLiteral("edit_1141"));
  wait_->setMaximumWidth(90);
  tg->addWidget(Wrapped("Maximum time program will wait for a strategy to evaluate:", timeout), 0, 0);
  tg->addWidget(wait_, 0, 1);
  tg->addWidget(new QLabel(QStringLiteral("seconds"), timeout), 0, 2);
  tg->addWidget(Wrapped("Increase this time if the program gives a \"timed out\" error and you're willing to wait longer "
                        "for results.",
                        timeout),
                1, 0, 1, 3);
  layout->addWidget(timeout);

  auto* autosave = Group("Auto-Save", this);
  auto* ag = new QVBoxLayout(autosave);
  autoSave_ = new QCheckBox(QStringLiteral("Auto-save project file while building"), autosave);
  autoSave_->setObjectName(QStringLiteral("check_1267"));
  ag->addWidget(autoSave_);
  ag->addWidget(Wrapped("Select this option to automatically save the project file after each generation during the "
                        "build process.",
                        autosave));
  layout->addWidget(autosave);

  auto* metrics = Group("Default Performance Metrics", this);
  auto* mg = new QVBoxLayout(metrics);
  mg->addWidget(Wrapped("Use the button to change the list of performance metrics used for the current project and for "
                        "new projects. The chosen metrics are used in Build Results, GP Settings, and Build Metrics.",
                        metrics));
  auto* change = new QPushButton(QStringLiteral("Change Metrics..."), metrics);
  change->setObjectName(QStringLiteral("button_1016"));
  // An empty std::function would throw when called, so a missing chooser disables the button
  // instead.
  change->setEnabled(static_cast<bool>(chooseMetrics));
  // The picker always starts from the program's list, not from an earlier choice.
  connect(change, &QPushButton::clicked, this, [this, chooseMetrics] {
    // No result leaves an earlier choice pending. A picked list only waits in the model until OK.
    // The chooser is captured by value because the constructor's parameter is gone by the time of
    // a click.
    if (auto picked = chooseMetrics(options_.DefaultMetrics)) model_.pendingMetrics = *picked;
  });
  mg->addWidget(change);
  layout->addWidget(metrics);

  auto* folders = Group("Data File Folders", this);
  auto* fg = new QVBoxLayout(folders);
  fg->addWidget(Wrapped("Use the button to change where the program looks for data files.", folders));
  auto* folderButton = new QPushButton(QStringLiteral("Add or Change Data File Folders..."), folders);
  folderButton->setObjectName(QStringLiteral("button_1249"));
  folderButton->setEnabled(static_cast<bool>(chooseFolders));
  connect(folderButton, &QPushButton::clicked, this, [this, chooseFolders] {
    // Starts from the model's folders, so a second visit continues from the first one's choice,
    // unlike the metric picker above.
    if (auto chosen = chooseFolders(model_.folders)) model_.folders = *chosen;
  });
  fg->addWidget(folderButton);
  layout->addWidget(folders);

  auto* triesRow = new QHBoxLayout;
  tries_ = new QLineEdit(this);
  tries_->setObjectName(QStringLiteral("edit_1350"));
  tries_->setMaximumWidth(90);
  triesRow->addWidget(new QLabel(QStringLiteral("Maximum attemps to build strategy before stopping process:"), this));
  triesRow->addWidget(tries_);
  layout->addLayout(triesRow);

  auto* buttons = new QHBoxLayout;
  auto* help = ui::MakeHelpButton(this, QStringLiteral("Open Program Options help topic"), L"hid_build_options.htm");
  help->setObjectName(QStringLiteral("button_1130"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  connect(ok, &QPushButton::clicked, this, &ProgramOptionsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &ProgramOptionsDlg::reject);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // The handlers are already connected, but setting text from code doesn't trigger textEdited, so
  // filling the fields doesn't feed values back to the model.
  processes_->setText(QString::number(model_.processes));
  wait_->setText(QString::fromStdWString(ShortestRealText(model_.waitSeconds)));
  autoSave_->setChecked(model_.autoSave != 0);
  tries_->setText(QString::number(model_.buildTries));
}

// Passes the typed count to the model, or returns false and leaves the model as it was when the
// text isn't an integer.
bool ProgramOptionsDlg::ReadProcesses() {
  int value = 0;
  if (!CheckInteger(processes_->text().toStdWString(), value).empty()) return false;
  model_.TypeProcesses(value);
  return true;
}

// Checks the fields one by one and returns at the first refusal, with the options untouched.
// Values accepted before that stay in the model and are read again at the next OK.
void ProgramOptionsDlg::accept() {
  int processes = 0;
  if (Refused(processes_, CheckInteger(processes_->text().toStdWString(), processes))) return;
  model_.TypeProcesses(processes);
  // The checker gets the model's field as its output, with 0 and kMaxWaitSeconds as the limits.
  if (Refused(wait_, CheckNumber(wait_->text().toStdWString(), model_.waitSeconds, 0, ProgramOptionsModel::kMaxWaitSeconds)))
    return;
  model_.autoSave = autoSave_->isChecked() ? 1 : 0;
  // The lower limit of 1 means that zero attempts can't be entered.
  if (Refused(tries_, CheckInteger(tries_->text().toStdWString(), model_.buildTries, 1, INT_MAX))) return;
  // The result is kept because the caller asks for it through MetricsChanged() after the dialog
  // has closed.
  metricsChanged_ = model_.Apply(options_, projectMetrics_);
  QDialog::accept();
}
