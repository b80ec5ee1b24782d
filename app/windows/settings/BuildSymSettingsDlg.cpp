/*
 * Runs a modal editor for a project's symbol list and date range, in which a BuildSymbolsModel
 * holds the working state and the widgets mirror it. The constructor builds the model, then the
 * widgets, then calls FillRows for the table and ShowDates for the dates, sliders and captions. A
 * user's change goes into the model first, and the affected controls are then redrawn from it.
 * Both redraws raise filling_, which the edit handlers test so that values set by code aren't
 * taken for edits. Windows opened from the table are reached through hooks_, and accept has the
 * model write its result to the project.
 */
#include "app/windows/settings/BuildSymSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QLocale>
#include <algorithm>
#include <set>

#include "app/dialogs/SettingsWrite.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/BarTypes.h"
#include "platform/UserPrompts.h"
#include "ui/FittedTable.h"
#include "ui/HelpButton.h"

namespace {

// Gives a null QDate unless the status is Valid and the fields can be read, so callers have one
// test for an unset date. FillRows checks isValid() before it writes a range, QLocale turns a null
// date into an empty string, and QDateEdit ignores one, which leaves the box on its former date.
QDate DateOf(const platform::DateTime& t) {
  platform::DateTime::Fields f{};
  return t.GetStatus() == platform::DateTime::Valid && t.GetFields(f) ? QDate(f.year, f.month, f.day) : QDate();
}

// Just year, month and day cross over, so an edit in a date box hands the model no time of day.
platform::DateTime FromDate(const QDate& d) { return platform::DateTime(d.year(), d.month(), d.day()); }

QDateEdit* DateBox(QWidget* parent, int id) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(QStringLiteral("date_%1").arg(id));
  edit->setCalendarPopup(true);
  return edit;
}

// Positions are whole steps from 0 to 100. The percentages in the captions don't come from here
// but from the model's fractions, which ShowDates multiplies by 100.
QSlider* Slider(QWidget* parent, int id) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QStringLiteral("slider_%1").arg(id));
  slider->setRange(0, 100);
  return slider;
}

QString UserDate(const platform::DateTime& t) { return QLocale().toString(DateOf(t), QLocale::ShortFormat); }

}  // namespace

