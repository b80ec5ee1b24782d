/*
 * Shows the position sizing settings of the document's genome and passes edits to the sizing rule
 * functions. Those functions write to the document and report whether something changed; Changed
 * then redraws the tab through Refresh and emits edited if so. No settings are kept in the tab
 * itself, so the document is the single source for what is displayed. The constructor leaves the
 * fields empty until the first Refresh.
 */
#include "editor/windows/tabs/SizingTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/GPSettings.h"
#include "editor/document/EditorDocument.h"
#include "editor/sizing/PositionSizingRules.h"
#include "editor/windows/EditorFonts.h"
#include "platform/WideString.h"
#include "ui/HelpButton.h"
#include "ui/IntegerField.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

// Shares its index with kValueNames, values_ and the method radio ids. Slot 0 is free for the
// starting equity because the edit beside method 0 is fixedSize_: k = 3 means the fixed fractional
// radio, its edit and kFixedFractional.
constexpr SizingValue kMethodValues[6] = {SizingValue::kStartingEquity,  // method 0 has the integer size instead
                                          SizingValue::kConstantValue,  SizingValue::kEquityPercent,
                                          SizingValue::kFixedFractional, SizingValue::kFixedRatioDelta,
                                          SizingValue::kEquityPerShare};
const char* const kValueNames[6] = {"startingEquity", "constantValue", "equityPercent",
                                    "fixedFractional", "fixedRatioDelta", "equityPerShare"};

}  // namespace

