/*
 * Edits network settings in two dialogs that work on their own model and hand values back only on
 * OK. DnnSettingsDlg loads its model from the open project, fills the boxes from it, and reads
 * them back through ReadBoxes before it steps the inputs, recounts the weights or accepts. On OK
 * the model is applied to the project, and after that the program's folder is updated and stored
 * if the model reports a change. GeneticSettingsDlg is opened from the main dialog, and its values
 * stay in the main dialog's model until that one is accepted.
 */
#include "app/windows/settings/DnnSettingsDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/SettingsWrite.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "ui/HelpButton.h"
#include "ui/IntegerField.h"
#include "ui/ModalRun.h"
#include "ui/WideText.h"

using ui::Q;

namespace {

QLineEdit* Edit(QWidget* parent, const QString& name, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  return edit;
}

QToolButton* HelpButton(QWidget* parent, const char* tip, const wchar_t* topic) {
  auto* help = ui::MakeHelpButton(parent, QString::fromUtf8(tip), topic);
  help->setObjectName(QStringLiteral("button_help"));
  return help;
}

// Parses the box into value. CheckNumber answers with an empty prompt for a good number; otherwise
// its text is shown and the focus returns to the box, so the user lands on the entry to correct.
// Callers stop at false.
bool ReadReal(QLineEdit* edit, double& value) {
  const std::wstring prompt = CheckNumber(edit->text().toStdWString(), value);
  if (prompt.empty()) return true;
  platform::ShowMessageBox(L"Varkel", prompt, platform::kMbOk, platform::kMbIconExclamation);
  edit->setFocus();
  return false;
}

// An existing folder, else Documents/Quenlor Varkel/Weights/, made when missing.
QString WeightsStart(const std::wstring& folder) {
  if (!folder.empty() && QDir(Q(folder)).exists()) return Q(folder);
  const QString made = Q(platform::DocumentsFolder()) + QStringLiteral("/Quenlor Varkel/Weights/");
  // mkpath creates missing parent folders too and succeeds when the folder is already there, so no
  // check is needed first.
  QDir().mkpath(made);
  return made;
}

}  // namespace

// Works on a copy of the values, so Cancel leaves the caller's set untouched. The caller takes
// Values() after an accepted run.
GeneticSettingsDlg::GeneticSettingsDlg(const GeneticSettingsModel& values, QWidget* parent)
    : QDialog(parent), model_(values) {
  setObjectName(QStringLiteral("dialog_604"));
  setWindowTitle(QStringLiteral("Genetic Optimization Settings"));
  auto* grid = new QGridLayout(this);
  population_ = Edit(this, QStringLiteral("edit_population"), QString::number(model_.population));
  generations_ = Edit(this, QStringLiteral("edit_generations"), QString::number(model_.generations));
  grid->addWidget(new QLabel(QStringLiteral("Population Size:"), this), 0, 0);
  grid->addWidget(population_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Generations:"), this), 1, 0);
  grid->addWidget(generations_, 1, 1);
  // Adds one slider row: caption, slider and a live percent text. The text label is named after
  // the slider, for example "slider_mutation_text".
  auto slider = [this, grid](int row, const char* label, const char* name, int position) {
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(QString::fromUtf8(name));
    s->setRange(0, 100);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setValue(position);
    // The start text is set here because setValue above runs before the signal is connected.
    auto* text = new QLabel(Q(GeneticSettingsModel::PercentText(position)), this);
    text->setObjectName(QString::fromUtf8(name) + QStringLiteral("_text"));
    connect(s, &QSlider::valueChanged, text, [text](int v) { text->setText(Q(GeneticSettingsModel::PercentText(v))); });
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    grid->addWidget(s, row, 1);
    grid->addWidget(text, row, 2);
    return s;
  };
  crossover_ = slider(2, "Crossover Pct:", "slider_crossover", model_.crossoverPct);
  mutation_ = slider(3, "Mutation Pct:", "slider_mutation", model_.mutationPct);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpButton(this, "Open Neural Network Settings help topic", L"Settings_DNNs.htm"));
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  connect(ok, &QPushButton::clicked, this, &GeneticSettingsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 4, 0, 1, 3);
}

void GeneticSettingsDlg::accept() {
  // Reading stops at the first bad box and the dialog stays open. A population already read
  // remains in this dialog's model, which does no harm since the caller takes the values only
  // after acceptance.
  if (!ui::ExchangeInteger(population_, model_.population) || !ui::ExchangeInteger(generations_, model_.generations))
    return;
  model_.crossoverPct = crossover_->value();
  model_.mutationPct = mutation_->value();
  // Clamp comes last, so it sees boxes and sliders together before the caller reads Values().
  model_.Clamp();
  QDialog::accept();
}

