/*
 * Fixed lists sort code types into platform families and decide which node types count as
 * indicators. NeedsNinjaIndicatorMember only narrows IsIndicatorNode, so a type rejected there
 * never gets a member, whatever its own switch says.
 */
#include "rules/CodeTypeQueries.h"

#include "rules/NodeTypeTable.h"

bool IsEasyLanguageCode(std::int32_t codeType) {
  return codeType == kCodeTradeStation || codeType == kCodeTS2000i || codeType == kCodeMultiCharts;
}

bool IsModernEasyLanguageCode(std::int32_t codeType) {
  return codeType == kCodeTradeStation || codeType == kCodeMultiCharts;
}

bool IsNinjaScriptCode(std::int32_t codeType) { return codeType == kCodeNT7 || codeType == kCodeNT8; }

bool IsIndicatorNode(GPNodeType type) {
  switch (type) {
    case 17: case 18: case 23: case 24: case 25: case 26: case 27: case 28: case 30: case 37: case 39: case 40:
      return false;
    default:
      break;
  }
  // Custom types are settled before the lookup, so IndicatorIndexOf decides only for types below
  // them, and there just three groups are rejected.
  if (type >= kFirstCustomNodeType) return true;
  const std::int32_t group = IndicatorIndexOf(type);
  return group != kIndexCrossing && group != kIndexLogical && group != kIndexArithmetic;
}

bool NeedsNinjaIndicatorMember(GPNodeType type, std::int32_t codeType) {
  if (!IsNinjaScriptCode(codeType) || !IsIndicatorNode(type)) return false;
  switch (type) {
    case 14: case 19: case 20: case 21: case 22: case 29: case 31: case 32: case 33: case 34: case 35: case 38:
    case 50: case 76:
      return false;
    default:
      return true;
  }
}
