// What code of a platform cannot say of a strategy built for another: indicators
// without code on that platform in the rules and order prices it writes, and
// MQL4's indicators of indicators.
#include <gtest/gtest.h>

#include "codegen/CodeTypeGaps.h"
#include "codegen/tests/OrderFixture.h"

using namespace codegen_test;

namespace {

constexpr GPNodeType kCrossAbove = 51;
constexpr GPNodeType kAccumDist = 44;
constexpr GPNodeType kTicks = 50;

// One row: the rules and long entry order to try, the sides traded (0 is long only, 2 is both) and
// the exact messages expected, where an empty list means no gap.
struct Case {
  const char* what;
  RuleTree longEntry;
  RuleTree shortEntry;
  GPOrder longEntryOrder;
  std::int32_t sides;
  std::int32_t codeType;
  std::vector<std::wstring> gaps;
};

TEST(CodeTypeGaps, IndicatorsAndNestingThePlatformCannotSay) {
  const RuleTree crossing = MakeTree({{kCrossAbove}, {kClose}, {kSMA}, {kClose}, {kConstant, 14, 1}});
  // Trees are listed operator first, so this one reads Close > SMA(SMA(Close, 5), 14).
  const RuleTree nested =
      MakeTree({{kGreaterThan}, {kClose}, {kSMA}, {kSMA}, {kClose}, {kConstant, 5, 1}, {kConstant, 14, 1}});
  // Ticks stand here as the operand of another indicator, yet the row expects no gap, so a volume
  // input must not count as nesting.
  const RuleTree ticksVolume = MakeTree({{kGreaterThan}, {kAccumDist}, {kTicks}, {kConstant, 0, 12}});
  const RuleTree plain = MakeTree({{kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 14, 1}});
  const GPOrder market = Order(kEnterAtMarket);
  const GPOrder keltner = PriceOrder(kEnterOnStopPrice, Node(kKeltner, 20, kClose, 2.0));
  const std::wstring mql4 = L" is not supported for code type MetaTrader 4 (MQL4).";
  const Case cases[] = {
      {"crossing in MQL4", crossing, plain, market, 2, kCodeMQL4, {L"Indicator Crosses Above" + mql4}},
      {"crossing in NinjaScript", crossing, plain, market, 2, kCodeNT8, {}},
      {"crossing on a side not traded", plain, crossing, market, 0, kCodeMQL4, {}},
      {"indicator of an indicator in MQL4", plain, nested, market, 2, kCodeMQL4,
       {L"Nested indicator found in short entry rule. Nested indicators not allowed in MT4 code."}},
      {"indicator of an indicator in AFL", nested, plain, market, 0, kCodeAFL, {}},
      {"ticks as the volume it reads", ticksVolume, plain, market, 0, kCodeMQL4, {}},
      {"entry price on a Keltner channel in AFL", plain, plain, keltner, 0, kCodeAFL,
       {L"Indicator Keltner Channel is not supported for code type AmiBroker (AFL)."}},
  };
  for (const Case& c : cases) {
    // Made for code type 0 and switched to the row's type below, so each row asks about a platform
    // the genome was not made for.
    QWGenome genome = MakeGenome(0, c.sides);
    genome.LongEntryTree = c.longEntry;
    genome.ShortEntryTree = c.shortEntry;
    SetOrders(genome.LongOrders, {c.longEntryOrder});
    // The short side gets a plain market entry in each row, leaving the rules and the long entry
    // order as the only sources of a gap.
    SetOrders(genome.ShortOrders, {market});
    genome.CodeSettings.CodeType = c.codeType;
    EXPECT_EQ(CodeTypeGaps(genome, c.codeType), c.gaps) << c.what;
  }
}

}  // namespace
