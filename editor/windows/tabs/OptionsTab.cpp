/*
 * Shows and edits the strategy's logic options in a property table and its neural network settings
 * beside it. The constructor builds the fixed controls, and Refresh fills them from the document
 * and from NetworkSettings. A settings edit goes through a setter that answers whether something
 * changed; Stored then redisplays the network values and emits edited() on a change. Weight
 * commands and input moves skip that check and emit edited() themselves. The option editors are
 * rebuilt on each Refresh, with filling_ keeping the rebuild from counting as user edits.
 */
#include "editor/windows/tabs/OptionsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "data/GPSettings.h"
#include "editor/document/EditorDocument.h"
#include "editor/network/NetworkSettings.h"
#include "editor/options/LogicOptions.h"
#include "editor/windows/EditorFonts.h"
#include "genome/QWGenome.h"
#include "platform/UserPrompts.h"
#include "ui/ColumnFit.h"
#include "ui/HelpButton.h"
#include "ui/IntegerField.h"
#include "ui/ListBox.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

// Headings in 15 points, sub-headings in 12, both bold.
QLabel* Heading(const QString& text, QWidget* parent, int points) {
  auto* label = new QLabel(text, parent);
  label->setFont(HelveticaPoints(points, QFont::Bold));
  return label;
}

QTime TimeOf(const platform::DateTime& time) {
  // A time that is not valid is shown as midnight, as QTimeEdit needs a real time.
  return time.GetStatus() == platform::DateTime::Valid ? QTime(time.GetHour(), time.GetMinute(), time.GetSecond())
                                                       : QTime(0, 0);
}

// Rows come out in ascending order, so front() is the topmost selected row; AddInputs and
// RemoveInputs rely on that to place the selection afterwards.
std::vector<std::int32_t> SelectedRows(const QListWidget* list) {
  std::vector<std::int32_t> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

}  // namespace