// programFolder is kept by reference and written on OK, so it must outlive the dialog. The model
// is loaded before any widget is built, because the widgets take their start values from it.
DnnSettingsDlg::DnnSettingsDlg(ProjectAccess project, std::wstring& programFolder, std::function<void()> storeFolder,
                               NetworkChooser chooseNetwork, QWidget* parent)
    : QDialog(parent), project_(std::move(project)), programFolder_(programFolder),
      storeFolder_(std::move(storeFolder)) {
  setObjectName(QStringLiteral("dialog_451"));
  setWindowTitle(QStringLiteral("DNN Settings"));
  // Without an open project the model gets a null settings pointer, and the number boxes are left
  // empty instead of showing its values.
  model_.Load(project_.IsOpen() ? project_.settings : nullptr, programFolder_, platform::DateTime::Now());
  const bool open = project_.IsOpen();
  auto number = [open](int v) { return open ? QString::number(v) : QString(); };

  auto* layout = new QVBoxLayout(this);
  auto* shape = new QGroupBox(QStringLiteral("Network"), this);
  auto* sg = new QGridLayout(shape);
  int row = 0;
  // Takes the row counter by reference, so the order of the calls is the order on screen.
  auto addRow = [&](const char* label, QWidget* field) {
    sg->addWidget(new QLabel(QString::fromUtf8(label), shape), row, 0);
    sg->addWidget(field, row++, 1);
  };
  inputs_ = Edit(shape, QStringLiteral("edit_inputs"), number(model_.inputs));
  auto* inputsRow = new QWidget(shape);
  auto* ir = new QHBoxLayout(inputsRow);
  ir->setContentsMargins(0, 0, 0, 0);
  ir->addWidget(inputs_);
  for (const auto& [text, delta] : {std::pair{"-", -1}, std::pair{"+", 1}}) {
    auto* arrow = new QToolButton(inputsRow);
    arrow->setText(QString::fromUtf8(text));
    arrow->setObjectName(delta < 0 ? QStringLiteral("spin_down") : QStringLiteral("spin_up"));
    // A plain copy for the lambda, since a structured binding such as delta cannot be captured
    // before C++20.
    const int step = delta;
    connect(arrow, &QToolButton::clicked, this, [this, step] {
      // The boxes are read first, so the step starts from the number just typed: 12 typed over 10
      // is stepped from 12. A box without a number stops the step.
      if (!ReadBoxes()) return;
      model_.StepInputs(step);
      inputs_->setText(QString::number(model_.inputs));
      // setText does not emit textEdited, so the count has to be refreshed here explicitly.
      ShowWeightCount();
    });
    ir->addWidget(arrow);
  }
  addRow("Initial number of inputs (may change during evolution):", inputsRow);
  lookback_ = Edit(shape, QStringLiteral("edit_lookback"), number(model_.lookback));
  addRow("Look-back length (bars) for scaling:", lookback_);
  batch_ = Edit(shape, QStringLiteral("edit_batch"), number(model_.batchSize));
  addRow("Batch size for training:", batch_);
  predict_ = Edit(shape, QStringLiteral("edit_predict"), number(model_.predictBars));
  addRow("PredictIon (bars ahead):", predict_);
  nodes_ = Edit(shape, QStringLiteral("edit_nodes"), number(model_.nodes));
  addRow("Number of nodes per layer:", nodes_);
  layers_ = Edit(shape, QStringLiteral("edit_layers"), number(model_.layers));
  addRow("Number of hidden layers:", layers_);
  weightCount_ = new QLabel(shape);
  weightCount_->setObjectName(QStringLiteral("weight_count"));
  addRow("Total number of weights:", weightCount_);
  minChange_ = Edit(shape, QStringLiteral("edit_minchange"), open ? Q(ShortestRealText(model_.minPriceChange)) : QString());
  addRow("Min price change prediction for trading (points):", minChange_);
  weightsFile_ = Edit(shape, QStringLiteral("edit_weightsfile"), Q(model_.weightsTitle));
  auto* folderButton = new QPushButton(QStringLiteral("Select Folder..."), shape);
  folderButton->setObjectName(QStringLiteral("button_folder"));
  folderButton->setToolTip(QStringLiteral("Select folder to store weights of neural networks"));
  connect(folderButton, &QPushButton::clicked, this, [this] {
    const std::wstring chosen = platform::ShowFolderDialog(L"Select Folder", WeightsStart(model_.weightsFolder).toStdWString());
    // Cancel keeps the old folder, and this check also guarantees that back() below has a
    // character to look at.
    if (chosen.empty()) return;
    model_.weightsFolder = chosen;
    // The folder is kept with a closing separator: "D:/Nets" becomes "D:/Nets/", while a path
    // already ending in either slash stays as it is.
    if (model_.weightsFolder.back() != L'/' && model_.weightsFolder.back() != L'\\') model_.weightsFolder += L'/';
  });
  auto* fileRow = new QWidget(shape);
  auto* fr = new QHBoxLayout(fileRow);
  fr->setContentsMargins(0, 0, 0, 0);
  fr->addWidget(weightsFile_);
  fr->addWidget(folderButton);
  addRow("File name for weights:", fileRow);
  layout->addWidget(shape);
  // These three boxes refresh the weight count while the user types. ReadBoxes goes through the
  // other number boxes too, and when it fails the previous count stays on screen.
  for (QLineEdit* e : {inputs_, layers_, nodes_})
    connect(e, &QLineEdit::textEdited, this, [this] {
      if (ReadBoxes()) ShowWeightCount();
    });

  auto* objectives = new QGroupBox(QStringLiteral("Training objectives and conditions"), this);
  auto* og = new QGridLayout(objectives);
  // Objectives fill columns 0 and 1, conditions columns 2 and 3, each with its own row counter. A
  // metric missing on one side thus leaves no gap there: if metric 0 has no objective label,
  // metric 1's objective takes row 0.
  int orow = 0, crow = 0;
  for (int m = 0; m < DnnSettingsModel::kMetrics; ++m) {
    const auto i = static_cast<std::size_t>(m);
    // An empty label means the metric has no such setting. Its pointers stay null from the array
    // initialisers, and ReadBoxes and accept() test for that.
    if (!DnnSettingsModel::ObjectiveLabel(m).empty()) {
      objective_[i] = new QCheckBox(Q(DnnSettingsModel::ObjectiveLabel(m)), objectives);
      // Names carry the metric's index, not its row, so they do not shift when another metric
      // gains or loses a label.
      objective_[i]->setObjectName(QStringLiteral("objective_%1").arg(m));
      objective_[i]->setChecked(model_.objective[i]);
      weight_[i] = Edit(objectives, QStringLiteral("weight_%1").arg(m), Q(ShortestRealText(model_.weight[i])));
      og->addWidget(objective_[i], orow, 0);
      og->addWidget(weight_[i], orow++, 1);
    }
    if (!DnnSettingsModel::ConditionLabel(m).empty()) {
      condition_[i] = new QCheckBox(Q(DnnSettingsModel::ConditionLabel(m)), objectives);
      condition_[i]->setObjectName(QStringLiteral("condition_%1").arg(m));
      condition_[i]->setChecked(model_.condition[i]);
      value_[i] = Edit(objectives, QStringLiteral("value_%1").arg(m), Q(ShortestRealText(model_.value[i])));
      og->addWidget(condition_[i], crow, 2);
      og->addWidget(value_[i], crow++, 3);
    }
  }
  layout->addWidget(objectives);

  auto* training = new QGroupBox(QStringLiteral("Training"), this);
  auto* tg = new QGridLayout(training);
  // Both radio buttons share one parent, which makes Qt keep them exclusive, so accept() needs to
  // look only at adam_.
  adam_ = new QRadioButton(QStringLiteral("Adam (SGD with backpropagation)"), training);
  adam_->setObjectName(QStringLiteral("radio_adam"));
  genetic_ = new QRadioButton(QStringLiteral("Neuroevolutionary (genetic optimization)"), training);
  genetic_->setObjectName(QStringLiteral("radio_genetic"));
  (model_.useAdam != 0 ? adam_ : genetic_)->setChecked(true);
  epochs_ = Edit(training, QStringLiteral("edit_epochs"), number(model_.epochs));
  auto* geneticButton = new QPushButton(QStringLiteral("Settings..."), training);
  geneticButton->setObjectName(QStringLiteral("button_genetic"));
  geneticButton->setToolTip(QStringLiteral("Select settings for genetic optimization"));
  connect(geneticButton, &QPushButton::clicked, this, [this] {
    GeneticSettingsDlg dialog(model_.genetic, this);
    // Accepted values go into this dialog's model only; cancelling the main dialog later drops
    // them as well.
    if (ui::RunModal(dialog) == QDialog::Accepted) model_.genetic = dialog.Values();
  });
  tg->addWidget(adam_, 0, 0);
  tg->addWidget(new QLabel(QStringLiteral("Epochs:"), training), 0, 1);
  tg->addWidget(epochs_, 0, 2);
  tg->addWidget(genetic_, 1, 0);
  tg->addWidget(geneticButton, 1, 1, 1, 2);
  include_ = new QCheckBox(QStringLiteral("Include DNN in strategies"), training);
  include_->setObjectName(QStringLiteral("check_include"));
  include_->setChecked(model_.include != 0);
  tg->addWidget(include_, 2, 0);
  tg->addWidget(new QLabel(QStringLiteral("DNN currently selected for strategies:"), training), 3, 0);
  dnnFile_ = new QLabel(Q(model_.DnnFileName()), training);
  dnnFile_->setObjectName(QStringLiteral("dnn_file"));
  tg->addWidget(dnnFile_, 3, 1);
  auto* select = new QPushButton(QStringLiteral("Select DNN..."), training);
  select->setObjectName(QStringLiteral("button_select"));
  select->setToolTip(QStringLiteral("Select previously built deep neural network for inclusion in strategies"));
  // Calling an empty std::function throws, so the button is disabled when no chooser was supplied.
  select->setEnabled(static_cast<bool>(chooseNetwork));
  // The chooser is captured by value and so lives as long as the connection. It starts from the
  // current path and folder; an empty result means Cancel and changes neither. The folder goes to
  // folderCopy and does not touch programFolder_ here.
  connect(select, &QPushButton::clicked, this, [this, chooseNetwork] {
    const auto chosen = chooseNetwork(Selection{model_.dnnFile, model_.folderCopy});
    if (!chosen) return;
    model_.dnnFile = chosen->path;
    model_.folderCopy = chosen->folder;
    dnnFile_->setText(Q(model_.DnnFileName()));
  });
  tg->addWidget(select, 3, 2);
  layout->addWidget(training);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpButton(this, "Open Deep Neural Network (DNN) Settings help topic", L"Settings_DNNs.htm"));
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  connect(ok, &QPushButton::clicked, this, &DnnSettingsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Fills the count from the loaded model, as no box has been edited yet.
  ShowWeightCount();
}

