/*
 * Builds the display text of a statement row by filling the placeholders in the node descriptors'
 * texts. StatementText asks the validator first, then puts together the left operand, the operator
 * with the right operand, and the absolute value around the result. An operand becomes either a
 * row name or a node text, into which its input, its numbers, the bar shift and the data series go
 * one after another; the later replacements therefore work on text that already holds the earlier
 * insertions. The Describe functions store the finished text in the row.
 */
#include "editor/statements/StatementText.h"

#include "codegen/CodeWriter.h"
#include "core/UtilitiesNumberText.h"
#include "data/GPMarkets.h"
#include "files/StmtSpecs.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"
#include "rules/CodeTypeQueries.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPNodeType kNodeAbsValue = 37;
// Indexed by argument position: element j marks the place of argument j in a node's text. In an
// operator's text, the first two mark the left and right sides.
const wchar_t* const kPlaceholders[] = {L"IndInput1", L"IndInput2", L"IndInput3", L"IndInput4"};

std::wstring Replace(const std::wstring& text, std::wstring_view from, std::wstring_view to) {
  return platform::ReplaceAllW(text, from, to);
}

bool Holds(const std::wstring& text, std::wstring_view part) { return text.find(part) != std::wstring::npos; }

// NinjaScript's back-adjust index means nothing in a table cell.
std::wstring WithoutBackAdjust(const std::wstring& text, std::int32_t codeType) {
  if (!IsNinjaScriptCode(codeType)) return text;
  // The longer form is looked for first, because removing the bare name alone would leave a
  // dangling plus sign: "Shift1 + BTAdjust" has to become "Shift1".
  if (Holds(text, L" + BTAdjust")) return Replace(text, L" + BTAdjust", L"");
  return Replace(text, L"BTAdjust", L"");
}

std::wstring Number(double value) { return FormatSignificant(value, 7); }

// The text of a row an operand names.
std::wstring RowName(std::int32_t kind, std::int32_t row, const StatementList& statements) {
  // The count includes the named row itself, so with rows 0 to 2 being variable, condition and
  // variable, row 2 is Var2. The caller's kind picks the prefix; the row's own kind is not
  // consulted.
  return kind == kSpecCondition ? platform::FormatW(L"Cond%d", CountConditionsUpTo(statements, row))
                                : platform::FormatW(L"Var%d", CountVariablesUpTo(statements, row));
}

// EasyLanguage names other series by " of Data<n>", except on logic,
// arithmetic and calendar nodes, which read no series of their own.
bool TakesSeriesSuffix(GPNodeType type) {
  if (type == kNodeConstant || type == kNodeNone || type == kNodeZero) return false;
  switch (NodeDescOf(type).indicatorIndex) {
    case 47: case 48: case 30: case 26: case 28: case 29:
      return false;
    default:
      return true;
  }
}

