/*
 * Turns edits of the conditions table into changes of the statement list and builds the texts and
 * choices its cells show. Rows refer to each other by index, and only upwards: a row is offered
 * just the rows above it, and the series lookup follows no others. An edit goes through one of the
 * Choose functions or the absolute value toggle, after which ApplyRowChange brings types, texts
 * and data series up to date. Deleting a row shifts the indexes below it, so each removal is
 * followed by a renumbering of the references. The data series of a row is stored in its operator
 * node, where later rows pick it up.
 */
#include "editor/conditions/ConditionsTable.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "editor/document/EditorDocument.h"
#include "editor/statements/StatementText.h"
#include "editor/statements/StatementValidation.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPNodeType kNodeAbsValue = 37;
// Used only when the descriptor of the absolute value node lists no argument type.
constexpr GPValType kValPriceDiff = 9;
// Marks a row whose series is still open. ResolveAllDataSeries replaces what is left of it by 0 at
// the end.
constexpr GPDataSeries kUndecided = 20;
// The machine epsilon of a float, 2 to the power of -23; values closer than this count as equal.
constexpr double kValueTolerance = 1.1920928955078125e-07;

// The order matters: it is the order of the drop-down, and the position becomes the index of the
// node's choice entry.
const std::vector<GPNodeType> kOperandTypes = {
    28, 19, 20, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34, 38, 39, 27, 7,  8,  57, 58,
    62, 63, 64, 15, 16, 17, 18, 47, 59, 46, 9,  48, 49, 10, 11, 75, 65, 66, 67, 68,
    55, 41, 42, 43, 12, 13, 14, 53, 74, 54, 56, 44, 45, 71, 72, 73, 76, 77, 78};

struct OperatorEntry {
  const wchar_t* name;
  GPNodeType nodeType;
};
// The names are compared exactly, including the blanks around the signs. "None" must stay first,
// because ChooseOperator falls back on the first offer.
constexpr OperatorEntry kOperators[] = {
    {L"None", 28}, {L"And", 0},   {L"Or", 1},    {L" = ", 2},  {L" != ", 70},        {L" < ", 4},
    {L" <= ", 6},  {L" > ", 3},   {L" >= ", 5},  {L" - ", 36}, {L" + ", 60},         {L" * ", 61},
    {L"CrossAbove", 51}, {L"CrossBelow", 52}};

// Also applied to the input kind of a node, which uses the same codes for rows.
bool IsReference(std::int32_t kind) { return kind == kSpecVariable || kind == kSpecCondition; }

// Whether `operand` names row `target`, itself or through its node's input.
bool RefersTo(const StmtSpecs& operand, std::int32_t target) {
  if (IsReference(operand.kind)) return operand.stmtIndex == target;
  // The input row counts only while the operand is a node with a row as its input; an index left
  // over in another kind of operand is ignored.
  return operand.kind == kSpecNode && IsReference(operand.inputKind) && operand.inputStmtIndex == target;
}

// A reference after the removal of row `removed`: gone, moved up, or unchanged.
void Renumber(std::int32_t& kind, std::int32_t& row, std::int32_t removed) {
  // With row 2 removed, a reference to 2 becomes none with index -1, one to 5 becomes 4, and one
  // to 1 stays.
  if (row == removed) {
    kind = kSpecNone;  // kSpecNone and kInputNone are both 3
    row = -1;
  } else if (row > removed) {
    --row;
  }
}

// The data series is not compared, so two nodes that differ only in it count as equal.
bool NodesDiffer(const GPNode& a, const GPNode& b) {
  return a.nodeType != b.nodeType || a.returnType != b.returnType || a.arity != b.arity ||
         std::fabs(a.value - b.value) >= kValueTolerance;
}

bool Contains(const GPArrayF<GPValType>& list, GPValType type) {
  for (std::int32_t i = 0; i < list.count; ++i)
    if (list[i] == type) return true;
  return false;
}

}  // namespace

const std::vector<GPNodeType>& OperandNodeTypes() { return kOperandTypes; }

