#pragma once
// Checks the rows of a strategy's statement list before the editor shows, uses
// or writes them: every problem of a row becomes one message line headed by the
// row's name ("-- Error in Condition2 -- ..."), preceded by the lines of the
// earlier rows it is built on that are themselves invalid.

#include <cstdint>
#include <string>
#include <vector>

#include "files/CodeLogic.h"

// The number of condition (variable) rows among rows 0..n; 0 for negative n.
std::int32_t CountConditionsUpTo(const StatementList& statements, std::int32_t n);
std::int32_t CountVariablesUpTo(const StatementList& statements, std::int32_t n);

// The operator type at the end of the chain of operator-less rows that starts at
// `row` and follows left-hand references back; 28 when the chain ends in a node
// or nothing, or points at a row that is not earlier.
GPNodeType ResolveReferenceType(const StatementList& statements, std::int32_t row);

// Every member equal, the values closer than 2^-23.
bool IsEqual(const StmtSpecs& a, const StmtSpecs& b);

// Validates the rows of one statement list. Each row is checked once and its
// outcome kept, so a row that later rows build on is not checked again for each
// of them: chained rows cost their number, not 2 to its power. Make a new one
// whenever the list changes.
class StatementValidator {
 public:
  explicit StatementValidator(const StatementList& statements);

  // True when the row is valid; appends the lines of the row and of the invalid
  // rows it is built on, each of those once, in the order they are met. A row of
  // another kind than variable or condition is invalid without a line. A
  // reference to the row itself or a later one counts as a reference to an
  // invalid row.
  bool Validate(std::int32_t row, std::vector<std::wstring>& messages);
  bool IsValid(std::int32_t row);

 private:
  // One step of a row's outcome: a line of its own, or the lines of an invalid row
  // it is built on.
  struct Step {
    std::wstring line;
    std::int32_t dependency = -1;
  };
  struct Outcome {
    bool checked = false;
    bool valid = true;
    std::vector<Step> steps;
  };

  const Outcome& Check(std::int32_t row);
  // Whether `row` holds a valid row that `from` may refer to; remembers the
  // dependency of an invalid one.
  bool ReferenceValid(std::int32_t from, std::int32_t row, Outcome& outcome);
  void CheckOperand(std::int32_t row, const StmtSpecs& operand, bool left, Outcome& outcome,
                    const std::wstring& header);
  void Emit(std::int32_t row, std::vector<bool>& emitted, std::vector<std::wstring>& messages) const;

  const StatementList& statements_;
  std::vector<Outcome> outcomes_;
};

// The same for a single row: ValidateStatement of the row with a fresh validator.
bool ValidateStatement(std::int32_t row, const StatementList& statements, std::vector<std::wstring>& messages);