// Settings, buildMarkets and evalMarkets are all dereferenced here in either mode, so the caller
// must supply all three. The settings and the mode's own market list must also outlive the
// dialog's use, since accept writes to them.
BuildSymSettingsDlg::BuildSymSettingsDlg(BuildSymbolsModel::Mode mode, ProjectAccess project, QWidget* parent,
                                         SymbolDialogHooks hooks)
    : QDialog(parent), project_(std::move(project)), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("dialog_419"));
  // Reads project_ because the parameter has been moved from by now. The model has to exist before
  // the widgets, which ask it for the window title, the group caption and whether segments are
  // shown.
  model_ = std::make_unique<BuildSymbolsModel>(mode, *project_.settings, *project_.buildMarkets,
                                               *project_.evalMarkets, platform::DateTime::Now());
  setWindowTitle(QString::fromStdWString(model_->Caption()));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  grid_ = new ui::FittedTable(this);
  grid_->setObjectName(QStringLiteral("grid_1001"));
  grid_->setColumnCount(8);
  grid_->setHorizontalHeaderLabels({QString(), QStringLiteral("Include"), QStringLiteral("Symbol"),
                                    QStringLiteral("Series"), QStringLiteral("Available Dates"),
                                    QStringLiteral("Bar Type"), QStringLiteral("Bar Size"), QStringLiteral("Costs")});
  grid_->verticalHeader()->hide();
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(grid_, &QTableWidget::cellClicked, this, &BuildSymSettingsDlg::CellClicked);
  connect(grid_, &QTableWidget::cellChanged, this, &BuildSymSettingsDlg::CellEdited);
  layout->addWidget(grid_, 1);

  auto* row = new QHBoxLayout;
  // The enabled state is set once, from the presence of a hook, and doesn't follow the selection.
  // The slots therefore have to cope with no row being chosen.
  auto button = [this, row](int id, const char* text, const char* tip, void (BuildSymSettingsDlg::*slot)(), bool on) {
    auto* b = new QPushButton(QLatin1String(text), this);
    b->setObjectName(QStringLiteral("button_%1").arg(id));
    b->setToolTip(QLatin1String(tip));
    // With auto-default on, QDialog could make one of these the button that Enter presses.
    b->setAutoDefault(false);
    b->setEnabled(on);
    connect(b, &QPushButton::clicked, this, slot);
    row->addWidget(b);
    return b;
  };
  button(1004, "Add...", "Select symbol(s) from symbol library and add to Market Symbols table",
         &BuildSymSettingsDlg::AddSymbols, static_cast<bool>(hooks_.addSymbols));
  button(1002, "Delete", "Delete selected symbol(s) from Market Symbols table", &BuildSymSettingsDlg::DeleteSelected,
         true);
  row->addStretch();
  button(1082, "View Data...", "Open a table of data for selected symbol", &BuildSymSettingsDlg::ViewData,
         static_cast<bool>(hooks_.viewData));
  button(1279, "Plot Symbol", "Plot selected symbol in a new price chart window", &BuildSymSettingsDlg::PlotSymbol,
         static_cast<bool>(hooks_.plotSymbol));
  button(599, "Properties...", "Open Symbol Properties window for selected symbol.", &BuildSymSettingsDlg::Properties,
         static_cast<bool>(hooks_.symbolProperties));
  button(1280, "Set All...", "Set properties for selected symbols", &BuildSymSettingsDlg::SetAll,
         static_cast<bool>(hooks_.setProperties));
  // The signal's row and column are dropped because Properties reads the grid's current cell,
  // which the double click has already set.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { Properties(); });
  layout->addLayout(row);

  dates_ = new QGroupBox(QString::fromStdWString(model_->DateGroupCaption()), this);
  dates_->setObjectName(QStringLiteral("group_dates"));
  auto* dg = new QGridLayout(dates_);
  start_ = DateBox(dates_, 1017);
  end_ = DateBox(dates_, 1018);
  trainingEnd_ = DateBox(dates_, 1338);
  testEnd_ = DateBox(dates_, 1339);
  training_ = Slider(dates_, 1006);
  test_ = Slider(dates_, 1029);
  validation_ = Slider(dates_, 1030);
  trainingText_ = new QLabel(dates_);
  trainingText_->setObjectName(QStringLiteral("static_1012"));
  testText_ = new QLabel(dates_);
  testText_->setObjectName(QStringLiteral("static_1013"));
  validationText_ = new QLabel(dates_);
  validationText_->setObjectName(QStringLiteral("static_1020"));
  testFirst_ = new QCheckBox(QStringLiteral("Test segment precedes training segment"), dates_);
  testFirst_->setObjectName(QStringLiteral("check_1007"));
  dg->addWidget(new QLabel(QStringLiteral("Start:"), dates_), 0, 0);
  dg->addWidget(start_, 0, 1);
  dg->addWidget(new QLabel(QStringLiteral("End:"), dates_), 0, 2);
  dg->addWidget(end_, 0, 3);
  const bool segments = model_->ShowsSegments();
  // These widgets are created in both modes and merely hidden when the model shows no segments, so
  // the member pointers are valid either way.
  QWidget* segmentWidgets[] = {training_, test_, validation_, trainingText_, testText_, validationText_,
                               trainingEnd_, testEnd_, testFirst_};
  dg->addWidget(new QLabel(QStringLiteral("Training"), dates_), 1, 0);
  dg->addWidget(training_, 1, 1);
  dg->addWidget(trainingText_, 1, 2, 1, 2);
  dg->addWidget(new QLabel(QStringLiteral("Test"), dates_), 2, 0);
  dg->addWidget(test_, 2, 1);
  dg->addWidget(testText_, 2, 2, 1, 2);
  dg->addWidget(new QLabel(QStringLiteral("Validation"), dates_), 3, 0);
  dg->addWidget(validation_, 3, 1);
  dg->addWidget(validationText_, 3, 2, 1, 2);
  dg->addWidget(trainingEnd_, 4, 1);
  dg->addWidget(testEnd_, 4, 3);
  dg->addWidget(testFirst_, 5, 0, 1, 4);
  for (QWidget* w : segmentWidgets) w->setVisible(segments);
  // The three row titles aren't kept in members, so they are found by their text. A title reworded
  // above must be reworded here too, or it stays visible when the segments are hidden.
  for (QLabel* label : dates_->findChildren<QLabel*>())
    if (label->text() == QLatin1String("Training") || label->text() == QLatin1String("Test") ||
        label->text() == QLatin1String("Validation"))
      label->setVisible(segments);
  layout->addWidget(dates_);

  // A drag, a click on the track and the arrow keys all change the value; the
  // values ShowDates sets itself are not the user's.
  connect(training_, &QSlider::valueChanged, this, [this](int p) {
    if (filling_) return;
    // The model takes the move first; ShowDates then reads back all sliders, dates and captions,
    // so anything else the move altered in the model appears as well.
    model_->MoveTrainingSlider(p);
    ShowDates();
  });
  connect(test_, &QSlider::valueChanged, this, [this](int p) {
    if (filling_) return;
    model_->MoveTestSlider(p);
    ShowDates();
  });
  connect(validation_, &QSlider::valueChanged, this, [this](int p) {
    if (filling_) return;
    model_->MoveValidationSlider(p);
    ShowDates();
  });
  connect(testFirst_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    model_->SetTestFirst(on);
    ShowDates();
  });
  connect(start_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (filling_) return;
    model_->EditStart(FromDate(d));
    ShowDates();
  });
  connect(end_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (filling_) return;
    model_->EditEnd(FromDate(d));
    ShowDates();
  });
  connect(trainingEnd_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (filling_) return;
    model_->EditTrainingEnd(FromDate(d));
    ShowDates();
  });
  connect(testEnd_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (filling_) return;
    model_->EditTestEnd(FromDate(d));
    ShowDates();
  });

  auto* buttons = new QHBoxLayout;
  auto* help = ui::MakeHelpButton(this, QStringLiteral("Open help topic for symbol settings"), L"Settings_price.htm");
  help->setObjectName(QStringLiteral("button_1107"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("button_ok"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("button_cancel"));
  connect(ok, &QPushButton::clicked, this, &BuildSymSettingsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &BuildSymSettingsDlg::reject);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // These come last because they use the widgets made above. The signals are already connected,
  // and filling_ keeps this first fill from reaching the model as edits.
  FillRows();
  ShowDates();
}

BuildSymSettingsDlg::~BuildSymSettingsDlg() = default;

// Rebuilds the table from the model, replacing items and combo boxes. The combo handlers capture
// their row number, which is an index into the market list at the time of the fill, so a change to
// the list needs a new fill before those handlers run again.
void BuildSymSettingsDlg::FillRows() {
  // Setting an item emits cellChanged, which would send the text through CellEdited back into the
  // model. The flag is a plain bool cleared at the end, so FillRows and ShowDates must run one
  // after the other, not one inside the other.
  filling_ = true;
  const GPArray<MarketData>& list = model_->Markets().markets;
  grid_->setRowCount(list.GetSize());
  for (int r = 0; r < list.GetSize(); ++r) {
    for (int c = 0; c < 8; ++c) {
      // The row may have been editable before and not now, so its old combo box has to go even if
      // no new one is made.
      grid_->removeCellWidget(r, c);
      auto* item = new QTableWidgetItem(QString::fromStdWString(model_->CellText(r, c)));
      // The available dates appear in the user's locale when both ends are valid; otherwise the
      // model's own text stays.
      if (c == 4 && DateOf(list[r].symbol.FirstDate).isValid() && DateOf(list[r].symbol.LastDate).isValid())
        item->setText(UserDate(list[r].symbol.FirstDate) + QStringLiteral(" to ") + UserDate(list[r].symbol.LastDate));
      // Typing in place is left to columns 6 and 7, bar size and cost, and there only if the model
      // allows it for the row.
      if (c != 6 && c != 7 || !model_->IsEditable(r, c)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grid_->setItem(r, c, item);
    }
    // The answer for column 3 decides both boxes: a row whose series can be changed gets the bar
    // type box as well.
    if (model_->IsEditable(r, 3)) {
      auto* series = new QComboBox(grid_);
      series->setObjectName(QStringLiteral("series_%1").arg(r));
      for (const std::wstring& name : model_->SeriesChoices(r)) series->addItem(QString::fromStdWString(name));
      series->setCurrentText(QString::fromStdWString(model_->CellText(r, 3)));
      connect(series, &QComboBox::textActivated, this, [this, r](const QString& text) {
        // The choices are asked for row by row, so a position in the box need not match one in
        // SeriesNames(). The text is looked up instead, and a text that isn't found leaves the
        // model as it was.
        const auto& names = BuildSymbolsModel::SeriesNames();
        const auto it = std::find(names.begin(), names.end(), text.toStdWString());
        if (it != names.end()) model_->ChooseSeries(r, static_cast<int>(it - names.begin()));
        FillRows();
        ShowDates();
      });
      grid_->setCellWidget(r, 3, series);
      auto* barType = new QComboBox(grid_);
      barType->setObjectName(QStringLiteral("bartype_%1").arg(r));
      // Items are added in order from 0, so the index that activated reports is itself the bar
      // type passed to SetBarType.
      for (int t = 0; t <= 6; ++t) barType->addItem(QString::fromStdWString(BarTypeName(t)));
      // A stored type outside the list is shown as the nearest entry, for example 9 as entry 6.
      // The model keeps its value, because activated is emitted for a user's choice and not for
      // setCurrentIndex.
      barType->setCurrentIndex(std::clamp(list[r].barType, 0, 6));
      connect(barType, &QComboBox::activated, this, [this, r](int t) {
        model_->SetBarType(r, t);
        FillRows();
      });
      grid_->setCellWidget(r, 5, barType);
    }
  }
  grid_->FitColumns({20, 50, 192, 68, 270, 70, 55, 55});
  filling_ = false;
}

void BuildSymSettingsDlg::ShowDates() {
  filling_ = true;
  start_->setDate(DateOf(model_->Start()));
  end_->setDate(DateOf(model_->End()));
  if (model_->ShowsSegments()) {
    training_->setValue(model_->trainingSlider);
    test_->setValue(model_->testSlider);
    validation_->setValue(model_->validationSlider);
    trainingEnd_->setDate(DateOf(model_->TrainingEnd()));
    testEnd_->setDate(DateOf(model_->TestEnd()));
    testFirst_->setChecked(model_->Settings().TestFirst != 0);
    const bool testFirst = model_->Settings().TestFirst != 0;
    const QString s = UserDate(model_->Start()), e = UserDate(model_->End());
    const QString tr = UserDate(model_->TrainingEnd()), te = UserDate(model_->TestEnd());
    auto pct = [](double f) { return QString::number(f * 100.0, 'f', 0); };
    // The first segment begins at the start date and the second where the first ends; both
    // captions stop at "to" because those ends have their own date boxes. With training first and
    // Training() at 0.6, the caption is "(60%)", the start date and "to", and the test caption
    // begins at the training end. With test first, test begins at the start date, training at the
    // test end, and validation at the training end instead of the test end.
    trainingText_->setText(QStringLiteral("(%1%)  %2 to").arg(pct(model_->Training()), testFirst ? te : s));
    testText_->setText(QStringLiteral("(%1%)  %2 to").arg(pct(model_->Test()), testFirst ? s : tr));
    validationText_->setText(
        QStringLiteral("(%1%)  %2 to %3").arg(pct(model_->Validation()), testFirst ? tr : te, e));
  }
  filling_ = false;
}

// Toggling Include redraws the dates too, in case the model's range changes with the markets
// included. A click elsewhere tells the model which row is chosen and needs no redraw.
void BuildSymSettingsDlg::CellClicked(int row, int column) {
  if (column == 1) {
    model_->ToggleInclude(row);
    FillRows();
    ShowDates();
  } else {
    model_->SelectRow(row);
  }
}

void BuildSymSettingsDlg::CellEdited(int row, int column) {
  if (filling_) return;
  const QString text = grid_->item(row, column)->text();
  if (column == 6) model_->SetBarSize(row, text.toStdWString());
  else if (column == 7) model_->SetCost(row, text.toStdWString());
  else return;
  // The refill replaces the typed text with what the model now gives for the cell.
  FillRows();
}

// Selecting a row selects its cells, so one row comes up several times among the indexes. The set
// drops the repeats and sorts: rows 4 and 1 selected in full give 1, 4.
std::vector<int> BuildSymSettingsDlg::SelectedRows() const {
  std::set<int> rows;
  for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes()) rows.insert(index.row());
  return std::vector<int>(rows.begin(), rows.end());
}

void BuildSymSettingsDlg::DeleteSelected() {
  if (model_->Markets().markets.GetSize() == 0) return;
  model_->DeleteRows(SelectedRows());
  FillRows();
  ShowDates();
}

void BuildSymSettingsDlg::AddSymbols() {
  if (!hooks_.addSymbols) return;
  // An empty optional leaves the model's list and the display alone.
  if (const std::optional<GPMarkets> markets = hooks_.addSymbols(model_->Markets())) {
    model_->ReplaceMarkets(*markets);
    FillRows();
    ShowDates();
  }
}

void BuildSymSettingsDlg::ViewData() {
  // The current row is -1 when there is no current cell. The model turns it into the row to view,
  // and a negative answer ends the call.
  const int row = model_->ViewDataRow(grid_->currentRow());
  if (row < 0 || !hooks_.viewData) return;
  const MarketData& market = model_->Markets().markets[row];
  if (market.symbol.FileName.empty()) {
    PostOutputMessage(L"No data for this symbol. Data File Name is undefined.", 1);
    return;
  }
  hooks_.viewData(market, model_->Start(), model_->End());
}

void BuildSymSettingsDlg::PlotSymbol() {
  const int row = grid_->currentRow();
  if (row < 0 || row >= model_->Markets().markets.GetSize() || !hooks_.plotSymbol) return;
  const MarketData& market = model_->Markets().markets[row];
  if (market.symbol.SymbolType == 3 || market.symbol.SymbolType == 4) {
    platform::ShowMessageBox(L"Plot Symbol", L"Only symbols for price data can be plotted.", platform::kMbOk,
                             platform::kMbIconExclamation);
    return;
  }
  hooks_.plotSymbol(market);
  // The project is marked at once and not on OK, so cancelling the dialog afterwards doesn't take
  // the mark back.
  if (project_.markModified) project_.markModified();
}

void BuildSymSettingsDlg::Properties() {
  const int row = grid_->currentRow();
  if (row < 0 || !hooks_.symbolProperties) return;
  // On a cell that takes an edit, a double click edits it instead.
  if (model_->IsEditable(row, grid_->currentColumn())) return;
  if (row >= model_->Markets().markets.GetSize()) {
    PostOutputMessage(L"Selected symbol not found in symbol library.", 1);
    return;
  }
  // The hook edits copies, so leaving it with false discards everything. After true the symbol is
  // applied, but the settings copy goes to the model only if the hook raised settingsChanged;
  // otherwise a null pointer tells it there are none.
  SymbolData symbol = model_->Markets().markets[row].symbol;
  GPSettings settings = model_->Settings();
  bool settingsChanged = false;
  if (!hooks_.symbolProperties(symbol, settings, settingsChanged)) return;
  model_->ApplySymbolProperties(row, symbol, settingsChanged ? &settings : nullptr);
  FillRows();
  ShowDates();
}

void BuildSymSettingsDlg::SetAll() {
  // The model picks the rows this applies to from the selection, and an empty result ends the call
  // before the hook opens anything. The choice starts from the first of these rows, and what the
  // hook leaves in it is then applied to all of them.
  const std::vector<int> rows = model_->PriceRows(SelectedRows());
  if (rows.empty() || !hooks_.setProperties) return;
  std::wstring names;
  // The separator goes before each name but the first, so symbols A, B and C give "A, B, C".
  for (int r : rows) names += (names.empty() ? L"" : L", ") + model_->Markets().markets[r].symbol.Symbol;
  const MarketData& first = model_->Markets().markets[rows.front()];
  BuildSymbolsModel::SetAllChoice choice;
  choice.barType = first.barType;
  choice.barSize = first.barSize;
  choice.cost = first.costs;
  if (!hooks_.setProperties(names, choice)) return;
  model_->SetAll(rows, choice);
  FillRows();
}

void BuildSymSettingsDlg::ReloadAll() {
  if (model_->Markets().markets.GetSize() == 0) return;
  // Reloading works from the shared DataFolderList, and the display is redrawn only when the model
  // reports true.
  if (model_->ReloadAll(DataFolderList)) {
    FillRows();
    ShowDates();
  }
}

// Offers the button row's commands plus Select All and Reload All. View Data and Properties also
// need a current row here, while Plot Symbol and Set All depend on their hook alone and leave the
// row check to their slots. Delete is always enabled, since DeleteSelected returns at once on an
// empty table.
void BuildSymSettingsDlg::contextMenuEvent(QContextMenuEvent* event) {
  const bool any = model_->Markets().markets.GetSize() > 0;
  const bool current = any && grid_->currentRow() >= 0;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("menu_411"));
  auto item = [&menu, this](int id, const char* text, void (BuildSymSettingsDlg::*slot)(), bool on) {
    QAction* action = menu.addAction(QLatin1String(text));
    action->setObjectName(QStringLiteral("menu_%1").arg(id));
    action->setEnabled(on);
    connect(action, &QAction::triggered, this, slot);
  };
  item(1004, "&Add...", &BuildSymSettingsDlg::AddSymbols, static_cast<bool>(hooks_.addSymbols));
  item(1002, "&Delete", &BuildSymSettingsDlg::DeleteSelected, true);
  menu.addSeparator();
  item(1082, "&View Data...", &BuildSymSettingsDlg::ViewData, current && hooks_.viewData);
  item(1279, "&Plot Symbol", &BuildSymSettingsDlg::PlotSymbol, static_cast<bool>(hooks_.plotSymbol));
  menu.addSeparator();
  item(599, "Proper&ties...", &BuildSymSettingsDlg::Properties, current && hooks_.symbolProperties);
  item(1280, "Set A&ll...", &BuildSymSettingsDlg::SetAll, static_cast<bool>(hooks_.setProperties));
  menu.addSeparator();
  QAction* selectAll = menu.addAction(QStringLiteral("&Select All"));
  selectAll->setObjectName(QStringLiteral("menu_32876"));
  selectAll->setEnabled(any);
  connect(selectAll, &QAction::triggered, grid_, &QTableWidget::selectAll);
  item(32892, "&Reload All", &BuildSymSettingsDlg::ReloadAll, any);
  // The call blocks until the menu closes, so the local menu and its actions outlive the slots
  // they trigger.
  menu.exec(event->globalPos());
}

// Delete arrives here only if the focused child didn't use it, so it still erases text while a
// cell is being typed in. Other keys must go on to QDialog, which handles Escape and Enter.
void BuildSymSettingsDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    DeleteSelected();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The mode picks the market list to be written; the other list isn't passed to Apply. Writing
// happens before QDialog::accept, so the project is up to date when the caller's exec returns.
void BuildSymSettingsDlg::accept() {
  SettingsWrite write(project_.markModified);
  GPMarkets& target = model_->GetMode() == BuildSymbolsModel::kBuild ? *project_.buildMarkets : *project_.evalMarkets;
  model_->Apply(*project_.settings, target, write);
  QDialog::accept();
}