// Rows come first, so their index equals their position in the list. Choices are later found by
// name or index, so the list must be rebuilt after rows are added, removed or change type.
std::vector<TableChoice> TableChoices(const StatementList& statements, const GPSettings& codeSettings) {
  std::vector<TableChoice> choices;
  for (std::int32_t i = 0; i < statements.count; ++i)
    choices.push_back({RowName(statements, i), statements[i].kind, kNodeNone, i});
  for (std::size_t k = 0; k < kOperandTypes.size(); ++k)
    choices.push_back({NodeDescOf(kOperandTypes[k]).displayName, kSpecNode, kOperandTypes[k],
                       static_cast<std::int32_t>(k)});
  for (std::int32_t n = 0; n < codeSettings.CustInds.count; ++n)
    choices.push_back({NodeDescOf(kFirstCustomNodeType + n).displayName, kSpecNode, kFirstCustomNodeType + n, n});
  return choices;
}

std::vector<OperatorChoice> OperatorChoices(std::int32_t kind) {
  std::vector<OperatorChoice> offers;
  for (const OperatorEntry& entry : kOperators) {
    const GPNodeDesc& desc = NodeDescOf(entry.nodeType);
    // "None" suits both kinds. A condition takes the operators that return a bool; a variable
    // takes those whose descriptor has indicator index 48.
    const bool offered = entry.nodeType == kNodeNone ||
                         (kind == kStmtCondition ? desc.returnType == kValBool : desc.indicatorIndex == 48);
    if (offered) offers.push_back({entry.name, entry.nodeType});
  }
  return offers;
}

std::wstring RowName(const StatementList& statements, std::int32_t row) {
  if (row < 0 || row >= statements.count) return {};
  // Variables and conditions are numbered separately: a condition, a variable and another
  // condition are Cond1, Var1 and Cond2.
  return statements[row].kind == kStmtVariable ? platform::FormatW(L"Var%d", CountVariablesUpTo(statements, row))
                                               : platform::FormatW(L"Cond%d", CountConditionsUpTo(statements, row));
}

std::vector<std::wstring> RowTypeOffers(const StatementList& statements, std::int32_t row) {
  // Counts the rows above and adds one, so the row's present kind plays no part. Below two
  // variables the offers are Var3 and Cond1.
  return {platform::FormatW(L"Var%d", CountVariablesUpTo(statements, row - 1) + 1),
          platform::FormatW(L"Cond%d", CountConditionsUpTo(statements, row - 1) + 1)};
}

std::wstring OperandCellText(const std::vector<TableChoice>& choices, const StmtSpecs& operand) {
  for (const TableChoice& choice : choices) {
    if (operand.kind == kSpecNode && choice.kind == kSpecNode && choice.nodeType == operand.nodeType)
      return choice.name;
    // A row is matched by index alone, so the cell shows its current name even if it has changed
    // between variable and condition since it was chosen.
    if (IsReference(operand.kind) && choice.kind != kSpecNode && choice.index == operand.stmtIndex) return choice.name;
  }
  return NodeDescOf(kNodeNone).displayName;
}

std::vector<std::wstring> OperandOffers(const std::vector<TableChoice>& choices, std::int32_t row) {
  std::vector<std::wstring> offers;
  for (const TableChoice& choice : choices)
    if (choice.kind == kSpecNode || choice.index < row) offers.push_back(choice.name);
  return offers;
}

std::wstring OperatorCellText(const CodeLogic& statement) {
  // Only operators offered for the row's kind are searched. After a change of kind the old
  // operator may still be in the node while the cell shows "None".
  for (const OperatorChoice& choice : OperatorChoices(statement.kind))
    if (choice.nodeType == statement.opNode.nodeType) return choice.name;
  return L"None";
}

bool HasDataSeries(const GPMarkets& markets, std::int32_t series) {
  for (std::int32_t k = 0; k < markets.included.count; ++k) {
    // The included list holds positions in the market list; one outside that list is skipped.
    const std::int32_t i = markets.included[k];
    if (i >= 0 && i < markets.markets.count && markets.markets[i].dataSeries == series) return true;
  }
  return false;
}

bool IsSeriesless(GPNodeType type) {
  // These three are settled before the descriptor is consulted.
  if (type == kNodeConstant || type == kNodeNone || type == kNodeZero) return true;
  const std::int32_t index = NodeDescOf(type).indicatorIndex;
  return index == 47 || index == 26 || index == 28 || index == 29;
}

