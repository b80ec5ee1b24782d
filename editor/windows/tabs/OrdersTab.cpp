/*
 * Turns clicks and typing on the four order pages into calls on the page rules and shows the
 * result. A handler calls a page_ method and passes its bool answer to After, which redraws the
 * page through Show and emits edited when the answer was true. Fill reloads the rules and also
 * ends in Show, but emits nothing. OrdersTab forwards the edited signals and refills both entry
 * pages after an edit on either one. Stop and target settings go through a modal dialog and are
 * stored after OK.
 */
#include "editor/windows/tabs/OrdersTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "editor/document/EditorDocument.h"
#include "editor/orders/StopTargetDetails.h"
#include "editor/windows/tabs/OrderDialogs.h"
#include "editor/windows/tabs/PriceFormulaRow.h"
#include "editor/windows/EditorFonts.h"
#include "ui/HelpButton.h"
#include "ui/ModalRun.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

// The id works both ways: idClicked delivers it to the handler, and button(id) finds the radio to
// check in Show. The caller still has to place the returned button in a layout.
QRadioButton* Radio(QButtonGroup* group, QWidget* parent, const QString& text, const char* name, int id) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QLatin1String(name));
  group->addButton(radio, id);
  return radio;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

}  // namespace

// Side 0 gives the long captions and any other value the short ones. The handlers hang on signals
// that Qt sends for user actions (clicked, activated, idClicked, textEdited), so the closing
// Fill(0) can set the widgets without running them.
EntryPageWidget::EntryPageWidget(EditorDocument& document, int side, QWidget* parent)
    : QWidget(parent), page_(document, side) {
  setObjectName(side == 0 ? QStringLiteral("longEntryPage") : QStringLiteral("shortEntryPage"));
  auto* layout = new QVBoxLayout(this);
  include_ = new QCheckBox(side == 0 ? tr("Include long entry") : tr("Include short entry"), this);
  include_->setObjectName(QStringLiteral("include"));
  connect(include_, &QCheckBox::clicked, this, [this](bool on) { After(page_.SetInclude(on)); });
  layout->addWidget(include_);
  auto* conditionRow = new QHBoxLayout;
  conditionRow->addWidget(new QLabel(tr("If"), this));
  condition_ = new QComboBox(this);
  condition_->setObjectName(QStringLiteral("condition"));
  connect(condition_, &QComboBox::activated, this, [this](int item) { After(page_.ChooseCondition(item)); });
  conditionRow->addWidget(condition_, 1);
  layout->addLayout(conditionRow);
  layout->addWidget(new QLabel(side == 0 ? tr("then buy next bar at") : tr("then sell short next bar at"), this));
  kinds_ = new QButtonGroup(this);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(Radio(kinds_, this, tr("Market"), "kindMarket", 0));
  kindRow->addWidget(Radio(kinds_, this, tr("Stop"), "kindStop", 1));
  kindRow->addWidget(Radio(kinds_, this, tr("Limit"), "kindLimit", 2));
  kindRow->addStretch();
  layout->addLayout(kindRow);
  // The ids 0, 1 and 2 of Market, Stop and Limit are cast straight to EntryKind here and back to
  // int in Show, so they must stay equal to the enumerator values.
  connect(kinds_, &QButtonGroup::idClicked, this,
          [this](int kind) { After(page_.ChooseKind(static_cast<EntryKind>(kind))); });

  auto* box = new QGroupBox(tr("Stop/Limit Entry Price"), this);
  priceBox_ = box;
  auto* grid = new QGridLayout(box);
  // A group of its own keeps the pricing method independent of the order kind. Its ids are tied to
  // EntryMethod by casts in the same way as the kinds.
  methods_ = new QButtonGroup(this);
  amount_ = Edit(box, "amount");
  percent_ = Edit(box, "percent");
  grid->addWidget(Radio(methods_, box, tr("Fixed amount from close. Fixed amount:"), "methodFixed", 0), 0, 0);
  grid->addWidget(amount_, 0, 1);
  grid->addWidget(new QLabel(tr("per share/contract"), box), 0, 2);
  grid->addWidget(Radio(methods_, box, tr("Percentage of close. Percentage:"), "methodPercent", 1), 1, 0);
  grid->addWidget(percent_, 1, 1);
  grid->addWidget(new QLabel(tr("%"), box), 1, 2);
  grid->addWidget(Radio(methods_, box, tr("Calculated price:"), "methodCalculated", 2), 2, 0);
  connect(methods_, &QButtonGroup::idClicked, this,
          [this](int method) { After(page_.ChooseMethod(static_cast<EntryMethod>(method))); });
  connect(amount_, &QLineEdit::textEdited, this, [this](const QString& t) { After(page_.EditAmount(t.toStdWString())); });
  connect(percent_, &QLineEdit::textEdited, this,
          [this](const QString& t) { After(page_.EditPercent(t.toStdWString())); });
  formula_ = new PriceFormulaRow(QStringLiteral("x"), box);
  connect(formula_, &PriceFormulaRow::constantEdited, this,
          [this](const QString& t) { After(page_.EditX(t.toStdWString())); });
  connect(formula_, &PriceFormulaRow::absClicked, this, [this](bool on) { After(page_.SetAbsDifference(on)); });
  // Handed to the page rules so that they can open the inputs dialog from within ChoosePrice or
  // EditPriceInputs; it returns true after OK. The handlers copy it, because this local ends with
  // the constructor.
  const auto ask = [this](PriceNodeInputs& inputs) { return AskPriceInputs(inputs, this); };
  connect(formula_, &PriceFormulaRow::priceChosen, this,
          [this, ask](int price, int position) { After(page_.ChoosePrice(price, position, ask)); });
  connect(formula_, &PriceFormulaRow::priceInputsAsked, this,
          [this, ask](int price) { After(page_.EditPriceInputs(price, ask)); });
  grid->addWidget(formula_, 3, 0, 1, 4);
  grid->addWidget(new QLabel(tr("Preview:"), box), 4, 0);
  preview_ = new QLabel(box);
  preview_->setObjectName(QStringLiteral("preview"));
  grid->addWidget(preview_, 4, 1, 1, 3);
  grid->setColumnStretch(3, 1);
  layout->addWidget(box);
  layout->addStretch();
  // The first fill needs hint 0, the one that loads the price combos; otherwise Show would set
  // positions in empty lists.
  Fill(0);
}

