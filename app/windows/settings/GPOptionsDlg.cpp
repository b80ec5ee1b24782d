/*
 * Builds a settings pop-up and moves values between its controls and model_, a working copy loaded
 * from the project's settings. The constructor loads the model, creates the widgets in three group
 * boxes and then calls WriteControls to fill them. An arrow press goes through ReadControls, a
 * step method of the model and WriteControls, so typed text counts before the step. Store reads
 * the controls once more and applies the model to the settings.
 */
#include "app/windows/settings/GPOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/SettingsWrite.h"

namespace {
constexpr int kPop = BuildOptionsModel::kPopMax, kGens = BuildOptionsModel::kGensMax;

// The range also clamps: 130 given to setValue becomes 100. With a page step of 1, a click in the
// groove moves the slider as little as an arrow key does.
QSlider* Slider(QWidget* parent, int id) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QStringLiteral("slider_%1").arg(id));
  slider->setRange(0, 100);
  slider->setSingleStep(1);
  slider->setPageStep(1);
  slider->setMinimumWidth(200);
  return slider;
}
}  // namespace

GPOptionsDlg::GPOptionsDlg(ProjectAccess project, QWidget* parent)
    : SettingsPopup(402, QStringLiteral("Settings_build.htm"),
                    QStringLiteral("Open Genetic Programming Settings help topic"), parent),
      project_(std::move(project)) {
  // The parameter has been moved from by now, so project_ is read here. Without a metrics array
  // the model gets an empty one. The conditional yields a temporary that dies with this statement,
  // so Load must not keep a reference to it.
  model_.Load(*project_.settings, project_.metrics != nullptr ? *project_.metrics : GPArrayF<std::int32_t>());
  auto* layout = new QVBoxLayout(this);

  auto* pop = new QGroupBox(QStringLiteral("Population Build Settings"), this);
  auto* pg = new QGridLayout(pop);
  auto label = [](const char* text, QWidget* parent) { return new QLabel(QLatin1String(text), parent); };
  // A sentence of labels and boxes read left to right, the rest of its row empty.
  auto sentence = [](std::initializer_list<QWidget*> parts) {
    auto* row = new QHBoxLayout;
    for (QWidget* part : parts) row->addWidget(part);
    row->addStretch(1);
    return row;
  };
  popSize_ = Edit(1041);
  subpops_ = Edit(1351);
  mixEvery_ = Edit(1348);
  topStrats_ = Edit(1034);
  treeDepth_ = Edit(1043);
  tournSize_ = Edit(1045);
  crossover_ = Slider(pop, 1047);
  mutation_ = Slider(pop, 1040);
  crossoverText_ = new QLabel(pop);
  crossoverText_->setObjectName(QStringLiteral("static_1048"));
  mutationText_ = new QLabel(pop);
  mutationText_->setObjectName(QStringLiteral("static_1049"));
  // Room for "100%", so the sliders stay put as the texts change.
  for (QLabel* pct : {crossoverText_, mutationText_})
    pct->setMinimumWidth(pct->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 2);
  resetOnBuild_ = Check(1033, QStringLiteral("Reset on Build. Start build with new population. Uncheck to start from prior population."));
  saveBest_ = Check(1288, QStringLiteral("Save generation with the highest average fitness on the test segment."));
  // Makes the handler for arrow buttons. The inner lambda copies this and fn because it runs long
  // after the constructor has returned. A failed read skips the step, and the boxes are redrawn
  // from the model in either case.
  auto step = [this](void (BuildOptionsModel::*fn)(int)) {
    return [this, fn](int d) {
      if (ReadControls()) (model_.*fn)(d);
      WriteControls();
    };
  };
  // Each value's label in the first column; its box, with the arrows or the
  // words that follow it, just right of the label.
  int r = 0;
  // Uses r for both cells of a row and then moves it on: the first call fills row 0 and leaves r
  // at 1. After the eight calls below, r is 8, where the first check box goes.
  auto add = [&](const char* text, QLayout* field) {
    pg->addWidget(label(text, pop), r, 0);
    pg->addLayout(field, r++, 1);
  };
  add("Population Size:", sentence({popSize_}));
  add("Subpopulations:", sentence({subpops_, MakeArrows(pop, 1352, step(&BuildOptionsModel::StepSubpops))}));
  add("Mix subpopulations every", sentence({mixEvery_, label("generations.", pop)}));
  add("After building, save", sentence({topStrats_, label("fittest strategies.", pop)}));
  add("Crossover Pct:", sentence({crossover_, crossoverText_}));
  add("Mutation Pct:", sentence({mutation_, mutationText_}));
  add("Tree Depth:", sentence({treeDepth_, MakeArrows(pop, 1044, step(&BuildOptionsModel::StepTreeDepth))}));
  add("Tournament Size:", sentence({tournSize_, MakeArrows(pop, 1046, step(&BuildOptionsModel::StepTournament))}));
  pg->addWidget(resetOnBuild_, r++, 0, 1, 2);
  pg->addWidget(saveBest_, r++, 0, 1, 2);
  pg->setColumnStretch(1, 1);
  layout->addWidget(pop);
  connect(crossover_, &QSlider::valueChanged, this,
          [this](int v) { crossoverText_->setText(QStringLiteral("%1%").arg(v)); });
  connect(mutation_, &QSlider::valueChanged, this,
          [this](int v) { mutationText_->setText(QStringLiteral("%1%").arg(v)); });

  auto* fail = new QGroupBox(QStringLiteral("Build Failure Rules"), this);
  auto* fg = new QVBoxLayout(fail);
  ruleGeneration_ = Edit(1036);
  restartOnDecline_ = Check(1290, QStringLiteral("Start over if the"));
  restartMAPeriod_ = Edit(1291);
  restartDeclineGens_ = Edit(1292);
  restartOnMetric_ = Check(1035, QStringLiteral("Start over if average"));
  metric_ = new QComboBox(fail);
  metric_->setObjectName(QStringLiteral("combo_1037"));
  // Names are added in the model's order, so a row of the box is the same number as
  // metricPosition.
  for (const std::wstring& name : model_.MetricNames()) metric_->addItem(QString::fromStdWString(name));
  restartTopN_ = Edit(1293);
  comparison_ = new QLabel(fail);
  comparison_->setObjectName(QStringLiteral("static_1038"));
  comparison_->setMinimumWidth(comparison_->fontMetrics().horizontalAdvance(QStringLiteral("is greater than")) + 2);
  threshold_ = Edit(1039, 90);
  fg->addLayout(sentence({label("At the end of generation number", fail), ruleGeneration_,
                          label("apply the following rules:", fail)}));
  fg->addLayout(sentence({restartOnDecline_, restartMAPeriod_,
                          label("period moving average of fitness on the test segment is less than it was", fail),
                          restartDeclineGens_, label("generations ago.", fail)}));
  fg->addLayout(sentence({restartOnMetric_, metric_, label(" on test segment of top", fail), restartTopN_,
                          label("strategies", fail), comparison_, threshold_}));
  layout->addWidget(fail);
  // Connected after the names are added: the first addItem selects row 0 and would otherwise
  // overwrite the loaded metricPosition. The position is stored before ComparisonText is asked, as
  // that takes no argument and works from the model.
  connect(metric_, &QComboBox::currentIndexChanged, this, [this](int i) {
    model_.metricPosition = i;
    comparison_->setText(QString::fromStdWString(model_.ComparisonText()));
  });

  auto* stop = new QGroupBox(QStringLiteral("Build Termination Options"), this);
  auto* sg = new QGridLayout(stop);
  minGens_ = Edit(1050);
  maxGens_ = Edit(1042);
  stopOnDecline_ = Check(1284, QStringLiteral("Stop when the moving average of fitness on the test segment is less than it was"));
  stopDeclineGens_ = Edit(1285);
  stopBelowMA_ = Check(1286, QStringLiteral("Stop when fitness on test segment is below its moving average. Length of moving average:"));
  stopMALength_ = Edit(1287);
  sg->addWidget(label("Minimum Generations:", stop), 0, 0);
  sg->addLayout(sentence({minGens_}), 0, 1);
  sg->addWidget(label("Maximum Generations:", stop), 1, 0);
  sg->addLayout(sentence({maxGens_}), 1, 1);
  sg->addLayout(sentence({stopOnDecline_, stopDeclineGens_, label("generations ago.", stop)}), 2, 0, 1, 2);
  sg->addLayout(sentence({stopBelowMA_, stopMALength_, label("generations.", stop)}), 3, 0, 1, 2);
  sg->setColumnStretch(1, 1);
  layout->addWidget(stop);
  AddButtonRow(layout, 1009);
  // Has to come after the widgets are made, because it writes through their pointers.
  WriteControls();
}

