/*
 * Translates between three ways of naming a condition: its item in a drop-down, its number among
 * the condition statements, and its row in the statement list. All the counting is by statement
 * kind alone, so validity affects only which items are listed.
 */
#include "editor/orders/ConditionChoices.h"

#include <algorithm>

#include "editor/statements/StatementValidation.h"
#include "files/CodeLogic.h"

std::vector<ConditionChoice> ConditionChoices(const StatementList& statements) {
  std::vector<ConditionChoice> choices{{L"None (\"true\")", 0}};
  StatementValidator validator(statements);
  std::int32_t number = 0;
  for (std::int32_t row = 0; row < statements.count; ++row) {
    if (statements[row].kind != kStmtCondition) continue;
    // Counted before the validity test: with three conditions of which the second is invalid, the
    // items carry the numbers 0, 1 and 3.
    ++number;
    if (validator.IsValid(row)) choices.push_back({statements[row].text, number});
  }
  return choices;
}

std::int32_t ChoiceIndexOfNumber(const std::vector<ConditionChoice>& choices, std::int32_t number) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].number == number) return static_cast<std::int32_t>(i);
  return 0;
}

std::int32_t ConditionRow(const StatementList& statements, std::int32_t number) {
  if (number < 1) return -1;
  for (std::int32_t row = 0, seen = 0; row < statements.count; ++row)
    if (statements[row].kind == kStmtCondition && ++seen == number) return row;
  return -1;
}

std::int32_t ClampConditionNumber(const StatementList& statements, std::int32_t number) {
  std::int32_t conditions = 0;
  for (const CodeLogic& statement : statements) conditions += statement.kind == kStmtCondition;
  return std::clamp(number, 0, conditions);
}
