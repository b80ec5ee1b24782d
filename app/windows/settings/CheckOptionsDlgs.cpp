/*
 * Implements three settings pop-ups that share one pattern: the constructor loads a small model
 * from the project's settings and shows it in controls, and Store moves the controls back through
 * a model into the settings. Store creates a SettingsWrite around the project's markModified and
 * passes it to the model's Apply. The neural network pop-up keeps its model as a member, because
 * its arrow buttons step values while it is open. The two check-box pop-ups need a model only
 * briefly, since their boxes hold the whole state in between.
 */
#include "app/windows/settings/CheckOptionsDlgs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/SettingsWrite.h"
#include "app/windows/Pictures.h"
#include "data/GPSettings.h"

NNSettingsDlg::NNSettingsDlg(ProjectAccess project, QWidget* parent)
    : SettingsPopup(366, QStringLiteral("Settings_NeuralNet.htm"), QStringLiteral("Open Neural Network Settings help topic"),
                    parent),
      project_(std::move(project)) {
  model_.Load(*project_.settings);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Neural Network Indicator Settings"), this);
  auto* grid = new QGridLayout(group);
  include_ = Check(1, QStringLiteral("Include neural network indicator in entry conditions."));
  inputs_ = Edit(2);
  nodes_ = Edit(3);
  lookback_ = Edit(4);
  grid->addWidget(include_, 0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Initial number of inputs (may change during evolution):"), group), 1, 0);
  grid->addWidget(inputs_, 1, 1);
  // The boxes are read first, so a step starts from the number typed and not from the one last
  // stored. If a box can't be read there is no step, but WriteControls still runs and puts the
  // model's values back into the boxes.
  grid->addWidget(MakeArrows(group, 5, [this](int d) {
                    if (ReadControls()) model_.StepInputs(d);
                    WriteControls();
                  }),
                  1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Maximum number of nodes in hidden layer:"), group), 2, 0);
  grid->addWidget(nodes_, 2, 1);
  grid->addWidget(MakeArrows(group, 6, [this](int d) {
                    if (ReadControls()) model_.StepNodes(d);
                    WriteControls();
                  }),
                  2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Look-back length (bars) for scaling inputs:"), group), 3, 0);
  grid->addWidget(lookback_, 3, 1);
  // The network's picture at the top left, beside its settings.
  auto* pictureAndSettings = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("picture_367"));
  picture->setPixmap(OwnPicture(QStringLiteral("network"), 96, 72, *this));
  pictureAndSettings->addWidget(picture, 0, Qt::AlignTop);
  pictureAndSettings->addWidget(group, 1);
  layout->addLayout(pictureAndSettings);
  AddButtonRow(layout, 7);
  WriteControls();
}

// Stops at the first number that can't be read, so the boxes after it are not taken into the
// model. The check mark is stored before that and is kept even when the result is false.
bool NNSettingsDlg::ReadControls() {
  model_.include = include_->isChecked() ? 1 : 0;
  return ReadInt(inputs_, model_.inputs) && ReadInt(nodes_, model_.nodes) && ReadInt(lookback_, model_.lookback);
}

void NNSettingsDlg::WriteControls() {
  include_->setChecked(model_.include != 0);
  SetInt(inputs_, model_.inputs);
  SetInt(nodes_, model_.nodes);
  SetInt(lookback_, model_.lookback);
}

// Unreadable input returns false before the SettingsWrite exists, so the project's settings stay
// untouched.
bool NNSettingsDlg::Store() {
  if (!ReadControls()) return false;
  SettingsWrite write(project_.markModified);
  model_.Apply(*project_.settings, write);
  return true;
}

namespace {
// Labels, ids, boxes_ and the model's locks share one index, so a change of order must be made in
// all of them. The headings go by pairs: entry i stands under heading i / 2.
const char* const kLockLabels[9] = {"Long Entry Conditions", "Short Entry Conditions", "Long Exit Conditions",
                                    "Short Exit Conditions", "Long Entry Orders",      "Short Entry Orders",
                                    "Long Exit Orders",      "Short Exit Orders",      "Neural Network Indicator"};
const int kLockIds[9] = {1282, 1417, 1410, 1411, 1412, 1413, 1414, 1415, 1416};
const char* const kLockHeadings[4] = {"Entry Conditions:", "Exit Conditions:", "Entry Orders:", "Exit Orders:"};
}  // namespace

LockOptionsDlg::LockOptionsDlg(ProjectAccess project, QWidget* parent)
    : SettingsPopup(442, QStringLiteral("Settings_LockOptions.htm"), QStringLiteral("Open Lock Options help topic"), parent),
      project_(std::move(project)) {
  LockOptionsModel model;
  model.Load(*project_.settings);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Select the parts of strategies to lock while building"), this);
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < 9; ++i) {
    boxes_[i] = Check(kLockIds[i], QLatin1String(kLockLabels[i]));
    boxes_[i]->setChecked(model.locks[i] != 0);
    // The first eight boxes fill a grid of four rows, with the even index on the left. Index 5,
    // "Short Entry Orders", lands in row 2, column 2, and the heading of that row was added with
    // index 4. The ninth has no partner, so it spans both columns of row 4.
    if (i < 8) {
      if (i % 2 == 0) grid->addWidget(new QLabel(QLatin1String(kLockHeadings[i / 2]), group), i / 2, 0);
      grid->addWidget(boxes_[i], i / 2, 1 + i % 2);
    } else {
      grid->addWidget(boxes_[i], 4, 1, 1, 2);
    }
  }
  layout->addWidget(group);
  auto* row = new QHBoxLayout;
  auto* lockAll = Button(1281, QStringLiteral("Lock All"));
  auto* unlockAll = Button(1418, QStringLiteral("Unlock All"));
  // Lock All and Unlock All change just the check marks; the settings wait for Store.
  connect(lockAll, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : boxes_) box->setChecked(true);
  });
  connect(unlockAll, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : boxes_) box->setChecked(false);
  });
  row->addWidget(lockAll);
  row->addWidget(unlockAll);
  row->addStretch();
  layout->addLayout(row);
  AddButtonRow(layout, 1409);
}