// Copies the number boxes into the model one after another and stops at the first that fails, so
// the boxes before it have already been stored. That is harmless for the project, which sees the
// model only in accept(). Check boxes, radio buttons and the weights file name are not read here.
bool DnnSettingsDlg::ReadBoxes() {
  if (!project_.IsOpen()) return true;  // the boxes stay empty without a project
  // Each whole-number box is paired with its model field; a new integer setting needs an entry
  // here, or its edits are lost.
  for (auto [edit, target] : {std::pair{inputs_, &model_.inputs}, std::pair{lookback_, &model_.lookback},
                              std::pair{batch_, &model_.batchSize}, std::pair{predict_, &model_.predictBars},
                              std::pair{nodes_, &model_.nodes}, std::pair{layers_, &model_.layers},
                              std::pair{epochs_, &model_.epochs}})
    if (!ui::ExchangeInteger(edit, *target)) return false;
  if (!ReadReal(minChange_, model_.minPriceChange)) return false;
  for (std::size_t i = 0; i < DnnSettingsModel::kMetrics; ++i) {
    // Metrics without an objective or a condition have no box, hence the null tests.
    if (weight_[i] != nullptr && !ReadReal(weight_[i], model_.weight[i])) return false;
    if (value_[i] != nullptr && !ReadReal(value_[i], model_.value[i])) return false;
  }
  return true;
}

