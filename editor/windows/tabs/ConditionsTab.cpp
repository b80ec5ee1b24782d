/*
 * Shows the strategy's statements as a table, one row per statement, and writes what the user
 * changes back into the shared document. Combo boxes and cell clicks lead to an edit method, which
 * alters the statement in place and calls CommitRow when something changed; adding, deleting and
 * editing markets have their own paths. The grid is only a view: FillTable drops all its rows and
 * builds them again from the document, together with choices_, the operand list used both to offer
 * names and to interpret the picked one. current_ holds the row that the preview line describes.
 */
#include "editor/windows/tabs/ConditionsTab.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <set>

#include "editor/conditions/OperandInputs.h"
#include "editor/document/EditorDocument.h"
#include "editor/markets/MarketsEdit.h"
#include "editor/statements/StatementValidation.h"
#include "editor/windows/EditorFonts.h"
#include "editor/windows/tabs/OperandDialogs.h"
#include "platform/UserPrompts.h"
#include "ui/HelpButton.h"
#include "ui/ModalRun.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

// The order here is the order on screen: the header labels and the widths in the constructor are
// listed by position, so a new column has to be added in all three places. kColumns stays last
// because it serves as the count.
enum Column { kNumber = 0, kType, kAbs, kLeft, kLeftInputs, kOperator, kRight, kRightInputs, kColumns };

// The box is not editable, so `shown` takes effect only if it is among the offers; otherwise the
// first offer stays selected. Callers connect to textActivated, which fires for the user's choice
// only, so filling a box does not count as an edit.
QComboBox* Combo(QWidget* parent, const QString& name, const std::vector<std::wstring>& offers, const QString& shown) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  for (const std::wstring& offer : offers) combo->addItem(Q(offer));
  combo->setCurrentText(shown);
  return combo;
}

}  // namespace

