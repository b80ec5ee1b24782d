/*
 * Holds one row of fixed facts per built-in node type and derives two lookup tables from it. The
 * rows feed NodeIndicatorIndex, which gives each type its indicator index, and that in turn feeds
 * NoSeriesTypeBits, the set of types that read no market series. The inline helpers in the header
 * read these derived tables, while the functions at the end answer from the rows or from their own
 * lists of type numbers. A change to a type's number therefore touches the rows, the mirror links
 * and the switch statements together.
 */
#include "rules/NodeTypeTable.h"

namespace {

// Value-type lists that recur in the table; 16 stands for the custom values.
#define CMP 2, 3, 4, 5, 6, 8, 9, 10, 15, 16, 20, 21, 26, 22, 23, 24, 30, 34, 42, 43, 44, 45
// The types of CMP without 2, 3 and 26. These are macros so that a row can splice them into a
// longer list, as in {11, CMP}.
#define SER 8, 9, 10, 4, 5, 6, 15, 16, 20, 21, 22, 23, 24, 30, 34, 42, 43, 44, 45
// The same 19 types as SER with 9 and 10 swapped. The lists keep their order, so a pick by
// position would differ between the two.
#define SERHL 8, 10, 9, 4, 5, 6, 15, 16, 20, 21, 22, 23, 24, 30, 34, 42, 43, 44, 45
#define CON 0, 1, 2, 3, 4, 5, 6, 11, 15, 16, 20, 21, 26, 18, 19, 7, 30, 32, 33, 34, 42, 43, 44, 45, 46

constexpr std::uint8_t kAllBars = 0x3F;           // bar types 0 to 5
constexpr std::uint8_t kDayOfWeekBars = 0x33;     // 0, 1, 4, 5
constexpr std::uint8_t kTimeOfDayBars = 0x31;     // 0, 4, 5
constexpr std::uint8_t kDayPriceBars = 0x11;      // 0, 4
// Bit c set means code type c is missing, so this mask is 4 and the next one, with bits 2 and 3,
// is 12.
constexpr std::uint16_t kNoMQL4 = 1u << 2;
constexpr std::uint16_t kNoMQL4AFL = (1u << 2) | (1u << 3);
// Compared as a whole in IsBuiltInTypeAvailable, so it rules a type out even for code types
// outside 0 to 15.
constexpr std::uint16_t kNoCodeType = 0xFFFF;

// The four letters are all plain true, so only the column gives a flag its meaning: an M written
// in the S column compiles and sets the wrong flag.
constexpr bool P = true, I = true, M = true, S = true, _ = false;

// The row position is the node type, and the fourth value names another row. Greater Than is row 3
// and mirrors to 4, while Less Than is row 4 and mirrors back to 3; a type without a counterpart
// names itself. Inserting a row in the middle would shift every later type and break these links,
// the case labels below and the indicator list in NodeTypeChoice.cpp. The array size is fixed, so
// a missing row at the end would compile and leave an entry with a null name.
const NodeTypeInfo kTypes[kBuiltInNodeTypes] = {
    {L"And", 2, 47, 0, _, _, _, _, kAllBars, 0, 11, {11}, {11}, {}, {11, 11}, {}},
    {L"Or", 2, 47, 1, _, _, _, _, kAllBars, 0, 11, {11}, {11}, {}, {11, 11}, {}},
    {L"Equals", 2, 47, 2, _, _, _, _, kAllBars, 0, 11, {11}, {11, CMP}, {}, {12, 12}, {}},
    {L"Greater Than", 2, 47, 4, _, _, M, _, kAllBars, 0, 11, {11}, {CMP}, {}, {12, 12}, {}},
    {L"Less Than", 2, 47, 3, _, _, M, _, kAllBars, 0, 11, {11}, {CMP}, {}, {12, 12}, {}},
    {L"Greater Than/Equals", 2, 47, 6, _, _, M, _, kAllBars, 0, 11, {11}, {CMP}, {}, {12, 12}, {}},
    {L"Less Than/Equals", 2, 47, 5, _, _, M, _, kAllBars, 0, 11, {11}, {CMP}, {}, {12, 12}, {}},
    {L"Simple Mov Ave", 2, 0, 7, P, I, _, S, kAllBars, 0, 12, {SER}, {SER}, {}, {12, 1}, {}},
    {L"Exp Mov Ave", 2, 1, 8, P, I, _, S, kAllBars, 0, 12, {SER}, {SER}, {}, {12, 1}, {}},
    {L"Rate of Change", 2, 7, 9, _, I, _, S, kAllBars, kNoMQL4, 4, {4}, {8}, {}, {8, 1}, {}},
    {L"Slow D Stochastic", 1, 10, 10, _, _, _, S, kAllBars, 0, 6, {6}, {1}, {}, {1}, {}},
    {L"RSI", 2, 11, 11, _, I, _, S, kAllBars, 0, 6, {6}, {8}, {}, {8, 1}, {}},
    {L"ADX", 1, 15, 12, _, _, _, S, kAllBars, 0, 5, {5}, {1}, {}, {1}, {}},
    {L"Ave True Range", 1, 16, 13, _, _, _, S, kAllBars, 0, 22, {22}, {1}, {}, {1}, {}},
    {L"True Range", 0, 17, 14, _, _, _, S, kAllBars, 0, 22, {22}, {}, {}, {}, {}},
    {L"Lowest", 2, 21, 16, P, I, M, S, kAllBars, 0, 12, {SERHL}, {SERHL}, {}, {12, 1}, {}},
    {L"Highest", 2, 22, 15, P, I, M, S, kAllBars, 0, 12, {SERHL}, {SERHL}, {}, {12, 1}, {}},
    {L"Day of Week", 0, 28, 17, _, _, _, _, kDayOfWeekBars, 0, 2, {2}, {}, {}, {}, {}},
    {L"Time of Day", 0, 29, 18, _, _, _, _, kTimeOfDayBars, 0, 3, {3}, {}, {}, {}, {}},
    {L"Open", 0, 27, 19, _, _, _, _, kAllBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"High", 0, 27, 21, _, _, M, _, kAllBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Low", 0, 27, 20, _, _, M, _, kAllBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Close", 0, 27, 22, _, _, _, _, kAllBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Open[N]", 1, 27, 23, _, _, _, _, kAllBars, 0, 8, {8}, {0}, {}, {0}, {}},
    {L"High[N]", 1, 27, 25, _, _, M, _, kAllBars, 0, 8, {8}, {0}, {}, {0}, {}},
    {L"Low[N]", 1, 27, 24, _, _, M, _, kAllBars, 0, 8, {8}, {0}, {}, {0}, {}},
    {L"Close[N]", 1, 27, 26, _, _, _, _, kAllBars, 0, 8, {8}, {0}, {}, {0}, {}},
    {L"Constant", 0, 49, 27, _, _, _, _, kAllBars, 0, 12, {CON}, {}, {}, {}, {}},
    {L"None", 0, 49, 28, _, _, _, _, kAllBars, 0, 14, {14}, {}, {}, {}, {}},
    {L"Price", 0, 27, 29, _, _, _, _, kAllBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Price[N]", 1, 27, 30, _, _, _, _, kAllBars, 0, 8, {8}, {0}, {}, {0}, {}},
    {L"Day Open", 0, 27, 31, _, _, _, _, kDayPriceBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Day High", 0, 27, 33, _, _, M, _, kDayPriceBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Day Low", 0, 27, 32, _, _, M, _, kDayPriceBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Day Close", 0, 27, 34, _, _, _, _, kDayPriceBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Day Price", 0, 27, 35, _, _, _, _, kDayPriceBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Minus", 2, 48, 36, _, _, _, _, kAllBars, 0, 12, {9, 8}, {8}, {8, 9, 22}, {8, 12},
     {{8, 8, 9}, {8, 9, 8}, {8, 22, 8}}},
    {L"Absolute Value", 1, 30, 37, _, _, _, _, kAllBars, 0, 22, {22}, {9}, {}, {9}, {}},
    {L"Volume", 0, 23, 38, _, _, _, _, kAllBars, 0, 10, {10}, {}, {}, {}, {}},
    {L"Volume[N]", 1, 23, 39, _, _, _, _, kAllBars, 0, 10, {10}, {0}, {}, {0}, {}},
    {L"Zero", 0, 49, 40, _, _, _, _, kAllBars, 0, 25, {25}, {}, {}, {}, {}},
    {L"DI-", 1, 13, 41, _, _, _, S, kAllBars, 0, 5, {5}, {1}, {}, {1}, {}},
    {L"DI+", 1, 13, 42, _, _, _, S, kAllBars, 0, 5, {5}, {1}, {}, {1}, {}},
    {L"DMI", 1, 14, 43, _, _, _, S, kAllBars, kNoMQL4AFL, 5, {5}, {1}, {}, {1}, {}},
    {L"Accumulation/Distribution", 1, 24, 44, _, _, _, S, kAllBars, 0, 23, {23}, {10}, {}, {10}, {}},
    {L"Chaiken", 3, 25, 45, _, _, _, S, kAllBars, kNoMQL4, 24, {24}, {10}, {}, {10, 1, 1}, {}},
    {L"Momentum", 2, 6, 46, _, I, _, S, kAllBars, 0, 9, {9}, {8}, {}, {8, 1}, {}},
    {L"MACD", 3, 4, 47, _, I, _, S, kAllBars, 0, 9, {9}, {8}, {}, {8, 1, 1}, {}},
    {L"Fast K Stochastic", 1, 8, 48, _, _, _, S, kAllBars, kNoMQL4AFL, 6, {6}, {1}, {}, {1}, {}},
    {L"Fast D Stochastic", 1, 9, 49, _, _, _, S, kAllBars, 0, 6, {6}, {1}, {}, {1}, {}},
    {L"Ticks", 0, 23, 50, _, _, _, _, kTimeOfDayBars, kNoCodeType, 10, {10}, {}, {}, {}, {}},
    {L"Crosses Above", 2, 26, 52, _, _, M, _, kAllBars, kNoMQL4, 11, {11}, {CMP}, {}, {12, 12}, {}},
    {L"Crosses Below", 2, 26, 51, _, _, M, _, kAllBars, kNoMQL4, 11, {11}, {CMP}, {}, {12, 12}, {}},
    {L"Standard Deviation", 2, 18, 53, _, I, _, S, kAllBars, 0, 22, {22}, {8}, {}, {8, 1}, {}},
    {L"Bollinger Band", 3, 19, 54, _, I, _, S, kAllBars, 0, 8, {8}, {8}, {}, {8, 1, 17}, {}},
    {L"CCI", 1, 12, 55, _, _, _, S, kAllBars, 0, 20, {20}, {1}, {}, {1}, {}},
    {L"Keltner Channel", 3, 20, 56, _, I, _, S, kAllBars, kNoMQL4AFL, 8, {8}, {8}, {}, {8, 1, 17}, {}},
    {L"Weighted Mov Ave", 2, 2, 57, P, I, _, S, kAllBars, 0, 12, {SER}, {SER}, {}, {12, 1}, {}},
    {L"Triangular Mov Ave", 2, 3, 58, P, I, _, S, kAllBars, kNoMQL4AFL, 12, {SER}, {SER}, {}, {12, 1}, {}},
    {L"TRIX", 2, 5, 59, _, I, _, S, kAllBars, kNoMQL4, 21, {21}, {8}, {}, {8, 1}, {}},
    {L"AddPrices", 2, 48, 60, _, _, _, _, kAllBars, 0, 8, {8}, {8, 9, 22}, {8, 9, 22}, {12, 12},
     {{8, 9, 8}, {8, 22, 8}, {9, 8, 8}, {22, 8, 8}}},
    {L"Multiply", 2, 48, 61, _, _, _, _, kAllBars, 0, 12, {9, 22}, {9, 22, 7}, {9, 22, 7}, {12, 12},
     {{7, 9, 9}, {7, 22, 22}, {9, 7, 9}, {22, 7, 22}}},
    {L"Adapt Variable MA", 4, 31, 62, P, I, _, S, kAllBars, 0, 12, {SER}, {SER}, {}, {12, 1, 33, 32}, {}},
    {L"Zero-Lag Trend", 2, 32, 63, P, I, _, S, kAllBars, 0, 12, {SER}, {SER}, {}, {12, 1}, {}},
    {L"Adapt Zero-Lag Trend", 4, 33, 64, P, I, _, S, kAllBars, 0, 12, {SER}, {SER}, {}, {12, 1, 33, 32}, {}},
    {L"Inverse Fisher RSI", 2, 34, 65, _, I, _, S, kAllBars, 0, 34, {34}, {8}, {}, {8, 1}, {}},
    {L"Inverse Fisher Cycle", 2, 35, 66, _, I, _, S, kAllBars, 0, 34, {34}, {8}, {}, {8, 1}, {}},
    {L"Adapt Inv Fisher RSI", 4, 36, 67, _, I, _, S, kAllBars, 0, 34, {34}, {8}, {}, {8, 1, 33, 32}, {}},
    {L"Adapt Inv Fisher Cycle", 4, 37, 68, _, I, _, S, kAllBars, 0, 34, {34}, {8}, {}, {8, 1, 33, 32}, {}},
    {L"Not", 1, 47, 69, P, _, _, _, kAllBars, 0, 11, {11}, {11}, {}, {11}, {}},
    {L"Not Equals", 2, 47, 70, _, _, _, _, kAllBars, 0, 11, {11}, {11, CMP}, {}, {12, 12}, {}},
    {L"Consecutive Bars Up", 1, 38, 72, _, I, M, S, kAllBars, 0, 42, {42}, {8}, {}, {8}, {}},
    {L"Consecutive Bars Down", 1, 38, 71, _, I, M, S, kAllBars, 0, 42, {42}, {8}, {}, {8}, {}},
    {L"Congestion Count", 0, 39, 73, _, _, _, S, kAllBars, 0, 43, {43}, {}, {}, {}, {}},
    {L"Ulcer Index", 2, 40, 74, _, I, _, S, kAllBars, 0, 44, {44}, {8}, {}, {8, 1}, {}},
    {L"RocketRSI", 3, 41, 75, _, I, _, S, kAllBars, 0, 45, {45}, {8}, {}, {8, 1, 1}, {}},
    {L"Typical Price", 0, 42, 76, _, _, _, S, kAllBars, 0, 8, {8}, {}, {}, {}, {}},
    {L"Pivot Support", 1, 43, 78, _, _, M, S, kAllBars, 0, 8, {8}, {46}, {}, {46}, {}},
    {L"Pivot Resistance", 1, 43, 77, _, _, M, S, kAllBars, 0, 8, {8}, {46}, {}, {46}, {}},
};

#undef CMP
#undef SER
#undef SERHL
#undef CON

constexpr std::array<std::int32_t, 97> MakeIndicatorIndex() {
  std::array<std::int32_t, 97> index{};
  // Every entry starts as a spare type; the built-in rows then overwrite the front, and what lies
  // between them and entry 96 keeps this value.
  for (std::size_t t = 0; t < 96; ++t) index[t] = kIndexNoIndicator;  // spare types
  index[96] = kIndexCustom;
  return index;
}

}  // namespace

// Must stay above NoSeriesTypeBits, whose initializer reads it: within one source file such
// objects are initialized in the order they are defined. A static initializer in another file
// cannot count on either table being filled yet.
const std::array<std::int32_t, 97> NodeIndicatorIndex = [] {
  std::array<std::int32_t, 97> index = MakeIndicatorIndex();
  for (std::size_t t = 0; t < static_cast<std::size_t>(kBuiltInNodeTypes); ++t) index[t] = kTypes[t].indicatorIndex;
  return index;
}();

// Type t sits in word t / 64 at bit t % 64: type 17 is bit 17 of word 0, type 69 is bit 5 of word
// 1.
const std::array<std::uint64_t, 2> NoSeriesTypeBits = [] {
  // The indices as bits (every index is below 64).
  constexpr std::uint64_t kIndices = (1ull << kIndexLogical) | (1ull << kIndexCrossing) | (1ull << 28) | (1ull << 29);
  std::array<std::uint64_t, 2> bits{};
  for (std::uint32_t t = 0; t < static_cast<std::uint32_t>(kFirstCustomNodeType); ++t) {
    // As an unsigned number a negative index would fail the test below 64, so the shift stays in
    // range.
    const auto index = static_cast<std::uint32_t>(NodeIndicatorIndex[t]);
    // Zero, Constant and None share index 49 with the spare types, so they are tested by type;
    // putting 49 into kIndices would also mark every spare type.
    const bool none = (index < 64 && ((kIndices >> index) & 1u) != 0) || t == kNodeZero || t == kNodeConstant ||
                      t == kNodeNone;
    if (none) bits[t >> 6] |= std::uint64_t{1} << (t & 63u);
  }
  return bits;
}();

// The type indexes the rows unchecked, so the caller must pass 0 to 78; custom and negative types
// have no row. The reference stays valid for the whole run.
const NodeTypeInfo& BuiltInNodeTypeInfo(GPNodeType type) { return kTypes[type]; }

bool IsBuiltInTypeAvailable(GPNodeType type, std::int32_t codeType) {
  const std::uint16_t unavailable = kTypes[type].unavailableCodes;
  // Needed ahead of the range test, which answers true for a code type outside 0 to 15.
  if (unavailable == kNoCodeType) return false;
  // The range test comes first because a shift by a negative or too large count is undefined.
  // Chaiken has mask 4: code type 2 gives 4 & 4, so it is unavailable, and code type 3 gives 8 & 4
  // = 0, so it is available.
  return codeType < 0 || codeType > 15 || (unavailable & (1u << codeType)) == 0;
}

// The list is narrower than the table's price input column: RSI (11) has a price input and still
// gives 0. Custom and spare types fall to the default, 0.
std::int32_t InputMirrorFlag(GPNodeType type, std::int32_t codeType) {
  switch (type) {
    case 46:  // "Momentum": MetaTrader's has no input series to mirror
      return codeType == 2 ? 0 : 1;
    case 7: case 8: case 15: case 16: case 47: case 57: case 58: case 59:
    case 62: case 63: case 64: case 71: case 72:
      return 1;
    default:
      return 0;
  }
}

// Unlike InputMirrorFlag, this lists the exceptions, so a new built-in type counts as directional
// until it is added here. The result is not the table's mirrored flag either: Greater Than has a
// counterpart yet gives 0.
std::int32_t DirectionalFlag(GPNodeType type) {
  // Custom types must be answered first, since the range test after it would turn them into 0, the
  // answer for spare and negative types.
  if (type >= kFirstCustomNodeType) return 1;
  if (type < 0 || type >= kBuiltInNodeTypes) return 0;
  switch (type) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 12: case 17: case 18: case 28:
    case 50: case 51: case 52: case 53: case 69: case 70: case 71: case 72: case 73: case 74:
      return 0;
    default:
      return 1;
  }
}
