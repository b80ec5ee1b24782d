/*
 * Shows the trading-logic options of the project and writes them back on OK. The constructor loads
 * model_, builds the controls and then fills them; Store copies the controls into model_, checks
 * the number boxes and applies the model to the project's settings. Times pass through TimeOf on
 * the way in and through WithTime on the way out.
 */
#include "app/windows/settings/StratLogicDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/SettingsWrite.h"

namespace {

// Only the time of day counts; the date part of the stored value is kept.
QTime TimeOf(const platform::DateTime& t) {
  // If the fields cannot be read, the box starts at 00:00.
  platform::DateTime::Fields f{};
  return t.GetFields(f) ? QTime(f.hour, f.minute, f.second) : QTime(0, 0);
}

// Puts `time` on the date of `t`: 2020-03-05 09:30 with 16:00 becomes 2020-03-05 16:00.
platform::DateTime WithTime(const platform::DateTime& t, const QTime& time) {
  platform::DateTime out = t;
  // An invalid value has no date to keep, so it gets 1899-12-30, the day OLE dates count from;
  // 16:00 then gives 1899-12-30 16:00.
  if (out.GetStatus() != platform::DateTime::Valid) out = platform::DateTime(1899, 12, 30);
  platform::DateTime::Fields f{};
  if (out.GetFields(f)) out.SetDateTime(f.year, f.month, f.day, time.hour(), time.minute(), time.second());
  return out;
}

QTimeEdit* TimeBox(QWidget* parent, int id, const platform::DateTime& t) {
  auto* edit = new QTimeEdit(TimeOf(t), parent);
  edit->setObjectName(QStringLiteral("time_%1").arg(id));
  // Seconds are not displayed, but TimeOf passes them in and WithTime copies whatever seconds the
  // box holds.
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  return edit;
}

}  // namespace