// Leaves the controls without strategy values: the option table has no rows and the lists are
// empty until the first Refresh.
OptionsTab::OptionsTab(EditorDocument& document, QWidget* parent)
    : EditorTab(document, parent), network_(std::make_unique<NetworkSettings>(document)) {
  setObjectName(QStringLiteral("optionsTab"));
  setFont(HelveticaPoints(12, QFont::Medium));
  auto* layout = new QHBoxLayout(this);

  auto* logic = new QVBoxLayout;
  logic->addWidget(Heading(tr("Strategy Logic Options"), this, 15));
  options_ = new QTableWidget(0, 2, this);
  options_->setObjectName(QStringLiteral("logicOptions"));
  options_->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
  options_->verticalHeader()->hide();
  options_->horizontalHeader()->setStretchLastSection(true);
  // The cells take no typing, because the values are edited in the widgets that BuildLogicList
  // places in column 1.
  options_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  logic->addWidget(options_, 1);
  description_ = new QLabel(this);
  description_->setObjectName(QStringLiteral("description"));
  description_->setWordWrap(true);
  // The row is -1 when the table loses its current cell, as on emptying it for a rebuild; the
  // description is then cleared.
  connect(options_, &QTableWidget::currentCellChanged, this, [this](int row) {
    description_->setText(row >= 0 && row < kLogicOptionCount ? Q(std::wstring(LogicOptionAt(row).description))
                                                             : QString());
  });
  logic->addWidget(description_);
  QToolButton* help = ui::MakeHelpButton(
      this, tr("Open help topic for Strategy Logic Options and Nerual Network Settings"), L"Options_StratLogic.htm");
  logic->addWidget(help, 0, Qt::AlignLeft);
  layout->addLayout(logic, 1);

  auto* net = new QGridLayout;
  int line = 0;
  net->addWidget(Heading(tr("Neural Network Settings"), this, 15), line++, 0, 1, 3);
  include_ = new QCheckBox(tr("Include neural network in entry conditions"), this);
  include_->setObjectName(QStringLiteral("includeNetwork"));
  // clicked comes from the user alone, whereas toggled would also fire when ShowNetworkValues
  // calls setChecked.
  connect(include_, &QCheckBox::clicked, this, [this](bool on) { Stored(network_->SetInclude(on)); });
  net->addWidget(include_, line++, 0, 1, 3);
  // The two integer settings, stored when the box passes the integer exchange.
  const auto integerRow = [&](const char* name, const QString& label, bool (NetworkSettings::*store)(std::int32_t)) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    // The slot copies `edit` and `store`, since the enclosing lambda's parameters are gone by the
    // time it runs. Text that fails the integer exchange is not stored.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, store] {
      int value = 0;
      if (ui::ExchangeInteger(edit, value)) Stored((network_.get()->*store)(value));
    });
    net->addWidget(new QLabel(label, this), line, 0);
    net->addWidget(edit, line++, 1);
    return edit;
  };
  hidden_ = integerRow("hiddenNodes", tr("Number of nodes in hidden layer:"), &NetworkSettings::SetHiddenNodes);
  lookback_ = integerRow("lookback", tr("Look-back length for scaling inputs:"), &NetworkSettings::SetLookback);

  net->addWidget(Heading(tr("Weight Setting Options"), this, 12), line++, 0, 1, 3);
  setAll_ = new QLineEdit(this);
  setAll_->setObjectName(QStringLiteral("setAllValue"));
  // textEdited does not fire for setText, so writing the corrected text back does not enter this
  // slot again. An empty answer leaves the typed text as it is.
  connect(setAll_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const std::wstring rewrite = network_->SetSetAllText(text.toStdString());
    if (!rewrite.empty()) setAll_->setText(Q(rewrite));
  });
  struct Command {
    const char* name;
    QString text;
    QString tip;
    void (NetworkSettings::*run)();
  };
  auto* weightRow = new QHBoxLayout;
  for (const Command& command :
       {Command{"setAll", tr("Set all to:"), tr("Set all neural network weight values to the entered value"),
                &NetworkSettings::SetAllWeights},
        Command{"randomize", tr("Randomize"), tr("Set all neural network weight values randomly"),
                &NetworkSettings::RandomizeWeights},
        Command{"revert", tr("Revert"), tr("Return all neural network weights to their original values"),
                &NetworkSettings::RevertWeights}}) {
    auto* button = new QPushButton(command.text, this);
    button->setObjectName(QLatin1String(command.name));
    button->setToolTip(command.tip);
    connect(button, &QPushButton::clicked, this, [this, run = command.run] { WeightCommand(run); });
    weightRow->addWidget(button);
    // The value field goes right after its own button, so the row reads "Set all to:", field,
    // Randomize, Revert.
    if (command.run == &NetworkSettings::SetAllWeights) weightRow->addWidget(setAll_);
  }
  net->addLayout(weightRow, line++, 0, 1, 3);

  net->addWidget(Heading(tr("Available Variables"), this, 12), line, 0);
  net->addWidget(Heading(tr("Neural Network Inputs"), this, 12), line++, 2);
  available_ = new ui::ListBox(this);
  available_->setObjectName(QStringLiteral("availableVariables"));
  inputs_ = new ui::ListBox(this);
  inputs_->setObjectName(QStringLiteral("networkInputs"));
  for (ui::ListBox* list : {available_, inputs_}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With a custom policy the lists raise their own signal on a right click, so their menus
    // appear instead of the tab's edit menu.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  connect(available_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("AddVarMenu"));
    // Enabled by whether the list has rows, not by the selection; AddInputs returns without a
    // change if nothing is selected.
    menu.addAction(tr("&Add Variables"), this, &OptionsTab::AddInputs)->setEnabled(available_->count() > 0);
    menu.exec(available_->mapToGlobal(at));
  });
  connect(inputs_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("RemoveVarMenu"));
    menu.addAction(tr("&Remove Variables"), this, &OptionsTab::RemoveInputs)->setEnabled(inputs_->count() > 0);
    menu.exec(inputs_->mapToGlobal(at));
  });
  // The widget context limits Delete to when the inputs list itself has focus, so the key still
  // edits text in the fields.
  auto* deleteKey = new QShortcut(QKeySequence::Delete, inputs_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(deleteKey, &QShortcut::activated, this, &OptionsTab::RemoveInputs);
  auto* moves = new QVBoxLayout;
  auto* add = new QPushButton(tr("Add Variables as NN Inputs"), this);
  add->setObjectName(QStringLiteral("addInputs"));
  add->setToolTip(tr("Add selected variables as neural network inputs"));
  connect(add, &QPushButton::clicked, this, &OptionsTab::AddInputs);
  auto* remove = new QPushButton(tr("Remove NN Inputs"), this);
  remove->setObjectName(QStringLiteral("removeInputs"));
  remove->setToolTip(tr("Remove selected neural network inputs"));
  connect(remove, &QPushButton::clicked, this, &OptionsTab::RemoveInputs);
  moves->addStretch();
  moves->addWidget(add);
  moves->addWidget(remove);
  moves->addStretch();
  net->addWidget(available_, line, 0);
  net->addLayout(moves, line, 1);
  net->addWidget(inputs_, line++, 2);
  // `line` has already moved past the lists: they sit in grid row 7, `line` is 8, and 8 - 1 gives
  // their row the spare height. A row added above shifts both together.
  net->setRowStretch(line - 1, 1);
  layout->addLayout(net, 1);
}

