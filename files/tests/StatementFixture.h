#pragma once
// Rule trees, statements and strategies for the strategy-file tests, over the
// descriptor table of default settings.

#include <vector>

#include "files/CodeLogic.h"
#include "genome/QWGenome.h"
#include "genome/tests/RuleTreeFixture.h"
#include "rules/NodeDescTable.h"

namespace files_test {

using genome_test::MakeTree;
using genome_test::NodeSpec;

enum : GPNodeType {
  kAnd = 0,
  kEquals = 2,
  kGreaterThan = 3,
  kLessThan = 4,
  kSMA = 7,
  kRSI = 11,
  kATR = 13,
  kOpen = 19,
  kClose = 22,
  kConstant = 27,
  kNone = 28,
  kMinus = 36,
  kAbsValue = 37,
  kZero = 40,
  kCrossesAbove = 51,
  kAdd = 60,
  kMultiply = 61,
  kNot = 69,
  kNotEquals = 70,
};

// The value type a constant has in argument `slot` of `type`.
inline GPValType SlotType(GPNodeType type, std::int32_t slot) {
  genome_test::BuildDefaultTable();
  return NodeDescOf(type).argTypes[slot];
}

inline GPValType ReturnType(GPNodeType type) {
  genome_test::BuildDefaultTable();
  return NodeDescOf(type).returnType;
}

// [And][>][Close][SMA][Close][20][<][RSI][Close][14][30]: Close above its
// 20-bar average and the 14-bar RSI below 30.
inline RuleTree SampleEntryTree() {
  return MakeTree({{kAnd}, {kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 20, SlotType(kSMA, 1)},
                   {kLessThan}, {kRSI}, {kClose}, {kConstant, 14, SlotType(kRSI, 1)},
                   {kConstant, 30, ReturnType(kRSI)}});
}

inline StmtSpecs NodeOperand(GPNodeType type, double value = 0.0) {
  StmtSpecs spec;
  spec.kind = kSpecNode;
  spec.nodeType = type;
  spec.value = value;
  return spec;
}

inline StmtSpecs Ref(std::int32_t kind, std::int32_t row) {
  StmtSpecs spec;
  spec.kind = kind;
  spec.stmtIndex = row;
  return spec;
}

inline GPNode Operator(GPNodeType type) {
  genome_test::BuildDefaultTable();
  GPNode node;
  node.SetType(type);
  node.returnType = node.Desc().returnType;
  return node;
}

// A strategy on the long side with the given entry tree and an "Enter at Market".
inline QWGenome LongStrategy(const RuleTree& entry) {
  QWGenome genome;
  genome.BuildSettings.MarketSides = 0;
  genome.CodeSettings.MarketSides = 0;
  genome.LongEntryTree = entry;
  return genome;
}

}  // namespace files_test