// With a hint other than 0 the price combos keep their items and Show just moves their positions.
// FillPrices has to run before Show, because refilling a combo loses its selection.
void EntryPageWidget::Fill(int hint) {
  page_.Fill(hint);
  if (hint == 0) formula_->FillPrices(page_.priceTypes, false);
  Show();
}

void EntryPageWidget::Show() {
  showing_ = true;
  include_->setChecked(page_.include);
  // The list is rebuilt on each redraw, so it follows page_.conditions after a Fill. Clearing
  // drops the selection, which is why the index is set last; an index of -1 leaves the box blank.
  condition_->clear();
  for (const ConditionChoice& choice : page_.conditions) condition_->addItem(Q(choice.text));
  condition_->setCurrentIndex(page_.conditionIndex);
  kinds_->button(static_cast<int>(page_.kind))->setChecked(true);
  methods_->button(static_cast<int>(page_.method))->setChecked(true);
  amount_->setText(Q(page_.amountText));
  percent_->setText(Q(page_.percentText));
  formula_->Show(page_.pricePosition, page_.SignText(), page_.xText, page_.absDifference);
  preview_->setText(Q(page_.preview));
  // Disabling the group box disables everything inside it, the formula row included.
  priceBox_->setEnabled(page_.PriceControlsEnabled());
  showing_ = false;
}

// Redraws even when nothing changed, because the widget already shows the user's click or text. If
// the rules turned a click on "Include" down and page_.include is still false, Show unchecks the
// box again. The redraw comes before the signal, so listeners find the page up to date.
void EntryPageWidget::After(bool changed) {
  Show();
  if (changed) emit edited();
}

