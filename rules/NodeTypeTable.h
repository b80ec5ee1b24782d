#pragma once
// The fixed facts of the built-in node types 0 to 78: identity, flags, bar types,
// platforms, and the value types at the current file version for every code type
// without a variant of its own. Descriptors are filled from here.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "rules/RuleTypes.h"

struct NodeTypeInfo {
  const wchar_t* displayName;
  std::int32_t arity;
  std::int32_t indicatorIndex;
  GPNodeType mirrorType;
  bool passThrough;    // P: delivers its first argument's value type
  bool priceInput;     // I: argument 1 is a price input
  bool mirrored;       // M: has a different counterpart on the other market side
  bool indicatorFlag;  // S: may carry a bar shift
  std::uint8_t barTypes;           // bit b: usable with bar type b
  std::uint16_t unavailableCodes;  // bit c: no translation for code type c
  GPValType returnType;
  std::initializer_list<GPValType> possibleReturnTypes;
  std::initializer_list<GPValType> firstArgTypes;
  std::initializer_list<GPValType> furtherArgTypes;
  std::initializer_list<GPValType> argTypes;
  std::initializer_list<ValSet> valueCombinations;
};

// Types 0 to 78.
const NodeTypeInfo& BuiltInNodeTypeInfo(GPNodeType type);

// Whether a type has a translation for a code type ("Ticks" has none for any).
bool IsBuiltInTypeAvailable(GPNodeType type, std::int32_t codeType);
// The two mirroring flags, which depend on the node type alone (and, for
// "Momentum", on MQL4).
std::int32_t InputMirrorFlag(GPNodeType type, std::int32_t codeType);
std::int32_t DirectionalFlag(GPNodeType type);

// Indicator index of built-in type t; entry 96 stands for every custom indicator.
extern const std::array<std::int32_t, 97> NodeIndicatorIndex;
namespace node_type_detail {
constexpr std::uint64_t ValueTypeBits(std::initializer_list<int> types) {
  std::uint64_t bits = 0;
  for (int t : types) bits |= std::uint64_t{1} << t;
  return bits;
}
}  // namespace node_type_detail

// Value types 0 to 59 that a Constant node may deliver as an argument, as bits.
inline constexpr std::uint64_t kConstantValueTypeBits = node_type_detail::ValueTypeBits(
    {0, 1, 7, 17, 18, 19, 27, 28, 29, 31, 32, 33, 35, 36, 37, 38, 39, 40, 41, 46, 47, 48});
// Value types 0 to 59 that may be compared with the Zero node, as bits.
inline constexpr std::uint64_t kZeroValueTypeBits =
    node_type_detail::ValueTypeBits({4, 9, 15, 20, 21, 23, 24, 25, 30, 31, 32, 34, 45});
static_assert(kBuiltInValTypes <= 64);

// The indicator index of any node type: spare types 49, custom types 50.
// Inline, as the next one: random growth asks them for every candidate.
inline std::int32_t IndicatorIndexOf(GPNodeType type) {
  if (type >= kFirstCustomNodeType) return kIndexCustom;
  if (type < 0) return kIndexNoIndicator;
  return NodeIndicatorIndex[static_cast<std::size_t>(type)];
}
// Bit t % 64 of word t / 64: built-in type t reads no market series (see below).
extern const std::array<std::uint64_t, 2> NoSeriesTypeBits;
// Types that take no market's prices: logic, crossings, day of week, time of day,
// Zero, Constant and None. Their nodes keep data series 0.
// Read from bits worked out once: random growth asks it several times a node.
inline bool ReadsNoMarketSeries(GPNodeType type) {
  const auto t = static_cast<std::uint32_t>(type);
  if (t >= static_cast<std::uint32_t>(kFirstCustomNodeType)) return false;  // custom types, and no type
  return ((NoSeriesTypeBits[t >> 6] >> (t & 63u)) & 1u) != 0;
}
// False for custom value types and anything outside the tables. Inline: random
// growth asks the first for most later arguments.
// One unsigned test and the bit, joined without a branch: growth asks it about
// value types that follow random picks.
inline bool IsConstantValueType(GPValType valType) {
  const auto t = static_cast<std::uint32_t>(valType);
  const bool builtIn = t < static_cast<std::uint32_t>(kBuiltInValTypes);
  return builtIn & (((kConstantValueTypeBits >> (t & 63u)) & 1u) != 0);
}
inline bool IsZeroValueType(GPValType valType) {
  return valType >= 0 && valType < kBuiltInValTypes && ((kZeroValueTypeBits >> valType) & 1u) != 0;
}
