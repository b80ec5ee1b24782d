#pragma once
// A strategy's rule trees turned into its statement list, so that the editor
// program can show them as numbered variables and conditions. Every Not is first
// rewritten as "operand Not Equals 1"; each tree is then split in post-order, so
// children come before their parents and every reference names an earlier row.

#include <cstdint>

#include "files/CodeLogic.h"
#include "rules/GPNode.h"

class QWGenome;

// Appends the statements of the genome's trees in use under its code settings:
// long entry, short entry, the exit trees of sides with an "Exit at Market", the
// network inputs when a network is on. Statements already in the list stay.
// Rewrites the Not nodes in the genome's own trees: pass a copy of the strategy
// and store that copy with the statements. Writes no numbers, and so leaves the
// process's locale alone.
void ExtractCodeLogic(QWGenome& genome, StatementList& statements);

// Rewrites every Not (69) the scan reaches as Not Equals (70) with a Boolean
// constant 1 after its operand; `nodeCount` grows with the tree. A Not inside
// the operand of a rewritten Not is passed over.
void PrepareTreeForExtract(std::int32_t& nodeCount, RuleTree& tree);

// What the split of a subtree left behind.
struct SplitOutcome {
  std::int32_t isPlain = 0;     // 1: the subtree is a plain node, part of its parent's operand
  std::int32_t isVariable = 0;  // 1: the last statement made is a variable, 0: a condition
  std::int32_t lastIndex = 0;   // row of the last statement made
};

// Splits the subtree at `position` into statements appended to the list and
// leaves `position` on the subtree's last node. `codeType` decides whether a
// price of another data series gets a variable of its own.
void SplitTreeIntoStatements(std::int32_t& position, StatementList& statements, SplitOutcome& outcome,
                             std::int32_t nodeCount, const RuleTree& tree, std::int32_t codeType);
