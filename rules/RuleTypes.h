#pragma once
// The integer vocabularies of the rule language: node types, value types and
// data series, with the few codes that carry rules of their own.

#include <cstdint>

using GPNodeType = std::int32_t;    // 0-78 built in, 79-95 spare, 96 + n custom indicator n
using GPValType = std::int32_t;     // 0-59 built in, 60 + n the value of custom indicator n
using GPDataSeries = std::int32_t;  // 0 "Data1", k "Data" k + 1, 20 no particular series

// Node types named by the rules of the table builders.
inline constexpr GPNodeType kNodeAnd = 0;
inline constexpr GPNodeType kNodeOr = 1;
inline constexpr GPNodeType kNodeOpen = 19;
inline constexpr GPNodeType kNodeClose = 22;
inline constexpr GPNodeType kNodeConstant = 27;
inline constexpr GPNodeType kNodeNone = 28;
inline constexpr GPNodeType kNodeVolume = 38;
inline constexpr GPNodeType kNodeZero = 40;
inline constexpr GPNodeType kNodeTicks = 50;
inline constexpr GPNodeType kNodeNot = 69;
inline constexpr GPNodeType kBuiltInNodeTypes = 79;   // 0-78
inline constexpr GPNodeType kFirstCustomNodeType = 96;

inline constexpr GPValType kValBool = 11;
inline constexpr GPValType kValVariable = 12;
inline constexpr GPValType kValUndefined = 14;
inline constexpr GPValType kValCustomPlaceholder = 16;
inline constexpr GPValType kBuiltInValTypes = 60;     // 0-59
inline constexpr GPValType kFirstCustomValType = 60;

// Indicator indices beyond the 44 user-facing indicators.
inline constexpr std::int32_t kIndicatorCount = 44;
inline constexpr std::int32_t kIndexCrossing = 26;
inline constexpr std::int32_t kIndexLogical = 47;
inline constexpr std::int32_t kIndexArithmetic = 48;
inline constexpr std::int32_t kIndexNoIndicator = 49;
inline constexpr std::int32_t kIndexCustom = 50;

// The version of node records written now, and of descriptors made for them.
inline constexpr std::int32_t kCurrentNodeSchema = 50100;

// Bar types 0 minute, 1 day, 2 week, 3 month, 4 tick, 5 range, 6 unset.
inline constexpr std::int32_t kBarTypeCount = 7;
inline constexpr bool IsIntradayBarType(std::int32_t barType) {
  return barType == 0 || barType == 4 || barType == 5;
}

// An allowed (first argument type, second argument type, result type) of a
// two-argument arithmetic node.
struct ValSet {
  GPValType first;
  GPValType second;
  GPValType result;
  bool operator==(const ValSet&) const = default;
};