ExitPageWidget::ExitPageWidget(EditorDocument& document, int side, QWidget* parent)
    : QWidget(parent), document_(document), page_(document, side) {
  setObjectName(side == 0 ? QStringLiteral("longExitPage") : QStringLiteral("shortExitPage"));
  auto* grid = new QGridLayout(this);
  // names, texts and checks_ share one index, and so does the on array in Show: 0 stop, 1 target,
  // 2 trailing, 3 to 5 the bar exits, 6 time, 7 condition, 8 end of day, 9 end of week. A change
  // of order must be made in each of them and in the fixed indexes used below.
  const char* names[10] = {"stop", "target", "trailing", "bars", "barsProfit", "barsLoss", "time", "condition",
                           "endOfDay", "endOfWeek"};
  const QString texts[10] = {side == 0 ? tr("Protective stop (sell on stop)") : tr("Protective stop (buy on stop)"),
                             side == 0 ? tr("Target exit (sell at limit)") : tr("Target exit (buy at limit)"),
                             tr("Trailing stop. Percent profit to lock in:"),
                             tr("Exit at market after"),
                             tr("Exit at market after"),
                             tr("Exit at market after"),
                             tr("Exit at market after time:"),
                             tr("Exit at market if"),
                             tr("Exit end-of-day"),
                             tr("Exit end-of-week")};
  for (int k = 0; k < 10; ++k) {
    checks_[k] = new QCheckBox(texts[k], this);
    checks_[k]->setObjectName(QLatin1String(names[k]));
  }
  connect(checks_[0], &QCheckBox::clicked, this, [this](bool on) { After(page_.SetStop(on)); });
  connect(checks_[1], &QCheckBox::clicked, this, [this](bool on) { After(page_.SetTarget(on)); });
  connect(checks_[2], &QCheckBox::clicked, this, [this](bool on) { After(page_.SetTrailing(on)); });
  const SimpleExit simple[5] = {SimpleExit::kBars, SimpleExit::kBarsProfit, SimpleExit::kBarsLoss,
                                SimpleExit::kEndOfDay, SimpleExit::kEndOfWeek};
  // Pairs each SimpleExit with its checkbox. At k = 3 the exit is kEndOfDay and the box is 8,
  // because the time and condition boxes stand in between. The handlers capture the exit by value,
  // since the array is gone when a signal arrives.
  const int simpleChecks[5] = {3, 4, 5, 8, 9};
  for (int k = 0; k < 5; ++k)
    connect(checks_[simpleChecks[k]], &QCheckBox::clicked, this,
            [this, exit = simple[k]](bool on) { After(page_.SetSimple(exit, on)); });
  connect(checks_[6], &QCheckBox::clicked, this, [this](bool on) { After(page_.SetTime(on)); });
  connect(checks_[7], &QCheckBox::clicked, this, [this](bool on) { After(page_.SetCondition(on)); });

  // The next free grid row. It is raised in the last addWidget call of a row, so the widgets
  // placed before that call share the row: stop on 0, target on 1, the trailing percentage on 2.
  int line = 0;
  // Kind 1 is the stop and 2 the target, as Details expects, so kind - 1 is the index of the
  // checkbox.
  for (int kind : {1, 2}) {
    auto* details = new QPushButton(tr("Details..."), this);
    details->setObjectName(kind == 1 ? QStringLiteral("stopDetails") : QStringLiteral("targetDetails"));
    details->setToolTip(kind == 1 ? tr("Enter settings for protective stop") : tr("Enter settings for target exit"));
    connect(details, &QPushButton::clicked, this, [this, kind] { Details(kind); });
    grid->addWidget(checks_[kind - 1], line, 0);
    grid->addWidget(details, line++, 1);
  }
  percent_ = Edit(this, "trailPercent");
  floor_ = Edit(this, "floor");
  multiplier_ = Edit(this, "multiplier");
  atrLength_ = new QSpinBox(this);
  atrLength_->setObjectName(QStringLiteral("atrLength"));
  // The default maximum of 99 would cut a longer stored length when Show sets it.
  atrLength_->setRange(0, INT_MAX);
  floorKind_ = new QButtonGroup(this);
  grid->addWidget(checks_[2], line, 0);
  grid->addWidget(percent_, line, 1);
  grid->addWidget(new QLabel(tr("%"), this), line++, 2);
  grid->addWidget(Radio(floorKind_, this, tr("Fixed floor:"), "floorFixed", 0), line, 0);
  grid->addWidget(floor_, line++, 1);
  grid->addWidget(Radio(floorKind_, this, tr("ATR floor.                   Multiplier:"), "floorAtr", 1), line, 0);
  grid->addWidget(multiplier_, line, 1);
  grid->addWidget(new QLabel(tr("ATR length:"), this), line, 2);
  grid->addWidget(atrLength_, line++, 3);
  connect(percent_, &QLineEdit::textEdited, this, [this](const QString& t) { After(page_.EditPercent(t.toStdWString())); });
  connect(floor_, &QLineEdit::textEdited, this, [this](const QString& t) { After(page_.EditFloor(t.toStdWString())); });
  connect(multiplier_, &QLineEdit::textEdited, this,
          [this](const QString& t) { After(page_.EditMultiplier(t.toStdWString())); });
  // valueChanged also fires when Show calls setValue, unlike textEdited on the line edits. The
  // showing_ test keeps a redraw from being stored as an edit and from entering After again.
  connect(atrLength_, &QSpinBox::valueChanged, this, [this](int value) {
    if (!showing_) After(page_.EditAtrLength(value));
  });
  connect(floorKind_, &QButtonGroup::idClicked, this, [this](int id) { After(page_.ChooseFloor(id == 1)); });
  const QString units[3] = {tr("bars"), tr("bars if profitable"), tr("bars if a loss")};
  for (int k = 0; k < 3; ++k) {
    bars_[k] = new QSpinBox(this);
    bars_[k]->setObjectName(QStringLiteral("barsValue%1").arg(k));
    bars_[k]->setRange(0, INT_MAX);
    // The first three entries of simple are the bar exits in the order of bars_, so k = 1 stores
    // the "bars if profitable" count under kBarsProfit. The showing_ test serves the same end as
    // for the ATR length.
    connect(bars_[k], &QSpinBox::valueChanged, this, [this, exit = simple[k]](int value) {
      if (!showing_) After(page_.EditBars(exit, value));
    });
    grid->addWidget(checks_[3 + k], line, 0);
    grid->addWidget(bars_[k], line, 1);
    grid->addWidget(new QLabel(units[k], this), line++, 2);
  }
  time_ = new QTimeEdit(this);
  time_->setObjectName(QStringLiteral("exitTime"));
  time_->setDisplayFormat(QStringLiteral("HH:mm"));
  // timeChanged fires for setTime as well, hence the early return during a redraw. Each edit
  // starts from a fresh DateTime with zero seconds, in line with the HH:mm display, so nothing of
  // the earlier exit time carries over.
  connect(time_, &QTimeEdit::timeChanged, this, [this](QTime value) {
    if (showing_) return;
    platform::DateTime time(0.0);
    time.SetTime(value.hour(), value.minute(), 0);
    After(page_.EditTime(time));
  });
  grid->addWidget(checks_[6], line, 0);
  grid->addWidget(time_, line++, 1);
  condition_ = new QComboBox(this);
  condition_->setObjectName(QStringLiteral("conditionChoice"));
  connect(condition_, &QComboBox::activated, this, [this](int item) { After(page_.ChooseCondition(item)); });
  grid->addWidget(checks_[7], line, 0);
  grid->addWidget(condition_, line++, 1, 1, 3);
  grid->addWidget(checks_[8], line++, 0);
  grid->addWidget(checks_[9], line++, 0);
  // Here line is one past the last row used; stretching that empty row keeps the controls together
  // at the top.
  grid->setRowStretch(line, 1);
  grid->setColumnStretch(4, 1);
  Fill(0);
}

