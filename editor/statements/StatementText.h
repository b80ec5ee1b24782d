#pragma once
// The one-line text of a statement row in the language of a code type, as the
// Conditions table shows it: "Average(Close, 20) > Var1". Other rows are named
// ("Var1", "Cond2"), never expanded; an invalid row reads "Invalid".

#include <cstdint>
#include <string>

#include "editor/statements/StatementValidation.h"
#include "files/CodeLogic.h"

class GPMarkets;

// The display text of row `row`. The node texts are those of the descriptor
// table, which holds the code type's texts; the markets name MetaTrader 4's data
// series. The validator must be one over `statements`.
std::wstring StatementText(std::int32_t row, std::int32_t codeType, const StatementList& statements,
                           const GPMarkets& markets, StatementValidator& validator);

// Sets the row's text to StatementText.
void DescribeStatement(std::int32_t row, std::int32_t codeType, StatementList& statements,
                       const GPMarkets& markets, StatementValidator& validator);

// Every row's text, in order, with one validator for the whole list.
void DescribeStatements(std::int32_t codeType, StatementList& statements, const GPMarkets& markets);