// Counts from the model, not from the boxes, so edits must pass through ReadBoxes first.
void DnnSettingsDlg::ShowWeightCount() { weightCount_->setText(Q(model_.WeightCountText())); }

void DnnSettingsDlg::accept() {
  // A bad number keeps the dialog open before anything is written to the project.
  if (!ReadBoxes()) return;
  // Check boxes cannot hold invalid input, so they are read only now, once the numbers have
  // passed.
  for (std::size_t i = 0; i < DnnSettingsModel::kMetrics; ++i) {
    if (objective_[i] != nullptr) model_.objective[i] = objective_[i]->isChecked();
    if (condition_[i] != nullptr) model_.condition[i] = condition_[i]->isChecked();
  }
  model_.weightsTitle = weightsFile_->text().toStdWString();
  model_.useAdam = adam_->isChecked() ? 1 : 0;
  model_.include = include_->isChecked() ? 1 : 0;
  // The settings pointer is dereferenced only with an open project. Apply receives the write
  // object built on markModified together with the settings.
  if (project_.IsOpen()) {
    SettingsWrite write(project_.markModified);
    model_.Apply(*project_.settings, write);
  }
  // Runs without a project too, because the folder belongs to the program. TakeFolder stands first
  // so that it is called even when no storeFolder_ was given; the callback runs only if it returns
  // true.
  if (model_.TakeFolder(programFolder_) && storeFolder_) storeFolder_();
  QDialog::accept();
}