void ExitPageWidget::Fill(int hint) {
  page_.Fill(hint);
  Show();
}

void ExitPageWidget::Show() {
  // Raised before the first setter and lowered after the last, because the spin boxes and the time
  // edit emit their signals before the setter returns.
  showing_ = true;
  // simpleOn[3] and simpleOn[4] feed boxes 8 and 9, the same pairing that simpleChecks makes in
  // the constructor. If the two disagree, a click stores one exit and the redraw checks another.
  const bool on[10] = {page_.stopOn,      page_.targetOn,    page_.trailingOn,  page_.simpleOn[0], page_.simpleOn[1],
                       page_.simpleOn[2], page_.timeOn,      page_.conditionOn, page_.simpleOn[3], page_.simpleOn[4]};
  for (int k = 0; k < 10; ++k) checks_[k]->setChecked(on[k]);
  // The edit being typed in keeps its text, because setText would replace half-typed input and
  // move the caret to the end. The other two are rewritten from the page.
  if (!percent_->hasFocus()) percent_->setText(Q(page_.percentText));
  if (!floor_->hasFocus()) floor_->setText(Q(page_.floorText));
  if (!multiplier_->hasFocus()) multiplier_->setText(Q(page_.multiplierText));
  atrLength_->setValue(page_.atrLength);
  floorKind_->button(page_.atrFloor ? 1 : 0)->setChecked(true);
  for (int k = 0; k < 3; ++k) bars_[k]->setValue(page_.bars[k]);
  time_->setTime(QTime(page_.exitTime.GetHour(), page_.exitTime.GetMinute()));
  condition_->clear();
  for (const ConditionChoice& choice : page_.conditions) condition_->addItem(Q(choice.text));
  condition_->setCurrentIndex(page_.conditionIndex);
  showing_ = false;
}

