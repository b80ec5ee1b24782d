/*
 * Finds out whether a strategy can be written for a code type by asking for the code text of its
 * node types and collecting those that come back as a placeholder. Rule trees and order prices are
 * searched only for the sides that are traded, and network inputs whenever there is a network. For
 * MQL4 the same rules are then searched for indicators inside indicators. Trees are flat arrays
 * with each node ahead of its arguments, so walking one means moving a shared position forward.
 */
#include "codegen/CodeTypeGaps.h"

#include <algorithm>
#include <set>

#include "codegen/CodeWriter.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "rules/CodeTemplates.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPNodeType kNodeAccumDist = 44;
constexpr GPNodeType kNodeChaikin = 45;

// MQL4 writes these in line, so nesting them in an indicator is no nesting.
bool IsInlineNode(GPNodeType type) {
  // Only types below the custom range are judged by their descriptor's indicator index; a custom
  // type goes straight to the type tests below.
  if (type < kFirstCustomNodeType) {
    switch (NodeDescOf(type).indicatorIndex) {
      case 26: case 28: case 29: case 30: case 47: case 48:
        return true;
      default:
        break;
    }
  }
  if (type == kNodeConstant || type == kNodeNone || type == kNodeZero) return true;
  if ((type >= 19 && type <= 26) || (type >= 29 && type <= 35)) return true;
  return type == 38 || type == 39;
}

// The depth of the subtree at `position` (0 for a node without arguments);
// leaves `position` after the subtree.
std::int32_t SubtreeDepth(const RuleTree& tree, std::int32_t& position) {
  if (position >= tree.count) return 0;
  const std::int32_t arity = tree[position].arity;
  ++position;
  // Starting at -1 makes a node without arguments come out as 0. An indicator on a price gives 1,
  // an indicator on that gives 2. The bounds tests keep a tree cut short from being read past its
  // end.
  std::int32_t deepest = -1;
  for (std::int32_t a = 0; a < arity && position < tree.count; ++a) deepest = std::max(deepest, SubtreeDepth(tree, position));
  return deepest + 1;
}

// An empty slot needs no code and so is no gap. Otherwise the type is missing when the lookup
// returns one of the two placeholder texts.
bool Untranslatable(GPNodeType type, std::int32_t schema, std::int32_t codeType, const GPSettings& code) {
  if (type == kNodeNone) return false;
  const std::wstring text =
      NodeTypeCodeText(type, codeType, schema, IsIntradayBarType(code.BarType) ? 1 : 0, code.CustInds);
  return text == kUnknownIndicatorText || text == kUndefinedCustomText;
}

}  // namespace

bool HasNestedIndicator(const RuleTree& tree) {
  for (std::int32_t i = 0; i < tree.count; ++i) {
    if (IsInlineNode(tree[i].nodeType)) continue;
    // The first argument follows its node directly, and SubtreeDepth moves the position to the
    // next one. In A(B(Close)) the argument of A has depth 1, so the tree is nested; in A(Close)
    // it has depth 0.
    std::int32_t position = i + 1;
    for (std::int32_t a = 0; a < tree[i].arity && position < tree.count; ++a)
      if (SubtreeDepth(tree, position) >= 1) return true;
  }
  return false;
}

std::vector<std::wstring> CodeTypeGaps(const QWGenome& genome, std::int32_t codeType) {
  const GPSettings& build = genome.BuildSettings;
  const GPSettings& code = genome.CodeSettings;
  // The sides and rules the writer writes.
  const bool longSide = build.MarketSides != 1 && code.MarketSides != 1;
  // Either setting can switch a side off: build 0 with code 1 leaves both false, and any value
  // other than 0 and 1 allows both sides.
  const bool shortSide = build.MarketSides != 0 && code.MarketSides != 0;
  struct Rule {
    const RuleTree* tree;
    bool written;
    const wchar_t* name;
  };
  // An exit rule counts only if its side holds an exit-at-market order; without one, its
  // indicators cannot cause a refusal.
  std::vector<Rule> rules = {
      {&genome.LongEntryTree, longSide, L"long entry"},
      {&genome.ShortEntryTree, shortSide, L"short entry"},
      {&genome.LongExitTree, longSide && FindOrderOfType(kExitAtMarket, genome.LongOrders) >= 0, L"long exit"},
      {&genome.ShortExitTree, shortSide && FindOrderOfType(kExitAtMarket, genome.ShortOrders) >= 0, L"short exit"}};
  if (genome.HasNeuralNet() != 0)
    for (const RuleTree& tree : genome.NNInputTrees) rules.push_back({&tree, true, L"network input"});

  // A set, so that an indicator used in several places is reported once, in order of type.
  std::set<GPNodeType> missing;
  for (const Rule& rule : rules) {
    if (!rule.written) continue;
    const RuleTree& tree = *rule.tree;
    for (std::int32_t i = 0; i < tree.count; ++i) {
      // Ticks as the volume of these two indicators is read as they read it.
      if (tree[i].nodeType == kNodeTicks && i > 0 &&
          (tree[i - 1].nodeType == kNodeAccumDist || tree[i - 1].nodeType == kNodeChaikin))
        continue;
      if (Untranslatable(tree[i].nodeType, tree[i].schema, codeType, code)) missing.insert(tree[i].nodeType);
    }
  }
  // Order nodes carry a second type, the input, which needs code of its own and is tested as well.
  for (const auto& [traded, orders] : {std::pair{longSide, &genome.LongOrders}, std::pair{shortSide, &genome.ShortOrders}}) {
    if (!traded) continue;
    for (const GPOrder& order : *orders)
      for (const OrderNode* node : {&order.node1, &order.node2, &order.node3})
        for (GPNodeType type : {node->nodeType, node->inputType})
          if (Untranslatable(type, kCurrentNodeSchema, codeType, code)) missing.insert(type);
  }

  std::vector<std::wstring> gaps;
  const std::wstring typeName = CodeTypeName(codeType);
  for (GPNodeType type : missing)
    gaps.push_back(L"Indicator " + NodeDescOf(type).displayName + L" is not supported for code type " + typeName + L".");
  // One line per nested rule, so two nested network inputs give the same line twice.
  if (codeType == kCodeMQL4)
    for (const Rule& rule : rules)
      if (rule.written && HasNestedIndicator(*rule.tree))
        gaps.push_back(std::wstring(L"Nested indicator found in ") + rule.name +
                       L" rule. Nested indicators not allowed in MT4 code.");
  return gaps;
}
