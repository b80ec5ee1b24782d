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

QSlider* Slider(QWidget* parent, int id) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QStringLiteral("slider_%1").arg(id));
  slider->setRange(0, 100);
  slider->setSingleStep(1);
  slider->setPageStep(1);
  return slider;
}
}  // namespace

GPOptionsDlg::GPOptionsDlg(ProjectAccess project, QWidget* parent)
    : SettingsPopup(402, QStringLiteral("Settings_build.htm"),
                    QStringLiteral("Open Genetic Programming Settings help topic"), parent),
      project_(std::move(project)) {
  model_.Load(*project_.settings, project_.metrics != nullptr ? *project_.metrics : GPArrayF<std::int32_t>());
  auto* layout = new QVBoxLayout(this);

  auto* pop = new QGroupBox(QStringLiteral("Population Build Settings"), this);
  auto* pg = new QGridLayout(pop);
  auto label = [](const char* text, QWidget* parent) { return new QLabel(QLatin1String(text), parent); };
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
  resetOnBuild_ = Check(1033, QStringLiteral("Reset on Build. Start build with new population. Uncheck to start from prior population."));
  saveBest_ = Check(1288, QStringLiteral("Save generation with the highest average fitness on the test segment."));
  auto step = [this](void (BuildOptionsModel::*fn)(int)) {
    return [this, fn](int d) {
      if (ReadControls()) (model_.*fn)(d);
      WriteControls();
    };
  };
  int r = 0;
  pg->addWidget(label("Population Size:", pop), r, 0);
  pg->addWidget(popSize_, r++, 1);
  pg->addWidget(label("Subpopulations:", pop), r, 0);
  pg->addWidget(subpops_, r, 1);
  pg->addWidget(MakeArrows(pop, 1352, step(&BuildOptionsModel::StepSubpops)), r++, 2);
  pg->addWidget(label("Mix subpopulations every", pop), r, 0);
  pg->addWidget(mixEvery_, r, 1);
  pg->addWidget(label("generations.", pop), r++, 2);
  pg->addWidget(label("After building, save", pop), r, 0);
  pg->addWidget(topStrats_, r, 1);
  pg->addWidget(label("fittest strategies.", pop), r++, 2);
  pg->addWidget(label("Crossover Pct:", pop), r, 0);
  pg->addWidget(crossover_, r, 1);
  pg->addWidget(crossoverText_, r++, 2);
  pg->addWidget(label("Mutation Pct:", pop), r, 0);
  pg->addWidget(mutation_, r, 1);
  pg->addWidget(mutationText_, r++, 2);
  pg->addWidget(label("Tree Depth:", pop), r, 0);
  pg->addWidget(treeDepth_, r, 1);
  pg->addWidget(MakeArrows(pop, 1044, step(&BuildOptionsModel::StepTreeDepth)), r++, 2);
  pg->addWidget(label("Tournament Size:", pop), r, 0);
  pg->addWidget(tournSize_, r, 1);
  pg->addWidget(MakeArrows(pop, 1046, step(&BuildOptionsModel::StepTournament)), r++, 2);
  pg->addWidget(resetOnBuild_, r++, 0, 1, 3);
  pg->addWidget(saveBest_, r++, 0, 1, 3);
  layout->addWidget(pop);
  connect(crossover_, &QSlider::valueChanged, this,
          [this](int v) { crossoverText_->setText(QStringLiteral("%1%").arg(v)); });
  connect(mutation_, &QSlider::valueChanged, this,
          [this](int v) { mutationText_->setText(QStringLiteral("%1%").arg(v)); });

  auto* fail = new QGroupBox(QStringLiteral("Build Failure Rules"), this);
  auto* fg = new QGridLayout(fail);
  ruleGeneration_ = Edit(1036);
  restartOnDecline_ = Check(1290, QStringLiteral("Start over if the"));
  restartMAPeriod_ = Edit(1291);
  restartDeclineGens_ = Edit(1292);
  restartOnMetric_ = Check(1035, QStringLiteral("Start over if average"));
  metric_ = new QComboBox(fail);
  metric_->setObjectName(QStringLiteral("combo_1037"));
  for (const std::wstring& name : model_.MetricNames()) metric_->addItem(QString::fromStdWString(name));
  restartTopN_ = Edit(1293);
  comparison_ = new QLabel(fail);
  comparison_->setObjectName(QStringLiteral("static_1038"));
  threshold_ = Edit(1039, 90);
  fg->addWidget(label("At the end of generation number", fail), 0, 0);
  fg->addWidget(ruleGeneration_, 0, 1);
  fg->addWidget(label("apply the following rules:", fail), 0, 2, 1, 3);
  fg->addWidget(restartOnDecline_, 1, 0);
  fg->addWidget(restartMAPeriod_, 1, 1);
  fg->addWidget(label("period moving average of fitness on the test segment is less than it was", fail), 1, 2);
  fg->addWidget(restartDeclineGens_, 1, 3);
  fg->addWidget(label("generations ago.", fail), 1, 4);
  fg->addWidget(restartOnMetric_, 2, 0);
  fg->addWidget(metric_, 2, 1, 1, 2);
  fg->addWidget(label(" on test segment of top", fail), 3, 0);
  fg->addWidget(restartTopN_, 3, 1);
  fg->addWidget(label("strategies", fail), 3, 2);
  fg->addWidget(comparison_, 3, 3);
  fg->addWidget(threshold_, 3, 4);
  layout->addWidget(fail);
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
  sg->addWidget(minGens_, 0, 1);
  sg->addWidget(label("Maximum Generations:", stop), 1, 0);
  sg->addWidget(maxGens_, 1, 1);
  sg->addWidget(stopOnDecline_, 2, 0);
  sg->addWidget(stopDeclineGens_, 2, 1);
  sg->addWidget(label("generations ago.", stop), 2, 2);
  sg->addWidget(stopBelowMA_, 3, 0);
  sg->addWidget(stopMALength_, 3, 1);
  sg->addWidget(label("generations.", stop), 3, 2);
  layout->addWidget(stop);
  AddButtonRow(layout, 1009);
  WriteControls();
}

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
  if (metric_->count() > 0) m.metricPosition = metric_->currentIndex();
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
  if (m.metricPosition >= 0) metric_->setCurrentIndex(m.metricPosition);
  comparison_->setText(QString::fromStdWString(m.ComparisonText()));
  SetInt(minGens_, m.minGens);
  SetInt(maxGens_, m.maxGens);
  SetInt(stopDeclineGens_, m.stopDeclineGens);
  SetInt(stopMALength_, m.stopMALength);
}

bool GPOptionsDlg::Store() {
  if (!ReadControls()) return false;
  SettingsWrite write(project_.markModified);
  model_.Apply(*project_.settings, write);
  return true;
}