void ExitPageWidget::After(bool changed) {
  Show();
  if (changed) emit edited();
}

// Opens the details dialog on the page's current method and copies for the stop (kind 1) or the
// target. The dialog edits the local details object, so the page's Store methods are reached only
// after OK.
void ExitPageWidget::Details(int kind) {
  const bool stop = kind == 1;
  StopTargetDetails details(document_, kind, stop ? page_.stopMethod : page_.targetMethod, page_.side(),
                            stop ? page_.stopCopies : page_.targetCopies);
  StopTargetDialog dialog(details, this);
  if (ui::RunModal(dialog) != QDialog::Accepted) return;
  if (stop) page_.StoreStopDetails(details.copies, details.method);
  else page_.StoreTargetDetails(details.copies, details.method);
  // An OK counts as an edit even when the user changed nothing in the dialog.
  After(true);
}

OrdersTab::OrdersTab(EditorDocument& document, QWidget* parent) : EditorTab(document, parent) {
  setObjectName(QStringLiteral("ordersTab"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(tr("Trading Orders"), this);
  heading->setFont(HelveticaPoints(15, QFont::Bold));
  auto* top = new QHBoxLayout;
  top->addWidget(heading);
  top->addStretch();
  top->addWidget(ui::MakeHelpButton(this, tr("Open help topic for Trading Orders"), L"Orders_TradingOrders.htm"));
  layout->addLayout(top);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("orderPages"));
  longEntry_ = new EntryPageWidget(document, 0, pages_);
  shortEntry_ = new EntryPageWidget(document, 1, pages_);
  longExit_ = new ExitPageWidget(document, 0, pages_);
  shortExit_ = new ExitPageWidget(document, 1, pages_);
  pages_->tabBar()->setFont(HelveticaPoints(12, QFont::Bold));
  for (QWidget* page : std::initializer_list<QWidget*>{longEntry_, shortEntry_, longExit_, shortExit_})
    page->setFont(HelveticaPoints(12, QFont::Medium));
  pages_->addTab(longEntry_, tr("Long Entry"));
  pages_->addTab(shortEntry_, tr("Short Entry"));
  pages_->addTab(longExit_, tr("Long Exit"));
  pages_->addTab(shortExit_, tr("Short Exit"));
  for (EntryPageWidget* page : {longEntry_, shortEntry_}) {
    // Qt runs directly connected slots in the order of connection, so the tab's listeners hear of
    // the edit before the refill connected below.
    connect(page, &EntryPageWidget::edited, this, &EditorTab::edited);
    // One page's side choice shows on the other.
    connect(page, &EntryPageWidget::edited, this, [this] {
      // Hint 1 leaves the price lists as they are. Fill emits no edited signal, so refilling the
      // page that sent the edit does not start a loop.
      longEntry_->Fill(1);
      shortEntry_->Fill(1);
    });
  }
  // Exit edits are passed on without refilling another page.
  for (ExitPageWidget* page : {longExit_, shortExit_}) connect(page, &ExitPageWidget::edited, this, &EditorTab::edited);
  layout->addWidget(pages_, 1);
}

// The hint goes to the pages unexamined; 0 makes the entry pages reload their price lists too.
void OrdersTab::Refresh(int hint) {
  longEntry_->Fill(hint);
  shortEntry_->Fill(hint);
  longExit_->Fill(hint);
  shortExit_->Fill(hint);
}