// Copies the controls into model_ in place. Check boxes, sliders and the metric are stored before
// the first number is checked, so after a failure the model can hold a mix of new and old values.
bool GPOptionsDlg::ReadControls() {
  BuildOptionsModel& m = model_;
  m.resetOnBuild = resetOnBuild_->isChecked() ? 1 : 0;
  m.saveBestTestGen = saveBest_->isChecked() ? 1 : 0;
  m.restartOnDecline = restartOnDecline_->isChecked() ? 1 : 0;
  m.restartOnMetric = restartOnMetric_->isChecked() ? 1 : 0;
  m.stopOnDecline = stopOnDecline_->isChecked() ? 1 : 0;
  m.stopBelowMA = stopBelowMA_->isChecked() ? 1 : 0;
  m.crossover = crossover_->value();
  m.mutation = mutation_->value();
  // An empty box reports index -1; the test keeps the loaded position in that case.
  if (metric_->count() > 0) m.metricPosition = metric_->currentIndex();
  // The && chain stops at the first box that fails, so the boxes after it are not read. Zero is
  // allowed for tree depth, the rule generation and the two generation limits, while the other
  // whole numbers start at 1.
  return ReadInt(popSize_, m.popSize, 1, kPop) && ReadInt(subpops_, m.numSubpops, 1, kPop) &&
         ReadInt(mixEvery_, m.mixEvery, 1, kGens) && ReadInt(topStrats_, m.topStrats, 1, kPop) &&
         ReadInt(treeDepth_, m.treeDepth, 0, BuildOptionsModel::kTreeDepthMax) &&
         ReadInt(tournSize_, m.tournSize, 1, kPop) && ReadInt(ruleGeneration_, m.ruleGeneration, 0, kGens) &&
         ReadInt(restartMAPeriod_, m.restartMAPeriod, 1, kGens) &&
         ReadInt(restartDeclineGens_, m.restartDeclineGens, 1, kGens) &&
         ReadInt(restartTopN_, m.restartTopN, 1, kGens) && ReadReal(threshold_, m.threshold) &&
         ReadInt(minGens_, m.minGens, 0, kGens) && ReadInt(maxGens_, m.maxGens, 0, kGens) &&
         ReadInt(stopDeclineGens_, m.stopDeclineGens, 1, kGens) && ReadInt(stopMALength_, m.stopMALength, 1, kGens);
}