// A new model is enough here, since all nine locks are set from the boxes before Apply. There is
// no input that could fail, so the result is always true.
bool LockOptionsDlg::Store() {
  LockOptionsModel model;
  for (int i = 0; i < 9; ++i) model.locks[i] = boxes_[i]->isChecked() ? 1 : 0;
  SettingsWrite write(project_.markModified);
  model.Apply(*project_.settings, write);
  return true;
}

namespace {
// The position in this table is also the index into kPlacingIds, boxes_ and the model's flags, in
// the constructor as well as in Store.
const char* const kPlacingLabels[5] = {"Fill limit order only if limit price is exceeded",
                                       "Use Bid/Ask spread to determine fills",
                                       "Fill limit order no better than limit price",
                                       "Place limit order only if order price is within market's price band",
                                       "Place stop and limit entry orders only if well-formed"};
const int kPlacingIds[5] = {1133, 1134, 1136, 1329, 1408};
}  // namespace

LimitOptionsDlg::LimitOptionsDlg(ProjectAccess project, QWidget* parent)
    : SettingsPopup(423, QStringLiteral("Settings_evaluation.htm"), QStringLiteral("Open Limit Order Options help topic"),
                    parent),
      project_(std::move(project)) {
  OrderPlacingModel model;
  model.Load(*project_.settings);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Order Placing Options"), this);
  auto* column = new QVBoxLayout(group);
  for (int i = 0; i < 5; ++i) {
    boxes_[i] = Check(kPlacingIds[i], QLatin1String(kPlacingLabels[i]));
    boxes_[i]->setChecked(model.flags[i] != 0);
    column->addWidget(boxes_[i]);
  }
  layout->addWidget(group);
  AddButtonRow(layout, 569);
}

bool LimitOptionsDlg::Store() {
  OrderPlacingModel model;
  // Any nonzero flag was shown as checked, so a flag goes back as exactly 1 or 0.
  for (int i = 0; i < 5; ++i) model.flags[i] = boxes_[i]->isChecked() ? 1 : 0;
  SettingsWrite write(project_.markModified);
  model.Apply(*project_.settings, write);
  return true;
}
