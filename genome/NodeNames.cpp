// Indicator names of rule trees for the build report and the network inputs.

#include "genome/NodeTexts.h"
#include "platform/WideString.h"

namespace {

// Nodes that name no indicator of their own.
bool IsUnnamedNode(GPNodeType type) {
  return type == kNodeConstant || type == kNodeNone || type == kNodeZero || type == kNodeTicks;
}

// Nodes that read no market series of their own: logic, comparisons, crossings,
// day of week, time of day, arithmetic and absolute value.
bool TakesNoSeriesSuffix(const GPNode& node) {
  if (node.nodeType >= kFirstCustomNodeType) return false;
  switch (node.Desc().indicatorIndex) {
    case kIndexCrossing: case 28: case 29: case 30: case kIndexLogical: case kIndexArithmetic:
      return true;
    default:
      return node.nodeType == kNodeZero || node.nodeType == kNodeConstant || node.nodeType == kNodeNone;
  }
}

std::wstring IndicatorDisplayName(const GPNode& node) {
  std::wstring name = node.Desc().displayName;
  const GPDataSeries series = node.dataSeries;
  if (series != 0 && series != 20 && !TakesNoSeriesSuffix(node)) name += platform::FormatW(L" of Data%d", series + 1);
  return name;
}

}  // namespace

void GetIndicatorNames(const RuleTree& tree, GPArray<std::wstring>& names) {
  names.RemoveAll();
  for (const GPNode& node : tree) {
    if (IsUnnamedNode(node.nodeType)) continue;
    std::wstring name = IndicatorDisplayName(node);
    if (names.Find(name) < 0) names.Add(name);
  }
}

std::wstring DescribeInputNodes(const RuleTree& tree) {
  std::wstring text;
  for (const GPNode& node : tree) {
    if (IsUnnamedNode(node.nodeType)) continue;
    if (!text.empty()) text += L", ";
    text += IndicatorDisplayName(node);
  }
  return text;
}