GPDataSeries ResolveRowDataSeries(StatementList& statements, std::int32_t row, GPDataSeries fallback) {
  if (row < 0 || row >= statements.count) return fallback;
  // Reports the series one side brings and whether that side has none of its own. A side that is
  // neither a row nor a node stays undecided.
  auto contribution = [&](const StmtSpecs& operand, GPDataSeries& series, bool& seriesless) {
    series = kUndecided;
    seriesless = false;
    if (IsReference(operand.kind)) {
      const std::int32_t target = operand.stmtIndex;
      // Each step goes to a smaller index, so the recursion ends even if a stored reference points
      // at the row itself or below it.
      if (target < 0 || target >= row) return;  // never follow a row that is not earlier
      series = statements[target].opNode.dataSeries;
      if (series == kUndecided && fallback != kUndecided) ResolveRowDataSeries(statements, target, fallback);
    } else if (operand.kind == kSpecNode) {
      series = operand.dataSeries;
      seriesless = IsSeriesless(operand.nodeType);
      // The indicator's own series is the fallback for its input row, so an input row that cannot
      // decide takes the series of the indicator that reads it.
      if (IsReference(operand.inputKind) && operand.inputStmtIndex >= 0 && operand.inputStmtIndex < row)
        ResolveRowDataSeries(statements, operand.inputStmtIndex, series);
    }
  };
  GPDataSeries left = kUndecided;
  GPDataSeries right = kUndecided;
  bool leftSeriesless = false;
  bool rightSeriesless = false;
  contribution(statements[row].lhs, left, leftSeriesless);
  contribution(statements[row].rhs, right, rightSeriesless);
  GPDataSeries result = fallback;
  // With an indicator on series 1 at the left and a Constant at the right, the Constant is
  // seriesless and the row gets series 1. Two indicators on series 0 and 1 contradict each other
  // and leave the fallback. Equality is tested first, so two constants on series 0 give 0.
  if (left == right) result = left;
  else if (leftSeriesless && !rightSeriesless) result = right;
  else if (rightSeriesless && !leftSeriesless) result = left;
  statements[row].opNode.dataSeries = result;
  return result;
}

void ResolveAllDataSeries(StatementList& statements) {
  // The order must be ascending: a row reads the stored series of the rows it refers to, and those
  // have been resolved earlier in this pass.
  for (std::int32_t i = 0; i < statements.count; ++i) ResolveRowDataSeries(statements, i, kUndecided);
  // Runs as a separate pass so that rows above see an open series as undecided, not as the primary
  // one, while the first pass is at work.
  for (std::int32_t i = 0; i < statements.count; ++i)
    if (statements[i].opNode.dataSeries == kUndecided) statements[i].opNode.dataSeries = 0;
}

bool IsReferencedLater(const StatementList& statements, std::int32_t row) {
  // Rows above are not searched, since references point only upwards.
  for (std::int32_t i = row + 1; i < statements.count; ++i)
    if (RefersTo(statements[i].lhs, row) || RefersTo(statements[i].rhs, row)) return true;
  return false;
}

void RenumberRowReferences(StatementList& statements, std::int32_t removed) {
  // Must run after the removal: the row that stood just below the removed one now has the index of
  // the removed one, so the loop starts there. A negative argument starts at 0.
  for (std::int32_t i = std::max(removed, 0); i < statements.count; ++i) {
    for (StmtSpecs* operand : {&statements[i].lhs, &statements[i].rhs}) {
      if (IsReference(operand->kind)) Renumber(operand->kind, operand->stmtIndex, removed);
      else if (operand->kind == kSpecNode && IsReference(operand->inputKind))
        Renumber(operand->inputKind, operand->inputStmtIndex, removed);
    }
  }
}

void DescribeRow(EditorDocument& document, std::int32_t row) {
  StatementList& statements = document.doc.statements;
  if (row < 0 || row >= statements.count) return;
  StatementValidator validator(statements);
  DescribeStatement(row, document.codeType(), statements, document.doc.genome.BuildMarkets, validator);
}