std::wstring NodeOperandText(const StmtSpecs& operand, std::int32_t codeType, const StatementList& statements,
                             const GPMarkets& markets) {
  const GPNodeType type = operand.nodeType;
  // A constant is finished here, with no placeholders, bar shift or series suffix to add.
  if (type == kNodeConstant) return Number(operand.value);
  const GPNodeDesc& desc = NodeDescOf(type);
  std::wstring text = WithoutBackAdjust(desc.codeText, codeType);

  const std::int32_t arity = desc.arity;
  if (arity > 0) {
    // First argument still to be filled from the operand's numbers; it moves to 1 once an input
    // text has taken argument 0.
    std::int32_t next = 0;
    bool hasInput = true;
    std::wstring input;
    switch (operand.inputKind) {
      case kInputVariable:
      case kInputCondition:
        input = RowName(operand.inputKind == kInputCondition ? kSpecCondition : kSpecVariable,
                        operand.inputStmtIndex, statements);
        break;
      case kInputNode:
        if (operand.inputNodeType == kNodeConstant) {
          // A constant input supplies no text of its own, so the loop below starts at argument 0
          // and fills it with one of the operand's numbers.
          hasInput = false;
        } else if (codeType == kCodeMQL4) {
          std::wstring inputText = NodeDescOf(operand.inputNodeType).codeText;
          input = DataSeriesText(type, operand.dataSeries, operand.inputNodeType, inputText, text, markets);
        } else {
          input = WithoutBackAdjust(NodeDescOf(operand.inputNodeType).codeText, codeType);
        }
        break;
      default:
        hasInput = false;
        break;
    }
    if (hasInput) {
      text = Replace(text, kPlaceholders[0], input);
      next = 1;
    }
    std::int32_t integers = 0;
    // Numbers are handed out by argument type: non-integer arguments get the operand's value, the
    // first integer one intParam1 and the second intParam2. For a node with an input and two
    // integer arguments, IndInput2 takes intParam1 and IndInput3 takes intParam2.
    for (std::int32_t j = next; j < arity && j < 4; ++j) {
      const GPValType argType = j < desc.argTypes.count ? desc.argTypes[j] : kValUndefined;
      std::wstring parameter;
      if (!IsIntegerValueType(argType)) {
        parameter = Number(operand.value);
      } else if (integers == 0) {
        parameter = platform::FormatW(L"%d", operand.intParam1);
        ++integers;
      } else if (integers == 1) {
        parameter = platform::FormatW(L"%d", operand.intParam2);
        ++integers;
      } else {
        continue;  // a third whole-number parameter keeps its placeholder
      }
      text = Replace(text, kPlaceholders[j], parameter);
    }
  }

  // The writer is constructed over a genome; an empty one of its own serves here, as this function
  // is given only the operand and not the strategy's genome.
  QWGenome scratch;
  CodeWriter writer(&scratch);
  GPArrayF<std::int32_t> shifts;
  writer.ShiftText(type, text, operand.barShift, shifts, kSideLong, codeType, 0);
  // The sum is looked for before the bare name, so that the result is one number: with a bar shift
  // of 2, "Shift1 + 1" reads "3" and not "2 + 1".
  if (Holds(text, L"Shift1 + 1")) text = Replace(text, L"Shift1 + 1", platform::FormatW(L"%d", operand.barShift + 1));
  else text = Replace(text, L"Shift1", platform::FormatW(L"%d", operand.barShift));

  // Series are numbered from 0 in the operand and from 1 in the text, and the first one goes
  // unnamed: dataSeries 1 gives " of Data2".
  if (IsEasyLanguageCode(codeType) && operand.dataSeries != 0 && TakesSeriesSuffix(type))
    text += platform::FormatW(L" %s%d", L"of Data", operand.dataSeries + 1);
  return text;
}

std::wstring OperandText(const StmtSpecs& operand, std::int32_t codeType, const StatementList& statements,
                         const GPMarkets& markets) {
  switch (operand.kind) {
    case kSpecVariable:
    case kSpecCondition:
      return RowName(operand.kind, operand.stmtIndex, statements);
    case kSpecNode:
      return NodeOperandText(operand, codeType, statements, markets);
    default:
      // StatementText turns invalid rows away beforehand, and an operand of kind kSpecNone makes
      // its row invalid, so that kind does not get here.
      return L"error";
  }
}

}  // namespace

std::wstring StatementText(std::int32_t row, std::int32_t codeType, const StatementList& statements,
                           const GPMarkets& markets, StatementValidator& validator) {
  // Must come before the row is read: the validator also answers false for a row number outside
  // the list.
  if (!validator.IsValid(row)) return L"Invalid";
  const CodeLogic& statement = statements[row];
  std::wstring text = OperandText(statement.lhs, codeType, statements, markets);
  if (statement.HasOperator()) {
    const std::wstring right = OperandText(statement.rhs, codeType, statements, markets);
    const std::wstring op = NodeDescOf(statement.opNode.nodeType).codeText;
    // Operator texts come in two forms. One holds placeholders and is filled like a function call;
    // the other stands between the sides, so that " > " joins "Var1" and "Var2" to "Var1 > Var2".
    if (Holds(op, kPlaceholders[0])) text = Replace(Replace(op, kPlaceholders[0], text), kPlaceholders[1], right);
    else text = text + op + right;
  }
  // Applied last so that it encloses the whole row, operator and right side included, as the
  // validator's type check assumes.
  if (statement.absValue != 0) text = Replace(NodeDescOf(kNodeAbsValue).codeText, kPlaceholders[0], text);
  return text;
}

void DescribeStatement(std::int32_t row, std::int32_t codeType, StatementList& statements, const GPMarkets& markets,
                       StatementValidator& validator) {
  statements[row].text = StatementText(row, codeType, statements, markets, validator);
}

void DescribeStatements(std::int32_t codeType, StatementList& statements, const GPMarkets& markets) {
  // One validator can serve the whole loop although the rows are being written to, because only
  // their text changes, and the checks do not read that.
  StatementValidator validator(statements);
  for (std::int32_t row = 0; row < statements.count; ++row)
    DescribeStatement(row, codeType, statements, markets, validator);
}
