#pragma once
// The condition drop-downs of the order pages. They list only the conditions
// that pass validation, while the strategy counts every condition statement
// (the k-th condition of the list, valid or not); each item therefore carries
// the number it stands for, so that choosing an item stores the right one.

#include <cstdint>
#include <string>
#include <vector>

#include "files/StmtSpecs.h"

struct ConditionChoice {
  std::wstring text;
  std::int32_t number = 0;  // 0: no condition; k: the k-th condition statement
};

// "None (\"true\")" first, then every valid condition in list order.
std::vector<ConditionChoice> ConditionChoices(const StatementList& statements);
// The item that stands for `number`; 0 (None) when it is not listed.
std::int32_t ChoiceIndexOfNumber(const std::vector<ConditionChoice>& choices, std::int32_t number);
// The statement row of the k-th condition (1-based, every condition counting); -1 when none.
std::int32_t ConditionRow(const StatementList& statements, std::int32_t number);
// A stored number held to 0 .. the number of condition statements.
std::int32_t ClampConditionNumber(const StatementList& statements, std::int32_t number);
