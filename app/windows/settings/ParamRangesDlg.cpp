/*
 * Builds a grid of minimum and maximum fields from two row tables and keeps it in step with a
 * ParamRangesModel. After the initial load, typing and arrow clicks change the model, and
 * WriteControls copies it back to the screen after an arrow click or a reset to defaults. The
 * ranges reach the project's settings and markets only in Store, so leaving without it drops the
 * edits.
 */
#include "app/windows/settings/ParamRangesDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/SettingsWrite.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"

namespace {

using M = ParamRangesModel;

// Ties a model row to its label and control ids. A spin id of 0 means that side gets no arrows, as
// in the three fixed-size rows.
struct RealRowView {
  M::RealRow row;
  const char* label;
  int minId, maxId, minSpin, maxSpin;
};
// In their order on screen, with the integer rows between.
constexpr RealRowView kRealRows[] = {
    {M::kEntryFixed, "Fixed Entry Size, Stops/Limits:", 1334, 1335, 0, 0},
    {M::kEntryPct, "Percentage Entry Size, Stops/Limits:", 1330, 1332, 1331, 1333},
    {M::kEntryDiff, "Price Difference Multiple, Entries:", 1064, 1065, 1068, 1069},
    {M::kStopFixed, "Fixed Stop Size, Exits:", 1100, 1101, 0, 0},
    {M::kStopPct, "Percentage Stop Size, Exits:", 1102, 1103, 1104, 1105},
    {M::kTargetFixed, "Fixed Target Size:", 545, 546, 0, 0},
    {M::kTargetPct, "Percentage Target Size:", 547, 548, 555, 556},
    {M::kExitDiff, "Price Difference Multiple, Exits:", 549, 550, 557, 558},
};
struct IntRowView {
  M::IntRow row;
  const char* label;
  int minId, maxId, minSpin, maxSpin;
};
constexpr IntRowView kIntRows[] = {
    {M::kIndLookback, "Lookback, Indicators:", 1097, 1066, 1098, 1070},
    {M::kPatternLookback, "Lookback, Price Patterns:", 1096, 1067, 1099, 1071},
    {M::kExitBars, "Exit-After Number of Bars:", 551, 552, 559, 560},
    {M::kIndShift, "Indicator Shift:", 553, 554, 561, 562},
};
// Shared by the typing handler and Store, so both accept the same integers.
constexpr int kIntMin = 1, kIntMax = 100000;

}  // namespace