SizingTab::SizingTab(EditorDocument& document, QWidget* parent) : EditorTab(document, parent) {
  setObjectName(QStringLiteral("sizingTab"));
  setFont(WindowFont(12, QFont::Medium));
  auto* layout = new QGridLayout(this);
  int line = 0;
  auto* heading = new QLabel(tr("Position Sizing"), this);
  heading->setFont(WindowFont(15, QFont::Bold));
  layout->addWidget(heading, line, 0, 1, 3);
  layout->addWidget(ui::MakeHelpButton(this, tr("Open help topic for Position Sizing"), L"PosSizing_BasicSettings.htm"),
                    line++, 3, Qt::AlignRight);
  for (int k = 0; k < 6; ++k) values_[k] = Edit(kValueNames[k]);
  layout->addWidget(new QLabel(tr("Starting equity:"), this), line, 0);
  layout->addWidget(values_[0], line++, 1);

  auto* group = new QButtonGroup(this);
  const QString labels[6] = {tr("Size:"), tr("Position value:"), tr("Position value:"), tr("Risk:"), tr("Delta:"),
                             tr("One share/contract per")};
  const QString units[6] = {tr("shares/contracts"), QString(), tr("% of equity"), tr("% of equity"),
                            tr("profit per share/contract"), tr("of equity")};
  const QString titles[6] = {tr("Fixed Size"), tr("Constant Value"), tr("Percent of Equity"), tr("Fixed Fractional"),
                             tr("Fixed Ratio"), tr("Fixed Amount of Equity")};
  fixedSize_ = Edit("fixedSize");
  // The group's title is bold; what stands in it keeps the tab's font.
  auto* box = new QGroupBox(tr("Position Sizing Method"), this);
  box->setFont(WindowFont(12, QFont::Bold));
  auto* rows = new QGridLayout(box);
  for (int k = 0; k < 6; ++k) {
    methods_[k] = new QRadioButton(titles[k], box);
    methods_[k]->setObjectName(QStringLiteral("method_%1").arg(k));
    methods_[k]->setToolTip(Q(SizingMethodTooltip(k)));
    group->addButton(methods_[k], k);
    // Row 0 takes the integer size; values_[0], the starting equity, already stands above the box.
    QLineEdit* value = k == 0 ? fixedSize_ : values_[k];
    rows->addWidget(methods_[k], k, 0);
    rows->addWidget(new QLabel(labels[k], box), k, 1);
    rows->addWidget(value, k, 2);
    rows->addWidget(new QLabel(units[k], box), k, 3);
  }
  // The bold font set on the box passes down to its children, so each gets the tab's font back.
  // This has to follow the loop above: the edits were created as children of the tab and become
  // children of the box when they are added to its layout.
  for (QWidget* child : box->findChildren<QWidget*>()) child->setFont(font());
  layout->addWidget(box, line++, 0, 1, 4);
  connect(group, &QButtonGroup::idClicked, this, [this](int method) { Changed(ChooseSizingMethod(document_, method)); });
  for (int k = 0; k < 6; ++k) {
    // editingFinished waits for Enter or the loss of focus, so half-typed numbers are not stored.
    // Enter also sends it for untouched text, which is why result.changed decides whether the
    // document counts as edited.
    connect(values_[k], &QLineEdit::editingFinished, this, [this, k] {
      const SizingEdit result = EditSizingValue(document_, kMethodValues[k], values_[k]->text().toStdString());
      if (!result.rewrite.empty()) values_[k]->setText(Q(result.rewrite));
      Changed(result.changed);
    });
  }
  // Connects an integer edit to its rule function. edit and store are captured by value, since the
  // parameters are gone when the signal arrives. If ExchangeInteger returns false, neither the
  // store nor the redraw runs.
  auto integerEdit = [this](QLineEdit* edit, auto store) {
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, store] {
      int value = 0;
      if (!ui::ExchangeInteger(edit, value)) return;
      Changed(store(value));
    });
  };
  integerEdit(fixedSize_, [this](int v) { return EditFixedSize(document_, v); });
  minSize_ = Edit("minSize");
  maxSize_ = Edit("maxSize");
  roundStep_ = Edit("roundStep");
  integerEdit(minSize_, [this](int v) { return EditMinimumSize(document_, v); });
  integerEdit(maxSize_, [this](int v) { return EditMaximumSize(document_, v); });
  integerEdit(roundStep_, [this](int v) { return EditRoundingStep(document_, v); });
  layout->addWidget(new QLabel(tr("Minimum number of shares/contracts:"), this), line, 0);
  layout->addWidget(minSize_, line++, 1);
  layout->addWidget(new QLabel(tr("Maximum number of shares/contracts:"), this), line, 0);
  layout->addWidget(maxSize_, line++, 1);
  round_ = new QCheckBox(tr("Round to nearest"), this);
  round_->setObjectName(QStringLiteral("roundOn"));
  connect(round_, &QCheckBox::clicked, this, [this](bool on) { Changed(EditRoundingOn(document_, on)); });
  layout->addWidget(round_, line, 0);
  layout->addWidget(roundStep_, line, 1);
  layout->addWidget(new QLabel(tr("shares/contracts"), this), line++, 2);
  accumulate_ = new QCheckBox(tr("Accumulate equity after each trade"), this);
  accumulate_->setObjectName(QStringLiteral("accumulate"));
  connect(accumulate_, &QCheckBox::clicked, this, [this](bool on) { Changed(EditAccumulateEquity(document_, on)); });
  layout->addWidget(accumulate_, line++, 0, 1, 3);
  // line is past the last row used, so the stretch goes to an empty row and the controls stay at
  // the top.
  layout->setRowStretch(line, 1);
  layout->setColumnStretch(4, 1);
}

QLineEdit* SizingTab::Edit(const char* name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

// Redraws even when nothing changed, so that text the rules did not take over gives way to the
// stored value. The redraw comes before edited is emitted.
void SizingTab::Changed(bool changed) {
  Refresh(editor_hint::kDocument);
  if (changed) emit edited();
}

// Ignores the hint and rewrites each field. setText and setChecked do not send editingFinished,
// clicked or idClicked, so the redraw does not come back as an edit.
void SizingTab::Refresh(int) {
  // Looked up afresh on each call and not held, so the tab follows the document's current genome.
  const GPSettings& settings = document_.doc.genome.CodeSettings;
  // ShownSizingMethod must give 0 to 5, as it indexes methods_ directly.
  methods_[ShownSizingMethod(settings)]->setChecked(true);
  for (int k = 0; k < 6; ++k) values_[k]->setText(Q(SizingValueText(settings, kMethodValues[k])));
  fixedSize_->setText(QString::number(ShownFixedSize(settings)));
  minSize_->setText(QString::number(settings.MinSize));
  maxSize_->setText(QString::number(settings.MaxSize));
  roundStep_->setText(QString::number(settings.SizeIncrement));
  round_->setChecked(settings.RoundSize != 0);
  accumulate_->setChecked(settings.AccumulateEquity != 0);
}