StratLogicDlg::StratLogicDlg(ProjectAccess project, QWidget* parent)
    : SettingsPopup(401, QStringLiteral("Settings_options.htm"), QStringLiteral("Open Strategy Logic help topic"),
                    parent),
      project_(std::move(project)) {
  // Needs a project with settings and build markets; MakeSettingsPopup tests IsOpen() before it
  // builds the dialog. Loading comes first because the time boxes take their values from the model
  // as they are made.
  model_.Load(*project_.settings, *project_.buildMarkets, platform::DateTime::Now());
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Trading Logic Options"), this);
  auto* g = new QGridLayout(group);
  // `r` is the current grid row. It steps on with the last widget of a row, so the widgets before
  // that one use plain `r`.
  int r = 0;
  g->addWidget(new QLabel(QStringLiteral("Build and Evaluation:"), group), r++, 0, 1, 4);
  // Check and Edit make the dialog the parent; adding the widget to the group's layout moves it
  // into the group.
  limitEntries_ = Check(1063, QStringLiteral("Limit entries per day to"));
  entriesPerDay_ = Edit(1072);
  g->addWidget(limitEntries_, r, 0);
  g->addWidget(entriesPerDay_, r++, 1);
  entryWindow_ = Check(1079, QStringLiteral("Trade entry:"));
  entryStart_ = TimeBox(group, 1080, model_.entryStart);
  entryEnd_ = TimeBox(group, 1081, model_.entryEnd);
  g->addWidget(entryWindow_, r, 0);
  g->addWidget(entryStart_, r, 1);
  g->addWidget(new QLabel(QStringLiteral(" to"), group), r, 2);
  g->addWidget(entryEnd_, r++, 3);
  exitAtTime_ = Check(1257, QStringLiteral("Exit after:"));
  exitTime_ = TimeBox(group, 1258, model_.exitTime);
  exitDay_ = new QComboBox(group);
  exitDay_->setObjectName(QStringLiteral("combo_1393"));
  for (const std::wstring& day : ExitDayNames()) exitDay_->addItem(QString::fromStdWString(day));
  g->addWidget(exitAtTime_, r, 0);
  g->addWidget(exitTime_, r, 1);
  g->addWidget(new QLabel(QStringLiteral("Apply on:"), group), r, 2);
  g->addWidget(exitDay_, r++, 3);
  waitForExit_ = Check(1137, QStringLiteral("Wait for exit before entering new trade"));
  stopsOnEntryBar_ = Check(1112, QStringLiteral("Apply protective stops on entry bar (uses same stop size for long and short trades)"));
  g->addWidget(waitForExit_, r++, 0, 1, 4);
  g->addWidget(stopsOnEntryBar_, r++, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Build Only:"), group), r++, 0, 1, 4);
  symmetry_ = Check(1061, QStringLiteral("Long/Short Symmetry"));
  nested_ = Check(1263, QStringLiteral("Allow nested indicators where applicable (e.g., Average(Average(C, N1), N2))"));
  g->addWidget(symmetry_, r++, 0, 1, 4);
  g->addWidget(nested_, r++, 0, 1, 4);
  tryBarSizes_ = Check(1202, QStringLiteral("Try different bar sizes for intraday data: "));
  barFrom_ = Edit(1203);
  barTo_ = Edit(1204);
  barStep_ = Edit(1205);
  // This layout belongs to no widget until addLayout hooks it into the group's grid, which also
  // moves its boxes into the group.
  auto* bars = new QHBoxLayout;
  bars->addWidget(tryBarSizes_);
  bars->addWidget(barFrom_);
  bars->addWidget(new QLabel(QStringLiteral("to"), group));
  bars->addWidget(barTo_);
  bars->addWidget(new QLabel(QStringLiteral("in increments of"), group));
  bars->addWidget(barStep_);
  bars->addWidget(new QLabel(QStringLiteral("minutes"), group));
  g->addLayout(bars, r++, 0, 1, 4);
  layout->addWidget(group);
  AddButtonRow(layout, 1008);

  limitEntries_->setChecked(model_.limitEntries != 0);
  SetInt(entriesPerDay_, model_.entriesPerDay);
  entryWindow_->setChecked(model_.entryWindow != 0);
  exitAtTime_->setChecked(model_.exitAtTime != 0);
  // Limits the stored day to 0 through 7, so -1 selects entry 0 and 9 asks for entry 7. A combo
  // box without a current entry reports -1, which Store would copy into the model.
  exitDay_->setCurrentIndex(std::clamp(model_.exitDay, 0, 7));
  waitForExit_->setChecked(model_.waitForExit != 0);
  stopsOnEntryBar_->setChecked(model_.stopsOnEntryBar != 0);
  symmetry_->setChecked(model_.symmetry != 0);
  nested_->setChecked(model_.nested != 0);
  tryBarSizes_->setChecked(model_.tryBarSizes != 0);
  SetInt(barFrom_, model_.barSizeFrom);
  SetInt(barTo_, model_.barSizeTo);
  SetInt(barStep_, model_.barSizeStep);
  // The two boxes are disabled but keep the checks set above, and Store still reads them, so their
  // loaded state goes back unchanged.
  if (model_.aflLimits) {
    waitForExit_->setEnabled(false);
    symmetry_->setEnabled(false);
  }
}

bool StratLogicDlg::Store() {
  StrategyLogicModel& m = model_;
  m.symmetry = symmetry_->isChecked() ? 1 : 0;
  m.limitEntries = limitEntries_->isChecked() ? 1 : 0;
  m.entryWindow = entryWindow_->isChecked() ? 1 : 0;
  m.exitAtTime = exitAtTime_->isChecked() ? 1 : 0;
  m.exitDay = exitDay_->currentIndex();
  m.waitForExit = waitForExit_->isChecked() ? 1 : 0;
  m.stopsOnEntryBar = stopsOnEntryBar_->isChecked() ? 1 : 0;
  m.nested = nested_->isChecked() ? 1 : 0;
  m.tryBarSizes = tryBarSizes_->isChecked() ? 1 : 0;
  // Each time is laid over the model's own value, so the loaded date survives repeated presses of
  // OK.
  m.entryStart = WithTime(m.entryStart, entryStart_->time());
  m.entryEnd = WithTime(m.entryEnd, entryEnd_->time());
  m.exitTime = WithTime(m.exitTime, exitTime_->time());
  // The chain stops at the first refused box, so only one prompt appears. By then model_ may be
  // partly updated, but the project is untouched and the next OK reads the controls again.
  if (!ReadInt(entriesPerDay_, m.entriesPerDay, 0, INT_MAX) || !ReadInt(barFrom_, m.barSizeFrom, 0, INT_MAX) ||
      !ReadInt(barTo_, m.barSizeTo, 0, INT_MAX) || !ReadInt(barStep_, m.barSizeStep, 0, INT_MAX))
    return false;
  // Reached only when the four number boxes have passed; `write` is built from the project's
  // markModified callback and handed to Apply.
  SettingsWrite write(project_.markModified);
  m.Apply(*project_.settings, write);
  return true;
}
