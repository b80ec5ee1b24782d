/*
 * Gives a node its type's defaults and works out how much history it needs. MaxBarsBack sends
 * look-back constants through ConstantBarsBack with the parent's type and shift, while other nodes
 * count mainly their own shift. Sums run in 64 bits and are clamped to 32 on return, so extreme
 * values from a file do not overflow.
 */
#include "rules/GPNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/GPSettings.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"

namespace {

// The value truncated toward zero, held within the 32-bit range (a damaged file
// may carry any double).
std::int64_t Truncated(double value) {
  // clamp would pass NaN through, and casting NaN to an integer is undefined.
  if (std::isnan(value)) return 0;
  constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// With n = 2 and s = 1, parent type 66 gives max(2, 3) + 1 = 4, while type 7 gives 2 - 1 + 1 = 2.
std::int64_t ConstantBarsBack(GPNodeType parentType, std::int64_t n, std::int64_t s) {
  switch (parentType) {
    case 8: case 28: case 45: case 47:  // lengths that need no history of their own
      return s;
    case 77: case 78:
      return s + 1;
    case 63:
      return s + 2;
    case 62: case 64: case 65: case 67: case 68:
      return n + 3 + s;
    case 66:
      return std::max<std::int64_t>(n, 3) + s;
    case 7: case 15: case 16:
      return n - 1 + s;
    case 75:
      return n + 1 + s;
    default:
      return n + s;
  }
}

std::unique_ptr<platform::Serializable> GPNode::CreateObject() { return std::make_unique<GPNode>(); }

void GPNode::InitType(GPNodeType type) {
  schema = kCurrentNodeSchema;
  // The slots are copied out of the descriptor, so it has to be in place first.
  desc_ = MakeDefaultNodeDesc(type);
  TakeSlotsFromDesc();
  returnType = Desc().returnType;
  value = 0.0;
  barShift = 0;
  dataSeries = 0;
  nodeType = type;
  valType = kValUndefined;
}

std::int32_t GPNode::MaxBarsBack(GPNodeType parentType, std::int32_t parentShift, const GPSettings& settings) const {
  const std::int64_t s = parentShift;
  if (nodeType == kNodeConstant) {
    const std::int64_t n = Truncated(value);
    if (valType == 33) return ClampToInt32(n + s);  // maximum look-back of an adaptive indicator
    // A constant of another value type adds no history, not even the parent's shift.
    if (valType != 0 && valType != 1 && valType != 46) return 0;
    return ClampToInt32(ConstantBarsBack(parentType, n, s));
  }
  const std::int64_t b = barShift;
  switch (nodeType) {
    case 14: case 34: case 71: case 72: case 77: case 78:  // read the prior bar
      return ClampToInt32(b + 1);
    case 73:  // "Congestion Count" looks back a hundred bars
      return ClampToInt32(b + 100);
    default:
      break;
  }
  // Reached only by nodes not settled above: under this parent the parent's shift counts and the
  // node's own is ignored.
  if (parentType == 44) return ClampToInt32(s);
  if (nodeType >= kFirstCustomNodeType) {
    const std::int32_t k = nodeType - kFirstCustomNodeType;
    // A custom type past the end of the list needs 0 bars, even when the node is shifted.
    return k < settings.CustInds.count ? ClampToInt32(settings.CustInds[k].MaxLookback + b) : 0;
  }
  return ClampToInt32(b);
}
