/*
 * Compares the one-line price assignments that CodeWriter previews for entry and exit orders with
 * literal texts. Node and Order assemble an order from a price level, an optional offset with its
 * factor and an optional second operand. Entry and Exit hand that order to a new writer for one
 * code type and side and return the text. The fixture sets the code type back to 0 after each
 * test, and a derived fixture repeats two of the checks while the C library prints decimal commas.
 */
#include <gtest/gtest.h>

#include "codegen/tests/WriterFixture.h"
#include "testsupport/CommaLocale.h"

namespace {

using namespace codegen_test;

// These numbers have to agree with the node types the writer renders: 20 comes out as H, 19 as O
// and 13 as AvgTrueRange. kNone marks an operand that is absent.
constexpr GPNodeType kHigh = 20;
constexpr GPNodeType kNone = 28;
constexpr GPNodeType kATR = 13;
constexpr GPNodeType kCloseN = 26;
constexpr GPNodeType kOpen = 19;

OrderNode Node(GPNodeType type, GPNodeType input = kNone, std::int32_t length = 0, double band = 0.0) {
  OrderNode node;
  node.nodeType = type;
  node.inputType = input;
  node.param1 = length;
  node.realParam = band;
  return node;
}

// The factor x stands before the second operand in the parameter list, so a price difference has
// to spell out x as well. Operands left out become kNone nodes.
GPOrder Order(GPOrderType type, OrderNode level, OrderNode offset = Node(kNone), double x = 0.0,
              OrderNode second = Node(kNone)) {
  GPOrder order;
  order.type = type;
  order.node1 = level;
  order.node2 = offset;
  order.node3 = second;
  order.amount = x;
  return order;
}

// The genome is two-sided so that either side can be asked for, 0 for long and 1 for short. An
// order type without an entry price leaves the text empty.
std::wstring Entry(std::int32_t codeType, const GPOrder& order, std::int32_t side = 0) {
  QWGenome genome = MakeGenome(codeType, 2);
  CodeWriter writer(&genome);
  std::wstring text;
  writer.EntryPricePreview(text, order, side);
  return text;
}

std::wstring Exit(std::int32_t codeType, const GPOrder& order, std::int32_t side = 0) {
  QWGenome genome = MakeGenome(codeType, 2);
  CodeWriter writer(&genome);
  std::wstring text;
  writer.ExitPricePreview(text, order, side);
  return text;
}

class PriceExpressionTexts : public ::testing::Test {
 protected:
  // Rendering for another language changes a code type that outlives the writer, so it is put back
  // for the tests that follow.
  void TearDown() override { UseCodeType(0); }
};

// A stop entry lies beyond the level in the direction of the trade, so the offset is added for
// longs and subtracted for shorts. A limit entry waits for a better price, which turns the sign
// around.
TEST_F(PriceExpressionTexts, StopEntryOffByAverageTrueRangeOnBothSides) {
  const GPOrder stop = Order(kEnterOnStopPrice, Node(kHighest, kHigh, 10), Node(kATR, kNone, 14), 0.5);
  EXPECT_EQ(Entry(0, stop, 0), L"EntPrL = Highest(H, 10) + 0.5000 * AvgTrueRange(14)");
  EXPECT_EQ(Entry(0, stop, 1), L"EntPrS = Highest(H, 10) - 0.5000 * AvgTrueRange(14)");
  GPOrder limit = stop;
  limit.type = kEnterAtLimitPrice;
  EXPECT_EQ(Entry(0, limit, 0), L"EntPrL = Highest(H, 10) - 0.5000 * AvgTrueRange(14)");
}

TEST_F(PriceExpressionTexts, NodeTextsPerLanguage) {
  struct Case {
    std::int32_t codeType;
    OrderNode level;
    std::wstring text;
  };
  for (const Case& c : {
           // Code type 2 counts one bar further back than type 8, so a length of 3 gives index 4
           // here and index 3 there.
           Case{2, Node(kCloseN, kNone, 3), L"EntPrL = Close[4]"},
           Case{8, Node(kCloseN, kNone, 3), L"EntPrL = Close[3]"},
           Case{4, Node(kSMA, kClose, 20), L"EntPrL = SMA(Close, 20)[0]"},
           Case{0, Node(kBollinger, kClose, 20, -2.0), L"EntPrL = BollingerBand(C, 20, -2.0000)"},
           Case{3, Node(kBollinger, kClose, 20, -2.0), L"EntPrL = BBandBot(C, 20, 2.0000)"},
           Case{8, Node(kBollinger, kClose, 20, -2.0), L"EntPrL = Bollinger(Close, 2.0000, 20).Lower[0]"},
       }) {
    EXPECT_EQ(Entry(c.codeType, Order(kEnterOnStopPrice, c.level)), c.text) << c.codeType;
  }
  const std::wstring lower = Entry(2, Order(kEnterOnStopPrice, Node(kBollinger, kClose, 20, -2.0)));
  EXPECT_NE(lower.find(L"MODE_LOWER"), std::wstring::npos) << lower;
  EXPECT_NE(lower.find(L"2.0000"), std::wstring::npos) << lower;
  const std::wstring upper = Entry(2, Order(kEnterOnStopPrice, Node(kBollinger, kClose, 20, 2.0)));
  EXPECT_NE(upper.find(L"MODE_UPPER"), std::wstring::npos) << upper;
}

TEST_F(PriceExpressionTexts, ConstantOffsetsAndPriceDifferences) {
  const OrderNode close = Node(kClose);
  EXPECT_EQ(Entry(0, Order(kEnterAtLimitPrice, close)), L"EntPrL = C");
  // Without an offset node the amount is a plain distance, written with six decimals; a factor
  // before an indicator gets four. An amount of 0 drops the term, as the check above shows.
  EXPECT_EQ(Entry(0, Order(kEnterAtLimitPrice, close, Node(kNone), 1.25)), L"EntPrL = C - 1.250000");
  GPOrder difference = Order(kEnterOnStopPrice, close, Node(kHigh), 1.0, Node(kOpen));
  EXPECT_EQ(Entry(0, difference), L"EntPrL = C + 1.0000 * (H - O)");
  difference.absDifference = 1;
  EXPECT_EQ(Entry(0, difference), L"EntPrL = C + 1.0000 * AbsValue(H - O)");
  // With no second operand the offset node itself is multiplied, not a difference.
  EXPECT_EQ(Entry(0, Order(kEnterOnStopPrice, close, Node(kHigh), 2.0)), L"EntPrL = C + 2.0000 * H");
}

TEST_F(PriceExpressionTexts, ExitPrefixesAndUnhandledTypes) {
  const OrderNode close = Node(kClose);
  // A stop lies on the losing side of the level and a target on the winning side, so the signs of
  // the two are opposite and both flip for shorts.
  EXPECT_EQ(Exit(0, Order(kProtectiveStopPrice, close, Node(kNone), 1.5), 0), L"LStop = C - 1.500000");
  EXPECT_EQ(Exit(0, Order(kProtectiveStopPrice, close, Node(kNone), 1.5), 1), L"SStop = C + 1.500000");
  EXPECT_EQ(Exit(0, Order(kExitAtTargetPrice, close, Node(kNone), 1.5), 0), L"TargPrL = C + 1.500000");
  EXPECT_EQ(Exit(0, Order(kExitAtTargetPrice, close, Node(kNone), 1.5), 1), L"TargPrS = C - 1.500000");
  EXPECT_EQ(Entry(0, Order(kEnterAtMarket, close)), L"");
  EXPECT_EQ(Exit(0, Order(kOrderUndefined, close)), L"");
}

TEST_F(PriceExpressionTexts, PreviewLeavesTheCodeTypeOfTheCodeText) {
  QWGenome genome = MakeGenome(4, 2);
  // The text type differs on purpose from the genome's code type 4; a preview that left its own
  // type behind would show up as 4.
  genome.CodeTextType = 2;
  CodeWriter writer(&genome);
  std::wstring text;
  writer.EntryPricePreview(text, Order(kEnterOnStopPrice, Node(kClose)), 0);
  EXPECT_EQ(genome.CodeTextType, 2);
}

class PriceTextsUnderCommaLocale : public PriceExpressionTexts {
 protected:
  void SetUp() override {
    // A skip in SetUp leaves out the test body, but TearDown still runs, so Leave is also called
    // when Enter has failed.
    if (!locale_.Enter()) GTEST_SKIP() << "no German locale in the C library, and none could be compiled";
  }
  void TearDown() override {
    // The locale is left first, so the base fixture's clean-up runs under the former one.
    locale_.Leave();
    PriceExpressionTexts::TearDown();
  }
  CommaLocaleSwitch locale_;
};

TEST_F(PriceTextsUnderCommaLocale, NumbersKeepTheirPointAndTheLocaleStays) {
  const GPOrder stop = Order(kEnterOnStopPrice, Node(kBollinger, kClose, 20, -2.0), Node(kATR, kNone, 14), 0.5);
  EXPECT_EQ(Entry(0, stop), L"EntPrL = BollingerBand(C, 20, -2.0000) + 0.5000 * AvgTrueRange(14)");
  EXPECT_EQ(Entry(3, Order(kEnterOnStopPrice, Node(kBollinger, kClose, 20, -2.0))),
            L"EntPrL = BBandBot(C, 20, 2.0000)");
  char buffer[16];
  // Proves two things: that the comma was really in force, without which the checks above would
  // mean little, and that the previews did not switch the locale for good.
  std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
  EXPECT_STREQ(buffer, "0,5");  // the user's locale is still in force
}

}  // namespace