ParamRangesDlg::ParamRangesDlg(ProjectAccess project, QWidget* parent)
    : SettingsPopup(400, QStringLiteral("Settings_ParamRanges.htm"), QStringLiteral("Open Parameter Ranges help topic"),
                    parent),
      project_(std::move(project)) {
  model_.Load(*project_.settings, *project_.buildMarkets);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Parameter Ranges"), this);
  auto* g = new QGridLayout(group);
  g->addWidget(new QLabel(QStringLiteral("Parameter values are chosen during the build process from the ranges entered here."), group),
               0, 0, 1, 6);
  g->addWidget(new QLabel(QStringLiteral("Min"), group), 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Max"), group), 1, 3);
  int r = 2;
  for (const RealRowView& v : kRealRows) {
    g->addWidget(new QLabel(QLatin1String(v.label), group), r, 0);
    for (int side = 0; side < 2; ++side) {
      QLineEdit* edit = Edit(side == 0 ? v.minId : v.maxId, 90);
      // Indexed by the model's enum value, not by grid row, so WriteControls finds the field
      // whatever order the table uses.
      reals_[v.row][side] = edit;
      // Minimum goes to column 1, maximum to 1 + 2 * 1 = 3; the arrows take 2 and 4, which leaves
      // column 5 for the defaults button.
      g->addWidget(edit, r, 1 + 2 * side);
      const M::RealRow row = v.row;
      // textEdited fires for user input only, so the setText calls in WriteControls don't come
      // back through this handler.
      connect(edit, &QLineEdit::textEdited, this,
              [this, row, side](const QString& text) { model_.TypeReal(row, side == 1, text.toStdWString()); });
      const int spin = side == 0 ? v.minSpin : v.maxSpin;
      if (spin != 0)
        g->addWidget(MakeArrows(group, spin, [this, row, side](int d) {
                       model_.StepReal(row, side == 1, d);
                       WriteControls();
                     }),
                     r, 2 + 2 * side);
    }
    // Doubles as the test for a button: 0 for a row that isn't one of the three fixed-size ones.
    // For kStopFixed it gives 1132, and kind below becomes kStop.
    const int defaultsId = v.row == M::kEntryFixed ? 1353 : v.row == M::kStopFixed ? 1132 : v.row == M::kTargetFixed ? 563 : 0;
    if (defaultsId != 0) {
      const M::FixedKind kind = v.row == M::kEntryFixed ? M::kEntry : v.row == M::kStopFixed ? M::kStop : M::kTarget;
      QPushButton* button = Button(defaultsId, QStringLiteral("Use Defaults"));
      button->setToolTip(QStringLiteral("Reset fixed size %1 range to values calculated from ATR of price")
                             .arg(kind == M::kEntry ? QStringLiteral("entry") : kind == M::kStop ? QStringLiteral("stop")
                                                                                                  : QStringLiteral("target")));
      connect(button, &QPushButton::clicked, this, [this, kind] {
        GPMarkets& markets = *project_.buildMarkets;
        // Read at click time, so the defaults follow the market selected then. Without a valid
        // selection, such as -1, the callback reports failure before it indexes the array.
        const int current = markets.selectedMarket;
        const bool ok = model_.UseDefaults(kind, [&markets, current](double& min, double& max) {
          if (current < 0 || current >= markets.markets.GetSize()) return false;
          return markets.markets[current].ComputeDefaultRange(min, max, &MemoryExceededFlag, DataFolderList) != 0;
        });
        if (ok) WriteControls();
      });
      g->addWidget(button, r, 5);
    }
    ++r;
  }
  for (const IntRowView& v : kIntRows) {
    g->addWidget(new QLabel(QLatin1String(v.label), group), r, 0);
    for (int side = 0; side < 2; ++side) {
      QLineEdit* edit = Edit(side == 0 ? v.minId : v.maxId, 90);
      ints_[v.row][side] = edit;
      g->addWidget(edit, r, 1 + 2 * side);
      const M::IntRow row = v.row;
      connect(edit, &QLineEdit::textEdited, this, [this, row, side](const QString& text) {
        int value = 0;
        // Text that fails the check, for instance 0, stays on screen while the model keeps its
        // last accepted value. An arrow click then steps from that value and overwrites the text.
        if (CheckInteger(text.toStdWString(), value, kIntMin, kIntMax).empty()) model_.TypeInt(row, side == 1, value);
      });
      g->addWidget(MakeArrows(group, side == 0 ? v.minSpin : v.maxSpin, [this, row, side](int d) {
                     model_.StepInt(row, side == 1, d);
                     WriteControls();
                   }),
                   r, 2 + 2 * side);
    }
    ++r;
  }
  g->addWidget(new QLabel(QStringLiteral("Probability of Applying Indicator Shift:"), group), r, 0);
  probability_ = Edit(1256, 90);
  connect(probability_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.TypeProbability(text.toStdWString()); });
  g->addWidget(probability_, r, 1);
  g->addWidget(MakeArrows(group, 1077, [this](int d) {
                 model_.StepProbability(d);
                 WriteControls();
               }),
               r, 2);
  g->addWidget(new QLabel(QStringLiteral("%"), group), r, 3);
  layout->addWidget(group);
  AddButtonRow(layout, 1008);
  // Must come last: it writes through the field pointers set above.
  WriteControls();
}

// M::kRealRows is the model's row count, not this file's kRealRows table. Real rows show the text
// the model holds, integer rows its numbers.
void ParamRangesDlg::WriteControls() {
  for (int r = 0; r < M::kRealRows; ++r) {
    reals_[r][0]->setText(QString::fromStdWString(model_.Real(static_cast<M::RealRow>(r)).minText));
    reals_[r][1]->setText(QString::fromStdWString(model_.Real(static_cast<M::RealRow>(r)).maxText));
  }
  for (int r = 0; r < M::kIntRows; ++r) {
    SetInt(ints_[r][0], model_.Int(static_cast<M::IntRow>(r)).min);
    SetInt(ints_[r][1], model_.Int(static_cast<M::IntRow>(r)).max);
  }
  SetInt(probability_, model_.Probability());
}

// Rereads only the integers: real and probability text went to the model on every edit, while a
// refused integer did not. Returns false at the first bad field; integers before it are already in
// the model, but nothing has been applied to the project.
bool ParamRangesDlg::Store() {
  for (const IntRowView& v : kIntRows)
    for (int side = 0; side < 2; ++side) {
      int value = 0;
      if (!ReadInt(ints_[v.row][side], value, kIntMin, kIntMax)) return false;
      model_.TypeInt(v.row, side == 1, value);
    }
  // Created only once every integer has passed, so a refused field never gets as far as a write.
  SettingsWrite write(project_.markModified);
  model_.Apply(*project_.settings, *project_.buildMarkets, write);
  return true;
}