void AppendDefaultRow(EditorDocument& document) {
  StatementList& statements = document.doc.statements;
  const std::int32_t before = statements.count;
  statements.Add(CodeLogic());
  // The text is written only if the list really grew; otherwise the last row is an older one.
  if (statements.count > before) DescribeRow(document, statements.count - 1);
}

bool EnsureDefaultRow(EditorDocument& document) {
  // A table that already has rows is left alone, so repeated calls add nothing.
  if (document.doc.statements.count > 0) return false;
  AppendDefaultRow(document);
  return document.doc.statements.count > 0;
}

void ApplyRowChange(EditorDocument& document, std::int32_t row) {
  StatementList& statements = document.doc.statements;
  if (row < 0 || row >= statements.count) return;
  // Editing the last row adds an empty one below it, so the table keeps a free row to fill in.
  if (row == statements.count - 1) AppendDefaultRow(document);
  // The changed row comes first, so that the rows referring to it are redone against its new
  // state.
  statements[row].ResolveArgTypes(statements);
  DescribeRow(document, row);
  for (std::int32_t i = 0; i < statements.count; ++i) {
    if (i == row || !(RefersTo(statements[i].lhs, row) || RefersTo(statements[i].rhs, row))) continue;
    statements[i].ResolveArgTypes(statements);
    DescribeRow(document, i);
  }
  // Covers the whole list, because a new series in this row can pass on to rows that refer to it
  // only through others.
  ResolveAllDataSeries(statements);
  document.modified = true;
}

// 0 is the left side and any other value the right one. The result refers into the statement, so
// changes to it take effect there.
StmtSpecs& OperandOf(CodeLogic& statement, std::int32_t side) { return side == 0 ? statement.lhs : statement.rhs; }

OperandDialog ChooseOperand(StatementList& statements, std::int32_t row, std::int32_t side, const std::wstring& text,
                            const std::vector<TableChoice>& choices, StmtSpecs& before) {
  StmtSpecs& operand = OperandOf(statements[row], side);
  // The copy must be taken before any change, because the caller restores it on cancel and
  // compares with it to detect a change.
  before = operand;
  const auto found = std::find_if(choices.begin(), choices.end(),
                                  [&](const TableChoice& choice) { return choice.name == text; });
  // Text that matches no choice resets the whole operand to its default.
  if (found == choices.end()) {
    operand = StmtSpecs();
    return OperandDialog::kNone;
  }
  if (found->kind != kSpecNode) {
    // Only the kind and row change; the node fields keep their values. If the user later picks the
    // same node type again, its earlier inputs are still there and no dialog is needed.
    operand.kind = found->kind;
    operand.stmtIndex = found->index;
    return OperandDialog::kNone;
  }
  operand.kind = kSpecNode;
  operand.stmtIndex = -1;
  if (found->nodeType == operand.nodeType) return OperandDialog::kNone;
  if (found->nodeType == kNodeConstant) {
    // A constant reads no input and no bars, so settings of the former indicator are cleared
    // before its value is asked for.
    operand.nodeType = kNodeConstant;
    operand.inputKind = kInputNone;
    operand.inputStmtIndex = -1;
    operand.inputNodeType = kNodeNone;
    operand.barShift = 0;
    operand.dataSeries = 0;
    return OperandDialog::kConstant;
  }
  // The operand still holds its former node type here; the new one is left to the inputs dialog.
  return OperandDialog::kInputs;
}

bool ChooseRowType(CodeLogic& statement, const std::wstring& text) {
  // Only the word counts, not the number: "Var3" makes the row a variable, and text without "Var"
  // makes it a condition.
  const bool variable = text.find(L"Var") != std::wstring::npos;
  if (variable && statement.kind == kStmtCondition) {
    statement.kind = kStmtVariable;
    return true;
  }
  if (!variable && statement.kind == kStmtVariable) {
    statement.kind = kStmtCondition;
    // Only variables can carry an absolute value, and ToggleAbsValue ignores conditions, so a flag
    // left set could not be cleared there.
    statement.absValue = 0;
    return true;
  }
  return false;
}