OptionsTab::~OptionsTab() = default;

// Handles every hint alike. NetworkSettings is refreshed first, since the network values and both
// lists are read from it; the messages it returns go to the main window.
void OptionsTab::Refresh(int) {
  for (const std::wstring& message : network_->Refresh()) platform::SendTextToMainWindow(message);
  ShowNetworkValues();
  BuildLogicList();
  FillVariableLists();
}

void OptionsTab::ShowNetworkValues() {
  include_->setChecked(network_->include);
  hidden_->setText(QString::number(network_->hiddenNodes));
  lookback_->setText(QString::number(network_->lookback));
  // The field is left alone while it has focus, so that a refresh or another stored setting does
  // not overwrite text being typed.
  if (!setAll_->hasFocus()) setAll_->setText(Q(network_->SetAllText()));
}

// Redisplays even when nothing changed, which replaces an entry the setter altered or refused with
// the value actually kept.
void OptionsTab::Stored(bool changed) {
  ShowNetworkValues();
  if (changed) emit edited();
}

void OptionsTab::BuildLogicList() {
  // Set for the whole rebuild: the editors' slots return without storing while it is true, so
  // signals caused by removing and creating editors are not taken for user edits.
  filling_ = true;
  // Repair runs before the values are read, so the editors start from the repaired settings.
  RepairLogicOptionValues(document_);
  const GPSettings& settings = document_.doc.genome.CodeSettings;
  // Emptying the table first discards the previous editors and labels, and each row starts afresh.
  options_->setRowCount(0);
  options_->setRowCount(kLogicOptionCount);
  for (int number = 0; number < kLogicOptionCount; ++number) {
    const LogicOption& option = LogicOptionAt(number);
    options_->setItem(number, 0, new QTableWidgetItem(Q(std::wstring(option.label))));
    QWidget* editor = nullptr;
    switch (option.kind) {
      case LogicOptionKind::kYesNo: {
        auto* box = new QComboBox(options_);
        box->addItems({tr("Yes"), tr("No")});
        // Yes is item 0 and No is item 1, so the slot below turns an index back into the flag with
        // index == 0.
        box->setCurrentIndex(LogicFlag(settings, number) ? 0 : 1);
        connect(box, &QComboBox::currentIndexChanged, this, [this, number](int index) {
          if (filling_) return;
          const bool changed = SetLogicFlag(document_, number, index == 0);
          Stored(changed);
          // One flag can decide whether other options apply, so the enabled states are worked out
          // again after it is stored.
          EnableDependents();
          // The exit-time option and the mirrored stop change both sides' orders.
          if (changed && (number == 1 || number == 7)) emit ordersChanged();
        });
        editor = box;
        break;
      }
      // This kind, like the day and real kinds below, is tied to one settings field instead of
      // looking at `number`. A second option of the same kind would need its own choice of field
      // and setter, as the time kind has.
      case LogicOptionKind::kInteger: {
        auto* spin = new QSpinBox(options_);
        spin->setRange(0, 1000);
        spin->setValue(settings.MaxEntriesPerDay);
        connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
          if (!filling_) Stored(SetMaxEntriesPerDay(document_, value));
        });
        editor = spin;
        break;
      }
      case LogicOptionKind::kTime: {
        // Options 5 and 6 are the start and end of the entry times; another time option falls
        // through to ExitTime. The order lists are told only about number 8, in the slot below.
        const platform::DateTime& stored = number == 5   ? settings.EntryStartTime
                                           : number == 6 ? settings.EntryEndTime
                                                         : settings.ExitTime;
        auto* time = new QTimeEdit(TimeOf(stored), options_);
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        connect(time, &QTimeEdit::timeChanged, this, [this, number](QTime value) {
          if (filling_) return;
          platform::DateTime edited(0.0);
          edited.SetTime(value.hour(), value.minute(), value.second());
          const bool changed = SetLogicTime(document_, number, edited);
          Stored(changed);
          if (changed && number == 8) emit ordersChanged();
        });
        editor = time;
        break;
      }
      case LogicOptionKind::kDay: {
        auto* box = new QComboBox(options_);
        for (int day = 0; day < 8; ++day) box->addItem(Q(ExitDayName(day)));
        // The clamp keeps the index within the eight items: a stored 9 would show item 7 and a
        // stored -1 item 0. It affects the display alone, since the slot is connected later and
        // stores by the chosen name.
        box->setCurrentIndex(std::clamp(settings.ExitDay, 0, 7));
        connect(box, &QComboBox::textActivated, this, [this](const QString& text) {
          if (!filling_) Stored(SetExitDay(document_, text.toStdWString()));
        });
        editor = box;
        break;
      }
      case LogicOptionKind::kReal: {
        auto* edit = new QLineEdit(QString::number(document_.doc.genome.PriceBandSize, 'g', 10), options_);
        // editingFinished also comes when the field merely loses focus, so the setter's answer
        // decides whether edited() is emitted.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
          if (!filling_) Stored(SetPriceBandSize(document_, edit->text().toDouble()));
        });
        editor = edit;
        break;
      }
    }
    editor->setObjectName(QStringLiteral("option_%1").arg(number));
    options_->setCellWidget(number, 1, editor);
  }
  // Every option's name whole, and room for its value beside it.
  options_->setColumnWidth(0, std::max(ui::Scaled(*options_, 220), ui::ColumnRoom(*options_, 0, kLogicOptionCount)));
  // The minimum is the name column, the room for the values, the frame on both sides and 2 pixels
  // more, so both columns fit side by side.
  options_->setMinimumWidth(options_->columnWidth(0) + ui::ColumnRoom(*options_, 1, kLogicOptionCount) +
                            2 * options_->frameWidth() + 2);
  // Runs once the loop has made all the rows, as it looks up the editor and label of each one.
  EnableDependents();
  filling_ = false;
}

