#pragma once
// The Conditions tab without its grid: what each cell of a statement row shows and
// offers, how an edit of a cell changes the statement list, the data series each
// row stands for, deleting rows with their references renumbered, and the preview.
// Every change that alters a statement marks the document modified; the widget
// then refills the table and tells the other tabs.

#include <cstdint>
#include <string>
#include <vector>

#include "files/CodeLogic.h"

class EditorDocument;
class GPMarkets;
class GPSettings;

// One entry of the operand choice list: a statement row, a node type or a custom
// indicator.
struct TableChoice {
  std::wstring name;
  std::int32_t kind = kSpecNode;       // 0 variable row, 1 condition row, 2 node
  GPNodeType nodeType = kNodeNone;     // 28 for rows
  std::int32_t index = 0;              // the row of a row entry; the place in its group otherwise
};

// One operator the Operator cell offers.
struct OperatorChoice {
  std::wstring name;
  GPNodeType nodeType = kNodeNone;
};

// The node types offered as operands, in the order the drop-downs list them.
const std::vector<GPNodeType>& OperandNodeTypes();
// The choice list of a refill: one entry per row, the node entries, then one
// entry per custom indicator of the code settings (type 96 + n).
std::vector<TableChoice> TableChoices(const StatementList& statements, const GPSettings& codeSettings);
// "None" and the operators a row of `kind` may use: the comparisons, logic and
// crossings for a condition, the arithmetic for a variable.
std::vector<OperatorChoice> OperatorChoices(std::int32_t kind);

// "Var%d" or "Cond%d" with the row's own number.
std::wstring RowName(const StatementList& statements, std::int32_t row);
// The Type cell's offers for row `row`: the row as a variable, then as a condition.
std::vector<std::wstring> RowTypeOffers(const StatementList& statements, std::int32_t row);
// The name an operand cell shows: its node entry, the row it names, else "None".
std::wstring OperandCellText(const std::vector<TableChoice>& choices, const StmtSpecs& operand);
// The offers of row `row`'s operand cells: the rows above it, every node entry and
// every custom indicator, in choice-list order.
std::vector<std::wstring> OperandOffers(const std::vector<TableChoice>& choices, std::int32_t row);
// The Operator cell: the offered operator of the row's operator type, else "None".
std::wstring OperatorCellText(const CodeLogic& statement);

// Whether the document's first market set defines data series `series`.
bool HasDataSeries(const GPMarkets& markets, std::int32_t series);

// Node types that read no series of their own: logic, comparisons, crossings, day
// of week, time of day, Constant, None and Zero.
bool IsSeriesless(GPNodeType type);
// The series row `row` stands for, stored in its operator node: the series both
// sides share, the side that has one when the other is seriesless, else `fallback`
// (20: not decided). Referenced rows are resolved on the way; only earlier rows
// are followed.
GPDataSeries ResolveRowDataSeries(StatementList& statements, std::int32_t row, GPDataSeries fallback);
// Every row's series, in order; rows left undecided get the primary series.
void ResolveAllDataSeries(StatementList& statements);

// Whether a row after `row` refers to it (directly or as an indicator's input).
bool IsReferencedLater(const StatementList& statements, std::int32_t row);
// After row `removed` left the list: references to it become no operand (or no
// input), references to later rows go down by one; earlier rows are left alone.
void RenumberRowReferences(StatementList& statements, std::int32_t removed);

// A new default row (a condition with empty operands) at the end, with its text.
void AppendDefaultRow(EditorDocument& document);
// The default row of an empty table; not a modification. True when one was added.
bool EnsureDefaultRow(EditorDocument& document);
// The text of row `row` in the code settings' language.
void DescribeRow(EditorDocument& document, std::int32_t row);
// After row `row` changed: a new row below the last one, its types and text, the
// texts of the rows built on it, every row's series, modified.
void ApplyRowChange(EditorDocument& document, std::int32_t row);

// What choosing an operand left to the caller.
enum class OperandDialog {
  kNone,      // nothing to ask
  kConstant,  // the constant's value (the operand is already a Constant)
  kInputs,    // the indicator's inputs for the new node type
};
// The Left-Hand Side (side 0) or Right-Hand Side (1) cell set to `text`. The
// operand is changed in place; the caller asks what the result says, restores
// `before` when that dialog is cancelled, and applies the change when the
// operand then differs from `before`.
OperandDialog ChooseOperand(StatementList& statements, std::int32_t row, std::int32_t side, const std::wstring& text,
                            const std::vector<TableChoice>& choices, StmtSpecs& before);
StmtSpecs& OperandOf(CodeLogic& statement, std::int32_t side);
// The Type cell set to `text`: the row turns into a variable or a condition (a
// condition loses its absolute value). True when it changed.
bool ChooseRowType(CodeLogic& statement, const std::wstring& text);
// The Operator cell set to `text` (looked up from the last offer back; "None" when
// not found). True when the operator changed.
bool ChooseOperator(CodeLogic& statement, const std::wstring& text);

// What a click on a variable's Abs box came to.
enum class AbsToggle { kNothing, kCleared, kSet, kRefused };
// Clears a set box; sets it only on a price difference. The caller applies a
// change and posts the refusal.
AbsToggle ToggleAbsValue(const StatementList& statements, CodeLogic& statement);
inline constexpr const wchar_t* kAbsRefusedText = L"Absolute value can only be applied to a price difference.";

// Deletes the given rows from the bottom up; a row that a later row refers to is
// deleted only when the user agrees. True when a row was removed (modified).
bool DeleteRows(EditorDocument& document, std::vector<std::int32_t> rows);

// The lines Explain Errors posts for row `row`.
std::vector<std::wstring> ExplainRowErrors(const StatementList& statements, std::int32_t row);
// The preview under the grid: the text of row min(current, count - 1).
std::wstring PreviewText(const StatementList& statements, std::int32_t current);
// The prompt when an operand's series has no market.
std::wstring MissingSeriesText(std::int32_t series);
