// The short side of a symmetric strategy is derived from its long side: what
// buys strength on the long side sells weakness on the short side.

#include "genome/RuleTreeUtilities.h"

namespace {

// Constants of value types measured from a centre are reflected about it; false
// for the value types that mean the same on both sides (look-backs, prices).
bool MirrorConstantValue(GPNode& node) {
  switch (node.valType) {
    case 6:  // oscillator 0 to 100
      node.value = 100.0 - node.value;
      return true;
    case 26:  // MT4 momentum, centred on 100
      node.value = 200.0 - node.value;
      return true;
    case 15: case 17: case 20: case 21: case 30: case 34:  // centred on 0
      node.value = -node.value;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::int32_t MirrorTree(const RuleTree& longTree, RuleTree& shortTree) {
  shortTree.RemoveAll();
  if (longTree.count == 0 || longTree.capacity == 0) return 1;
  shortTree.Allocate(longTree.capacity);
  if (shortTree.items == nullptr) return 0;
  shortTree.count = longTree.count;
  for (std::int32_t i = 0; i < longTree.count; ++i) {
    const GPNode& source = longTree.items[i];
    GPNode& node = shortTree.items[i];
    node = source;
    const GPNodeDesc& desc = source.Desc();
    if (IsConditionNode(source)) {
      // A comparison turns only when its first operand has a direction.
      const bool directional = i + 1 < longTree.count && longTree.items[i + 1].Desc().directional != 0;
      if (desc.mirrorFlag != 0 && directional) node.SetType(desc.mirrorType);
      continue;
    }
    if (source.nodeType == kNodeConstant && MirrorConstantValue(node)) continue;
    // The input series of an indicator stays unless the indicator mirrors it.
    const bool inputKept = i > 0 && longTree.items[i - 1].Desc().priceInput != 0 &&
                           longTree.items[i - 1].Desc().mirrorInput == 0;
    if (!inputKept && desc.mirrorFlag != 0) node.SetType(desc.mirrorType);
  }
  return 1;
}