bool ChooseOperator(CodeLogic& statement, const std::wstring& text) {
  const std::vector<OperatorChoice> offers = OperatorChoices(statement.kind);
  // The offers are never empty, since "None" is offered for every kind; it is the result when the
  // text matches nothing.
  GPNodeType type = offers.front().nodeType;
  for (auto it = offers.rbegin(); it != offers.rend(); ++it)
    if (it->name == text) {
      type = it->nodeType;
      break;
    }
  // A fresh node takes return type and arity from the new operator instead of keeping those of the
  // old one. The row's series is stored in the replaced node, so it has to be resolved again
  // afterwards.
  GPNode fresh;
  fresh.InitType(type);
  const bool changed = NodesDiffer(fresh, statement.opNode);
  statement.opNode = fresh;
  return changed;
}

AbsToggle ToggleAbsValue(const StatementList& statements, CodeLogic& statement) {
  if (statement.kind != kStmtVariable) return AbsToggle::kNothing;
  // Clearing comes before the type test, so a set box can be cleared even if the row is no longer
  // a price difference.
  if (statement.absValue == 1) {
    statement.absValue = 0;
    return AbsToggle::kCleared;
  }
  // With an operator the type of its result decides; without one the row is just its left side, so
  // that side's type does.
  const GPValType type =
      statement.HasOperator() ? statement.opNode.returnType : statement.lhs.GetValueType(statements);
  const GPNodeDesc& absDesc = NodeDescOf(kNodeAbsValue);
  const GPValType priceDiff = absDesc.argTypes.count > 0 ? absDesc.argTypes[0] : kValPriceDiff;
  // A result type still open is accepted if the operator can return a price difference, as the
  // operands may yet settle it.
  if (type == priceDiff ||
      (type == kValVariable && Contains(NodeDescOf(statement.opNode.nodeType).possibleReturnTypes, priceDiff))) {
    statement.absValue = 1;
    return AbsToggle::kSet;
  }
  return AbsToggle::kRefused;
}

bool DeleteRows(EditorDocument& document, std::vector<std::int32_t> rows) {
  StatementList& statements = document.doc.statements;
  if (statements.count == 0) return false;
  // Deleting from the bottom keeps the remaining indexes valid: with rows 2 and 5 chosen, removing
  // 5 first leaves row 2 in place.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  // A row listed twice would otherwise also take away the row that moved into its place.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  bool removed = false;
  for (const std::int32_t row : rows) {
    if (row < 0 || row >= statements.count) continue;
    // Selected rows further down are already gone when agreed to, so their references do not cause
    // a question here. A refusal keeps this row only, and the loop goes on with the rest.
    if (IsReferencedLater(statements, row) &&
        platform::ShowMessageBox(L"Delete Variable/Condition",
                                 L"Selected element is referenced by another element. Deleting it will invalidate "
                                 L"the other element. Continue? This cannot be undone.",
                                 platform::kMbYesNo, platform::kMbIconExclamation) != platform::kIdYes)
      continue;
    statements.RemoveAt(row);
    // Done after each removal, because the reference test for the next row relies on current
    // indexes.
    RenumberRowReferences(statements, row);
    removed = true;
  }
  if (removed) document.modified = true;
  return removed;
}

std::vector<std::wstring> ExplainRowErrors(const StatementList& statements, std::int32_t row) {
  std::vector<std::wstring> lines;
  if (row < 0 || row >= statements.count) return lines;
  if (ValidateStatement(row, statements, lines)) {
    // Replaces whatever the validator may have put into the list, so a valid row yields exactly
    // one line.
    lines.assign(1, platform::FormatW(L"No errors found. Selected %ls is valid.",
                                      statements[row].kind == kStmtCondition ? L"condition" : L"variable"));
  }
  return lines;
}

std::wstring PreviewText(const StatementList& statements, std::int32_t current) {
  // The early return also protects the clamp, whose upper bound would be -1 for an empty list.
  // With three rows, 7 shows row 2 and -1 shows row 0.
  if (statements.count == 0) return L"No preview available";
  return statements[std::clamp(current, 0, statements.count - 1)].text;
}

std::wstring MissingSeriesText(std::int32_t series) {
  // Series are stored from 0 but shown from 1, so series 0 appears as data series 1.
  return platform::FormatW(L"Please enter the symbol information for data series %d", series + 1);
}