void GPOptionsDlg::WriteControls() {
  const BuildOptionsModel& m = model_;
  SetInt(popSize_, m.popSize);
  SetInt(subpops_, m.numSubpops);
  SetInt(mixEvery_, m.mixEvery);
  SetInt(topStrats_, m.topStrats);
  SetInt(treeDepth_, m.treeDepth);
  SetInt(tournSize_, m.tournSize);
  crossover_->setValue(m.crossover);
  mutation_->setValue(m.mutation);
  // valueChanged is not emitted when the value stays the same. A slider starts at 0, so a loaded 0
  // would leave its text blank without these two lines. Reading the slider, not the model, shows
  // the clamped value.
  crossoverText_->setText(QStringLiteral("%1%").arg(crossover_->value()));
  mutationText_->setText(QStringLiteral("%1%").arg(mutation_->value()));
  resetOnBuild_->setChecked(m.resetOnBuild != 0);
  saveBest_->setChecked(m.saveBestTestGen != 0);
  restartOnDecline_->setChecked(m.restartOnDecline != 0);
  restartOnMetric_->setChecked(m.restartOnMetric != 0);
  stopOnDecline_->setChecked(m.stopOnDecline != 0);
  stopBelowMA_->setChecked(m.stopBelowMA != 0);
  SetInt(ruleGeneration_, m.ruleGeneration);
  SetInt(restartMAPeriod_, m.restartMAPeriod);
  SetInt(restartDeclineGens_, m.restartDeclineGens);
  SetInt(restartTopN_, m.restartTopN);
  threshold_->setText(QString::fromStdWString(ShortestRealText(m.threshold)));
  // A negative position leaves the box's selection as it is. The comparison text is set explicitly
  // because choosing the row already shown emits no signal.
  if (m.metricPosition >= 0) metric_->setCurrentIndex(m.metricPosition);
  comparison_->setText(QString::fromStdWString(m.ComparisonText()));
  SetInt(minGens_, m.minGens);
  SetInt(maxGens_, m.maxGens);
  SetInt(stopDeclineGens_, m.stopDeclineGens);
  SetInt(stopMALength_, m.stopMALength);
}

// Returns false before Apply when a box is refused. The write object is made after that check and
// lives until the return, so it outlasts Apply.
bool GPOptionsDlg::Store() {
  if (!ReadControls()) return false;
  SettingsWrite write(project_.markModified);
  model_.Apply(*project_.settings, write);
  return true;
}