void OptionsTab::EnableDependents() {
  const GPSettings& settings = document_.doc.genome.CodeSettings;
  // Also bounded by the rows present, so a call on an empty table does nothing.
  for (int number = 0; number < kLogicOptionCount && number < options_->rowCount(); ++number) {
    const bool enabled = LogicOptionEnabled(settings, number);
    if (QWidget* editor = options_->cellWidget(number, 1)) editor->setEnabled(enabled);
    // A label without ItemIsEnabled is drawn greyed, matching its disabled editor.
    if (QTableWidgetItem* label = options_->item(number, 0))
      label->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsSelectable);
  }
}

// List rows must stay in the order of network_->inputs and network_->available, because AddInputs
// and RemoveInputs pass row numbers back as positions. Both lists are refilled together after a
// move, and clearing them drops their selection.
void OptionsTab::FillVariableLists() {
  inputs_->clear();
  for (const std::wstring& text : network_->Texts(network_->inputs)) inputs_->addItem(Q(text));
  available_->clear();
  for (const std::wstring& text : network_->Texts(network_->available)) available_->addItem(Q(text));
}

void OptionsTab::WeightCommand(void (NetworkSettings::*command)()) {
  (network_.get()->*command)();
  // Written even if the field has focus, unlike in ShowNetworkValues, so it shows the value as the
  // settings hold it after the command.
  setAll_->setText(Q(network_->SetAllText()));
  // The code is generated again before codeRegenerated() goes out, so that the pane showing it
  // reads the new text. Findings of the generation go to the main window.
  for (const std::wstring& finding : document_.Regenerate()) platform::SendTextToMainWindow(finding);
  emit codeRegenerated();
  emit edited();
}

void OptionsTab::AddInputs() {
  const std::vector<std::int32_t> selected = SelectedRows(available_);
  if (selected.empty()) return;
  // The current row of the inputs list goes along as the position; it is -1 when that list has no
  // current row.
  network_->AddInputs(selected, inputs_->currentRow());
  FillVariableLists();
  ShowNetworkValues();
  if (available_->count() > 0) {
    // Selects a row where the topmost chosen one was, so that repeated adds can work down the
    // list. With rows 2 and 4 chosen and three rows left, min(2, 2) picks the last row; the bound
    // matters when the list has become shorter than that position.
    const int row = std::min(selected.front(), available_->count() - 1);
    available_->setCurrentRow(row);
    available_->item(row)->setSelected(true);
  }
  emit edited();
}

// Reached from the button, the list's menu and the Delete key, so the check for an empty selection
// belongs here and not in the callers.
void OptionsTab::RemoveInputs() {
  const std::vector<std::int32_t> selected = SelectedRows(inputs_);
  if (selected.empty()) return;
  network_->RemoveInputs(selected);
  FillVariableLists();
  ShowNetworkValues();
  if (inputs_->count() > 0) {
    // Same rule as in AddInputs: with row 3 removed from four rows, three are left and min(3, 2)
    // selects row 2. An emptied list is skipped, as it has no item to select.
    const int row = std::min(selected.front(), inputs_->count() - 1);
    inputs_->setCurrentRow(row);
    inputs_->item(row)->setSelected(true);
  }
  emit edited();
}