ConditionsTab::ConditionsTab(EditorDocument& document, QWidget* parent) : EditorTab(document, parent) {
  setObjectName(QStringLiteral("conditionsTab"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(tr("Variables and Conditions"), this);
  const QFont bold = WindowFont(15, QFont::Bold);
  title->setFont(bold);
  layout->addWidget(title);

  grid_ = new QTableWidget(0, kColumns, this);
  grid_->setObjectName(QStringLiteral("conditionsGrid"));
  grid_->setHorizontalHeaderLabels({QString(), tr("Type"), tr("Abs"), tr("Left-Hand Side"), tr("LHS"), tr("Operator"),
                                    tr("Right-Hand Side"), tr("RHS")});
  grid_->verticalHeader()->hide();
  const int widths[kColumns] = {40, 80, 36, 175, 36, 85, 175, 36};
  for (int c = 0; c < kColumns; ++c) grid_->setColumnWidth(c, widths[c]);
  // Typing into a cell is off because text entered there would never reach the document; changes
  // come through the combo boxes and ClickCell.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(grid_, &QTableWidget::cellClicked, this, &ConditionsTab::ClickCell);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  // Each entry pairs a button's texts with the member function it runs, so one loop creates and
  // connects them all.
  struct Button {
    const char* name;
    QString text;
    QString tip;
    void (ConditionsTab::*run)();
  };
  for (const Button& spec : {Button{"add", tr("Add"), tr("Add a row to the table of variables and conditions"),
                                    &ConditionsTab::AddRow},
                             Button{"delete", tr("Delete"),
                                    tr("Delete selected rows from table of variables and conditions"),
                                    &ConditionsTab::DeleteSelectedRows},
                             Button{"markets", tr("Markets..."), tr("Select market symbols for each data series"),
                                    &ConditionsTab::EditMarkets}}) {
    auto* button = new QPushButton(spec.text, this);
    button->setObjectName(QLatin1String(spec.name));
    button->setToolTip(spec.tip);
    connect(button, &QPushButton::clicked, this, spec.run);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  buttons->addWidget(
      ui::MakeHelpButton(this, tr("Open help topic for Variables and Conditions"), L"Conditions_VarsAndCond.htm"));
  layout->addLayout(buttons);

  auto* previewRow = new QHBoxLayout;
  auto* previewLabel = new QLabel(tr("Preview:"), this);
  previewLabel->setFont(bold);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("preview"));
  preview_->setFont(WindowFont(12, QFont::Medium));
  preview_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  previewRow->addWidget(previewLabel);
  previewRow->addWidget(preview_, 1);
  layout->addLayout(previewRow);

  // Delete removes the selected rows wherever the focus is inside the tab.
  auto* deleteKey = new QShortcut(QKeySequence::Delete, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(deleteKey, &QShortcut::activated, this, &ConditionsTab::DeleteSelectedRows);
}

// With a null parent the caller owns the menu. Deleting and explaining need a row to work on, so
// both are disabled while there are no statements.
QMenu* ConditionsTab::MakeTableMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("TableMenu"));
  const bool rows = document_.doc.statements.count > 0;
  menu->addAction(tr("&Add Table Row"), this, &ConditionsTab::AddRow);
  menu->addAction(tr("&Delete Table Rows"), this, &ConditionsTab::DeleteSelectedRows)->setEnabled(rows);
  menu->addSeparator();
  menu->addAction(tr("&Explain Errors"), this, &ConditionsTab::ExplainErrors)->setEnabled(rows);
  return menu;
}

void ConditionsTab::contextMenuEvent(QContextMenuEvent* event) {
  if (QApplication::activePopupWidget() != nullptr) return;
  // exec blocks until the menu closes, so the chosen action has run before the pointer destroys
  // the menu.
  std::unique_ptr<QMenu> menu(MakeTableMenu(nullptr));
  menu->exec(event->globalPos());
}

void ConditionsTab::Refresh(int) {
  FillTable();
  ShowPreview();
}

void ConditionsTab::FillTable() {
  // The selection has to be read before the rows are dropped, since setRowCount(0) clears it.
  const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
  const int remembered = ranges.isEmpty() ? -1 : ranges.front().topRow();
  grid_->setRowCount(0);
  // Comes before the count and the choices are taken, so that both describe the same list the rows
  // are built from.
  EnsureDefaultRow(document_);
  const StatementList& statements = document_.doc.statements;
  choices_ = TableChoices(statements, document_.doc.genome.CodeSettings);
  grid_->setRowCount(statements.count);
  StatementValidator validator(statements);
  for (int row = 0; row < statements.count; ++row) FillRow(row, validator);
  if (remembered >= 0 && statements.count > 0) {
    // The row may be gone after a deletion: with row 4 remembered and 3 statements left, min(4, 2)
    // selects row 2, the last one. A selection of several rows shrinks to its first range's top
    // row.
    const int row = std::min(remembered, statements.count - 1);
    grid_->selectRow(row);
    grid_->scrollToItem(grid_->item(row, kNumber));
  }
}

void ConditionsTab::FillRow(int row, StatementValidator& validator) {
  const StatementList& statements = document_.doc.statements;
  const CodeLogic& statement = statements[row];
  grid_->setItem(row, kNumber, new QTableWidgetItem(QString::number(row + 1)));

  auto* typeItem = new QTableWidgetItem;
  // An invalid row is coloured twice, here on the item and below on the combo box, because the box
  // lies over the item.
  if (!validator.IsValid(row)) {
    typeItem->setBackground(QColor(255, 255, 100));
    typeItem->setForeground(Qt::black);
  }
  grid_->setItem(row, kType, typeItem);
  QComboBox* type = Combo(grid_, QStringLiteral("type_%1").arg(row), RowTypeOffers(statements, row),
                          Q(RowName(statements, row)));
  if (!validator.IsValid(row)) type->setStyleSheet(QStringLiteral("QComboBox { background: rgb(255,255,100); color: black; }"));
  // The row number is captured by value and is right only until rows move, which is why changes to
  // the list are followed by a full refill.
  connect(type, &QComboBox::textActivated, this, [this, row](const QString& text) { EditRowType(row, text); });
  grid_->setCellWidget(row, kType, type);

  auto* abs = new QTableWidgetItem;
  // Only variable rows get a usable check box; other kinds show it disabled.
  abs->setFlags(statement.kind == kStmtVariable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
  abs->setCheckState(statement.absValue != 0 ? Qt::Checked : Qt::Unchecked);
  grid_->setItem(row, kAbs, abs);

  const std::vector<std::wstring> offers = OperandOffers(choices_, row);
  // Side 0 is the left operand and 1 the right, the same numbering the edit methods pass to
  // OperandOf.
  for (const int side : {0, 1}) {
    const StmtSpecs& operand = side == 0 ? statement.lhs : statement.rhs;
    QComboBox* combo = Combo(grid_, QStringLiteral("%1_%2").arg(side == 0 ? "lhs" : "rhs").arg(row), offers,
                             Q(OperandCellText(choices_, operand)));
    connect(combo, &QComboBox::textActivated, this,
            [this, row, side](const QString& text) { EditOperand(row, side, text); });
    grid_->setCellWidget(row, side == 0 ? kLeft : kRight, combo);
    grid_->setItem(row, side == 0 ? kLeftInputs : kRightInputs, new QTableWidgetItem(QStringLiteral("...")));
  }
  std::vector<std::wstring> operators;
  for (const OperatorChoice& choice : OperatorChoices(statement.kind)) operators.push_back(choice.name);
  QComboBox* op = Combo(grid_, QStringLiteral("op_%1").arg(row), operators, Q(OperatorCellText(statement)));
  connect(op, &QComboBox::textActivated, this, [this, row](const QString& text) { EditOperator(row, text); });
  grid_->setCellWidget(row, kOperator, op);
}

void ConditionsTab::ShowPreview() { preview_->setText(Q(PreviewText(document_.doc.statements, current_))); }

// Finishes a change already made to a statement. The row change is applied first because the
// preview, the table and the listeners of both signals read the document afterwards. current_ is
// clamped in case the list is now shorter: row 5 with 5 statements left becomes 4.
void ConditionsTab::CommitRow(int row) {
  ApplyRowChange(document_, row);
  current_ = std::min(row, document_.doc.statements.count - 1);
  ShowPreview();
  FillTable();
  emit edited();
  emit statementsChanged();
}

void ConditionsTab::EditRowType(int row, const QString& text) {
  StatementList& statements = document_.doc.statements;
  if (row < 0 || row >= statements.count) return;
  current_ = row;
  if (ChooseRowType(statements[row], text.toStdWString())) CommitRow(row);
}

void ConditionsTab::EditOperator(int row, const QString& text) {
  StatementList& statements = document_.doc.statements;
  if (row < 0 || row >= statements.count) return;
  current_ = row;
  if (ChooseOperator(statements[row], text.toStdWString())) CommitRow(row);
}

// ChooseOperand interprets the picked text and tells which dialog, if any, must follow. `before`
// is the operand to compare with at the end, so picking what was already there commits nothing.
void ConditionsTab::EditOperand(int row, int side, const QString& text) {
  StatementList& statements = document_.doc.statements;
  if (row < 0 || row >= statements.count) return;
  current_ = row;
  StmtSpecs before;
  const OperandDialog ask = ChooseOperand(statements, row, side, text.toStdWString(), choices_, before);
  if (ask == OperandDialog::kConstant) {
    ConstantValueDialog dialog(OperandOf(statements[row], side).value, this);
    if (ui::RunModal(dialog) == QDialog::Accepted) OperandOf(statements[row], side).value = dialog.value();
  } else if (ask == OperandDialog::kInputs) {
    // The combo box delivers only a name, so the node type is looked up in choices_; the first
    // node entry with that name wins.
    GPNodeType type = kNodeNone;
    for (const TableChoice& choice : choices_)
      if (choice.kind == kSpecNode && choice.name == text.toStdWString()) {
        type = choice.nodeType;
        break;
      }
    if (!EditOperandInputs(row, side, type)) {
      // Cancelling the inputs undoes the pick. The refill is needed because the combo box already
      // displays the new text.
      OperandOf(document_.doc.statements[row], side) = before;
      FillTable();
      return;
    }
  }
  if (!IsEqual(OperandOf(document_.doc.statements[row], side), before)) CommitRow(row);
}

// The dialog edits `inputs`, and the document changes only through Apply after acceptance. Returns
// false on cancel. Committing the row is left to the caller, which compares the operand with its
// earlier value.
bool ConditionsTab::EditOperandInputs(int row, int side, GPNodeType type) {
  OperandInputs inputs(document_.doc.statements, row, side, type);
  OperandInputsDialog dialog(inputs, this);
  if (ui::RunModal(dialog) != QDialog::Accepted) return false;
  inputs.Apply(document_);
  CheckDataSeries(OperandOf(document_.doc.statements[row], side));
  return true;
}

// When the operand's data series is not defined in the build markets, the user gets a message and
// then the markets dialog to define it.
void ConditionsTab::CheckDataSeries(const StmtSpecs& operand) {
  if (HasDataSeries(document_.doc.genome.BuildMarkets, operand.dataSeries)) return;
  platform::ShowMessageBox(L"Data Series Definition", MissingSeriesText(operand.dataSeries), platform::kMbOk,
                           platform::kMbIconInformation);
  EditMarkets();
}

void ConditionsTab::ClickCell(int row, int column) {
  StatementList& statements = document_.doc.statements;
  if (row < 0 || row >= statements.count) return;
  current_ = row;
  CodeLogic& statement = statements[row];
  if (column == kAbs) {
    switch (ToggleAbsValue(statements, statement)) {
      case AbsToggle::kSet:
      case AbsToggle::kCleared:
        CommitRow(row);
        return;
      case AbsToggle::kRefused:
        platform::SendTextToMainWindow(kAbsRefusedText);
        // The click has already flipped the check mark in the grid, so a refill brings back the
        // document's value.
        FillTable();
        break;
      case AbsToggle::kNothing:
        break;
    }
  } else if (column == kLeftInputs || column == kRightInputs) {
    const int side = column == kLeftInputs ? 0 : 1;
    StmtSpecs& operand = OperandOf(statement, side);
    if (operand.kind == kSpecNode) {
      // Has to be a copy, as the operand behind the reference is changed in place.
      const StmtSpecs before = operand;
      if (operand.nodeType == kNodeConstant) {
        ConstantValueDialog dialog(operand.value, this);
        if (ui::RunModal(dialog) == QDialog::Accepted) operand.value = dialog.value();
      } else {
        EditOperandInputs(row, side, operand.nodeType);
      }
      if (!IsEqual(OperandOf(document_.doc.statements[row], side), before)) {
        CommitRow(row);
        return;
      }
    }
  }
  // Reached when nothing was committed, so a click on any other cell just moves the preview to
  // that row.
  ShowPreview();
}

void ConditionsTab::AddRow() {
  AppendDefaultRow(document_);
  document_.modified = true;
  FillTable();
  emit edited();
}

void ConditionsTab::DeleteSelectedRows() {
  // The set merges overlapping ranges and sorts them: 1 to 3 and 3 to 4 give 1, 2, 3, 4.
  std::set<std::int32_t> rows;
  for (const QTableWidgetSelectionRange& range : grid_->selectedRanges())
    for (int row = range.topRow(); row <= range.bottomRow(); ++row) rows.insert(row);
  if (!DeleteRows(document_, {rows.begin(), rows.end()})) return;
  FillTable();
  ShowPreview();
  emit edited();
  emit statementsChanged();
}

// Explains one row only, the top of the first selected range, and sends each line to the main
// window.
void ConditionsTab::ExplainErrors() {
  const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
  if (ranges.isEmpty()) return;
  for (const std::wstring& line : ExplainRowErrors(document_.doc.statements, ranges.front().topRow()))
    platform::SendTextToMainWindow(line);
}

void ConditionsTab::EditMarkets() {
  // The dialog works on a copy, so cancelling leaves the document's markets untouched.
  GPMarkets copy = document_.doc.genome.BuildMarkets;
  MarketsDialog dialog(copy, this);
  if (ui::RunModal(dialog) != QDialog::Accepted) return;
  if (!ApplyEditedMarkets(document_, copy)) return;
  // current_ may lie past the end of the list, hence the check. The row is described again before
  // the preview is drawn from it.
  if (current_ < document_.doc.statements.count) DescribeRow(document_, current_);
  ShowPreview();
  emit edited();
}
