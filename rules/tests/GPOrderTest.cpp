/*
 * Checks trading orders from naming and reset through storing and loading to random creation. An
 * order consists of a type code, up to three nodes for its price or distance, amounts and an exit
 * time. The loading tests build byte records by hand and read them under a chosen schema version,
 * because the version decides both the layout and the meaning of the type code. The creation tests
 * narrow the settings until the outcome is forced, or seed the generator and check rules over many
 * draws. Tests that need node descriptors rebuild the global table first, and the fixture empties
 * it.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Archive.h"
#include "platform/Random.h"
#include "rules/GPOrder.h"
#include "rules/NodeDescTable.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using rules_test::MakeSettings;
using rules_test::RebuildTable;

class GPOrderTest : public ::testing::Test {
 protected:
  void TearDown() override { NodeDescTable.RemoveAll(); }
};

// The three nodes differ from each other, as do the two amounts, so a record that swapped them
// would not pass the round trip.
GPOrder SampleOrder() {
  GPOrder order(kSideShort);
  order.type = kEnterOnStopPrice;
  order.node1 = {7, 21, 14, 3, 0.0, 2};
  order.node2 = {29, 28, 0, 0, 0.0, 0};
  order.node3 = {54, 22, 20, 0, 2.5, 1};
  order.absDifference = 1;
  order.amount = 1.75;
  order.secondAmount = 40.0;
  order.exitTime = 1530;
  order.fixedExitTime = 1;
  return order;
}

// Takes the order by non-const reference because the same Serialize member both writes and reads,
// depending on the archive.
std::vector<std::uint8_t> Store(GPOrder& order) {
  platform::Archive out = platform::Archive::StoreToMemory();
  out.SetSchema(50100);
  order.Serialize(out);
  return out.TakeBytes();
}

void Load(GPOrder& order, std::vector<std::uint8_t> bytes, std::int32_t version) {
  platform::Archive in = platform::Archive::LoadFromMemory(std::move(bytes));
  // The version has to be set before Serialize runs, since the layout is chosen by it.
  in.SetSchema(version);
  order.Serialize(in);
}

// Record bytes of 32-bit integers and doubles, in the order given.
struct Record {
  platform::Archive out = platform::Archive::StoreToMemory();
  // Returning the record lets a whole layout be written as one chained expression, in the order in
  // which the bytes are to be read.
  Record& I(std::int32_t v) { out.WriteInt32(v); return *this; }
  Record& D(double v) { out.WriteDouble(v); return *this; }
  std::vector<std::uint8_t> Bytes() { return out.TakeBytes(); }
};

// A compact record (versions 10101 to 41000) of a given type code and no nodes.
std::vector<std::uint8_t> CompactRecord(std::int32_t code, bool fixedTimeField) {
  Record r;
  r.I(code);
  // Ten integers cover both nodes; those at positions 0 and 3 become the node types. With the type
  // code, two doubles and the exit time the record has 4 + 40 + 16 + 4 = 64 bytes, or 68 with the
  // fixed-time field.
  for (int i = 0; i < 10; ++i) r.I(i == 0 || i == 3 ? 22 : 0);  // node 1 and node 2: Close
  r.D(1.5).D(0.0).I(930);
  if (fixedTimeField) r.I(1);
  return r.Bytes();
}

TEST_F(GPOrderTest, NamesAndReset) {
  EXPECT_EQ(OrderTypeName(0), L"Enter at Market");
  EXPECT_EQ(OrderTypeName(15), L"Trailing Stop ($ Floor)");
  EXPECT_EQ(OrderTypeShortName(12), L"NA");
  EXPECT_EQ(OrderTypeShortName(22), L"End-of-Week");
  // 23 and -1 lie just outside the codes 0 to 22, so the lookups must cope with a code beyond
  // either end.
  EXPECT_EQ(OrderTypeName(23), L"");
  EXPECT_EQ(OrderTypeShortName(-1), L"");

  GPOrder fresh;
  EXPECT_EQ(fresh.side, kSideLong);
  EXPECT_EQ(fresh.type, kOrderUndefined);
  EXPECT_EQ(fresh.node1, OrderNode{});
  EXPECT_EQ(GPOrder(kSideShort).side, kSideShort);

  GPOrder order = SampleOrder();
  order.priceSeries.SetSize(2);
  order.priceSeries[1].Add(3.5);
  GPOrder copy = order;
  EXPECT_EQ(copy.side, kSideShort);
  ASSERT_EQ(copy.priceSeries.count, 2);
  EXPECT_NE(copy.priceSeries[1].items, order.priceSeries[1].items);  // deep
  EXPECT_EQ(copy.priceSeries[1][0], 3.5);
  order.Reset();
  EXPECT_EQ(order.type, kOrderUndefined);
  EXPECT_EQ(order.node3, OrderNode{});
  EXPECT_EQ(order.amount, 0.0);
  EXPECT_EQ(order.exitTime, 0);
  EXPECT_EQ(order.priceSeries.count, 0);
  // Reset clears the order but not the side, which was given at construction.
  EXPECT_EQ(order.side, kSideShort);
}

TEST_F(GPOrderTest, RecordIs116BytesAndRoundTrips) {
  GPOrder order = SampleOrder();
  order.priceSeries.SetSize(1);
  const std::vector<std::uint8_t> bytes = Store(order);
  // Type 4, three nodes of 28 each, the difference flag 4, two amounts 16 and two time fields 8
  // make 116 bytes. The price series is not part of the record, although it has an element here.
  EXPECT_EQ(bytes.size(), 116u);
  GPOrder loaded(kSideLong);
  // Loading must drop series left over from the order's earlier content, so the target starts with
  // three.
  loaded.priceSeries.SetSize(3);
  Load(loaded, bytes, 50100);
  EXPECT_EQ(loaded.type, order.type);
  EXPECT_EQ(loaded.node1, order.node1);
  EXPECT_EQ(loaded.node2, order.node2);
  EXPECT_EQ(loaded.node3, order.node3);
  EXPECT_EQ(loaded.absDifference, 1);
  EXPECT_EQ(loaded.amount, 1.75);
  EXPECT_EQ(loaded.secondAmount, 40.0);
  EXPECT_EQ(loaded.exitTime, 1530);
  EXPECT_EQ(loaded.fixedExitTime, 1);
  EXPECT_EQ(loaded.priceSeries.count, 0);
  EXPECT_EQ(loaded.side, kSideLong);  // the genome's, not the file's
}

TEST_F(GPOrderTest, OlderLayoutsMapTheirTypeCodes) {
  struct Case {
    std::int32_t version;
    std::int32_t code;
    GPOrderType expected;
  };
  // The same code means different types by version: 8 loads as 11 under 11100, as 10 under 12220
  // and as 8 from 12221. The versions 12220 and 12221 sit on either side of that change.
  for (const Case& c : {Case{12220, 8, 10}, Case{11100, 8, 11}, Case{12221, 8, 8}, Case{10101, 9, 12},
                        Case{12000, 10, 12}, Case{41000, 3, 3}}) {
    GPOrder order;
    Load(order, CompactRecord(c.code, c.version > 12310), c.version);
    EXPECT_EQ(order.type, c.expected) << c.version << " code " << c.code;
    // For types 3 and 8 the compact layouts do not keep the stored level: node 1 becomes kNodeZero
    // although the record holds 22.
    EXPECT_EQ(order.node1.nodeType, c.expected == 3 || c.expected == 8 ? kNodeZero : 22);
    EXPECT_EQ(order.node2.nodeType, 22);
    EXPECT_EQ(order.amount, 1.5);
    EXPECT_EQ(order.exitTime, 930);
    EXPECT_EQ(order.fixedExitTime, c.version > 12310 ? 1 : 0);
    EXPECT_EQ(order.node3.nodeType, 0);
  }
  // The current layout keeps a price level of a price exit.
  GPOrder exit = SampleOrder();
  exit.type = kProtectiveStopPrice;
  GPOrder loaded;
  // Store writes under 50100, yet the bytes are read as 41001, the version right after the last
  // compact one, so both must share a layout.
  Load(loaded, Store(exit), 41001);
  EXPECT_EQ(loaded.node1.nodeType, 7);
}

TEST_F(GPOrderTest, OldestLayoutBuildsTheOrderFromItsCode) {
  struct Case {
    std::int32_t code;
    std::int32_t side;
    GPOrderType type;
    OrderNode node1, node2;
  };
  const OrderNode none;
  // The 7 is the second integer of the record built below; the first, 5, becomes the length of the
  // level node where there is one.
  const OrderNode atr{13, 28, 7, 0, 0.0, 0};
  // This layout stores no nodes, so they follow from code and side. Code 1 with lengths 5 and 7
  // gives the highest high of 5 bars (16 over 20) for side 0 and the lowest low (15 over 21) for
  // side 1.
  const Case cases[] = {
      {0, 0, 0, none, none},
      {1, 0, 1, {16, 20, 5, 0, 0.0, 0}, none},
      {1, 1, 1, {15, 21, 5, 0, 0.0, 0}, none},
      {2, 0, 1, {22, 28, 0, 0, 0.0, 0}, atr},
      {3, 1, 1, {21, 28, 0, 0, 0.0, 0}, atr},
      {4, 0, 1, {16, 20, 5, 0, 0.0, 0}, atr},
      {5, 0, 3, {kNodeZero, 28, 0, 0, 0.0, 0}, atr},
      {6, 0, 4, none, atr},
      {7, 0, 5, {28, 28, 5, 0, 0.0, 0}, none},
      {8, 1, 8, {kNodeZero, 28, 0, 0, 0.0, 0}, atr},
      {9, 0, 9, none, none},
      {10, 0, 11, none, none},
      {11, 0, 12, none, none},
  };
  for (const Case& c : cases) {
    GPOrder order(c.side);
    Load(order, Record().I(c.code).I(5).I(7).D(2.0).D(0.0).I(1100).Bytes(), 10100);
    EXPECT_EQ(order.type, c.type) << c.code;
    EXPECT_EQ(order.node1, c.node1) << c.code;
    EXPECT_EQ(order.node2, c.node2) << c.code;
    EXPECT_EQ(order.amount, 2.0);
    EXPECT_EQ(order.exitTime, 1100);
  }
}

TEST_F(GPOrderTest, DamagedRecordsFailAndChangeNothing) {
  GPOrder order = SampleOrder();
  std::vector<std::uint8_t> bytes = Store(order);
  // Cuts the 116 bytes to 100, so the archive runs out after a good part of the order has been
  // read. Serialize may therefore assign nothing until the whole record is in.
  bytes.resize(100);
  GPOrder target = SampleOrder();
  // Differs from the stored 1.75, so a partial assignment would show.
  target.amount = 9.0;
  EXPECT_THROW(Load(target, bytes, 50100), platform::ArchiveException);
  EXPECT_EQ(target.amount, 9.0);
  EXPECT_EQ(target.node1, order.node1);

  EXPECT_THROW(Load(target, CompactRecord(11, false), 12000), platform::ArchiveException);  // no such code
  GPOrder bad = SampleOrder();
  // Storing does not check the type; the refusal comes on loading.
  bad.type = 23;
  EXPECT_THROW(Load(target, Store(bad), 50100), platform::ArchiveException);
  EXPECT_EQ(target.type, kEnterOnStopPrice);
}

TEST_F(GPOrderTest, ParameterCountAndLookback) {
  RebuildTable(MakeSettings());
  struct Case {
    GPOrderType type;
    OrderNode n1, n2, n3;
    std::int32_t parameters;
    std::int32_t barsBack;
  };
  const OrderNode none;
  // Parameters are the nodes' own plus the order's, and the look-back is what the nodes need:
  // SMA(10) reaches 9 bars back, while ATR(14) needs 14 because a true range uses the previous
  // close. An order without nodes has a look-back of 0 but can still have parameters, as type 15
  // has two.
  const Case cases[] = {
      {0, none, none, none, 0, 0},
      {1, {7, 22, 10}, {27}, none, 2, 9},                 // SMA length, amount
      {1, {22}, {29}, none, 0 + 1, 0},                   // no inputs of its own
      {2, {30, 28, 4}, {29}, {16, 20, 12}, 1 + 1 + 1, 11},
      {4, none, {13, 28, 14}, none, 1 + 1, 14},
      {5, {28, 28, 12}, none, none, 1, 0},
      {15, none, none, none, 2, 0},
      {8, {77, 28, 2}, {14}, none, 1 + 0 + 1, 1},
      {3, {kNodeZero}, {63, 21, 30}, none, 1 + 1, 2},
  };
  for (const Case& c : cases) {
    GPOrder order;
    order.type = c.type;
    order.node1 = c.n1;
    order.node2 = c.n2;
    order.node3 = c.n3;
    EXPECT_EQ(order.CountParameters(), c.parameters) << c.type << "/" << c.n1.nodeType;
    EXPECT_EQ(order.MaxBarsBack(), c.barsBack) << c.type << "/" << c.n1.nodeType;
  }
}

TEST_F(GPOrderTest, RandomEntryTypes) {
  GPSettings settings = MakeSettings();
  RebuildTable(settings);
  // Two types are marked as required, yet all 200 draws must give the same one, so no chance is
  // involved in choosing between them.
  settings.MustUseOrd[19] = 1;
  settings.MustUseOrd[2] = 1;
  platform::SeedRand(4);
  for (int i = 0; i < 200; ++i) {
    GPOrder order;
    order.CreateRandomEntry(settings, 0);
    ASSERT_EQ(order.type, kEnterAtLimitPrice);
  }
  // With nothing required and nothing allowed, creation still has to give a usable entry and falls
  // back to the market order.
  settings.MustUseOrd.SetAll(0);
  settings.BuildSetOrd.SetAll(0);
  GPOrder order;
  order.CreateRandomEntry(settings, 0);
  EXPECT_EQ(order.type, kEnterAtMarket);

  // This allows the exit types as well, so the set below also proves that an entry is never drawn
  // from them.
  settings.BuildSetOrd.SetAll(1);
  std::set<GPOrderType> seen;
  for (int i = 0; i < 400; ++i) {
    order.CreateRandomEntry(settings, 0);
    seen.insert(order.type);
  }
  EXPECT_EQ(seen, (std::set<GPOrderType>{0, 1, 2, 18, 19, 20, 21}));
}

TEST_F(GPOrderTest, MoneyAmountsGoToWholeTicks) {
  GPSettings settings = MakeSettings();
  settings.TickSize = 0.25;
  settings.PointValue = 50.0;
  settings.BuildSetOrd.SetAll(0);
  settings.BuildSetOrd[kEnterOnStopMoney] = 1;
  struct Case {
    double drawn;
    double tickSize;
    double expected;
  };
  // One tick is worth 0.25 x 50 = 12.5. The amount 1240 is 99.2 ticks and becomes 99 x 12.5 =
  // 1237.5, while 1237.5 is already whole and stays. A tick size of 0 gives no step to round to,
  // so the amount is kept as drawn.
  for (const Case& c : {Case{1240.0, 0.25, 1237.5}, Case{1237.5, 0.25, 1237.5}, Case{1240.3, 0.0, 1240.3}}) {
    settings.TickSize = c.tickSize;
    // Equal bounds leave the random draw a single possible value.
    settings.EntrySizeMin = settings.EntrySizeMax = c.drawn;
    GPOrder order;
    order.CreateRandomEntry(settings, 0);
    EXPECT_EQ(order.amount, c.expected) << c.drawn;
  }
  settings.TickSize = 0.25;
  settings.StopSizeMin = settings.StopSizeMax = 5.0;  // below one tick value of 12.5
  GPOrder stop;
  stop.CreateRandomExit(kProtectiveStopMoney, settings, 0);
  EXPECT_EQ(stop.amount, 12.5);
  // 5.0 is 0.4 of a tick value and rounds to 0; only the stop above is raised to one full tick.
  settings.TargetSizeMin = settings.TargetSizeMax = 5.0;  // a target has no minimum
  stop.CreateRandomExit(kExitAtTargetMoney, settings, 0);
  EXPECT_EQ(stop.amount, 0.0);
}

TEST_F(GPOrderTest, RandomExitTypesAreHeldToTheExits) {
  const GPSettings settings = MakeSettings();
  RebuildTable(settings);
  struct Case {
    GPOrderType requested, made;
  };
  // Requests outside the exits move to the nearest one: 0 to 2 become 3, and 18 and 20 become 17.
  // Type 22 lies above the entry codes and is an exit itself, so it stays.
  for (const Case& c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{20, 17}, Case{18, 17}, Case{22, 22}, Case{9, 9}}) {
    GPOrder order;
    order.CreateRandomExit(c.requested, settings, 0);
    EXPECT_EQ(order.type, c.made) << c.requested;
  }
}

TEST_F(GPOrderTest, ExitAfterTimeIsASessionBarTime) {
  GPSettings settings = MakeSettings(0, 0);
  settings.BarSize = 5.0;
  settings.SessionStart.SetTime(9, 30, 0);
  settings.SessionEnd.SetTime(16, 0, 0);
  // Has to follow the two session times it is computed from, and come before the first draw.
  settings.ComputeSessionLength();
  platform::SeedRand(8);
  std::set<std::int32_t> seen;
  for (int i = 0; i < 3000; ++i) {
    GPOrder order;
    order.CreateRandomExit(kExitAfterTime, settings, 0);
    ASSERT_GE(order.exitTime, 930);
    ASSERT_LE(order.exitTime, 1600);
    // Times are written as hours x 100 + minutes, so a time on a five-minute step is divisible by
    // 5 in this form too.
    ASSERT_EQ(order.exitTime % 5, 0);
    ASSERT_EQ(order.fixedExitTime, 0);
    seen.insert(order.exitTime);
  }
  // From 9:30 to 16:00 there are 390 minutes, 78 bars of 5, which makes 79 bar times with both
  // ends. With 3000 draws each time comes up about 38 times if they are drawn evenly, so none
  // should be missing.
  EXPECT_EQ(seen.size(), 79u);  // every bar of the session, both ends included

  settings.ExitAtTime = 1;
  settings.ExitTime.SetTime(15, 45, 0);
  GPOrder fixed;
  fixed.CreateRandomExit(kExitAfterTime, settings, 0);
  EXPECT_EQ(fixed.fixedExitTime, 1);
  EXPECT_EQ(fixed.exitTime, 1545);

  GPSettings daily = MakeSettings(0, 1);
  GPOrder onDaily;
  onDaily.CreateRandomExit(kExitAfterTime, daily, 0);
  // Daily bars have no time of day to exit at, so the field stays 0.
  EXPECT_EQ(onDaily.exitTime, 0);
}

// Node types that are a bare price. The test below uses this to rule out an offset that is the
// difference of two such prices.
bool IsRawPrice(GPNodeType t) { return (t >= 19 && t <= 22) || (t >= 31 && t <= 34) || t == 76; }

TEST_F(GPOrderTest, RandomPriceOrdersFollowTheSideRules) {
  GPSettings settings = MakeSettings(0, 0);
  settings.BarSize = 5.0;
  RebuildTable(settings);
  settings.BuildSetOrd.SetAll(0);
  settings.BuildSetOrd[kEnterOnStopPrice] = 1;
  platform::SeedRand(21);
  int highWithoutOffset = 0, differences = 0, fromEntry = 0;
  for (int i = 0; i < 6000; ++i) {
    // Alternates the side, so each rule is checked on 3000 long and 3000 short orders.
    GPOrder order(i % 2);
    order.CreateRandomEntry(settings, 0);
    ASSERT_EQ(order.type, kEnterOnStopPrice);
    const OrderNode& level = order.node1;
    ASSERT_NE(level.nodeType, 29);  // "Price" always becomes one of its prices
    ASSERT_NE(level.nodeType, 30);
    ASSERT_NE(level.nodeType, 35);
    // A stop entry above the market (long) never stands on a support, and below it never on a resistance.
    ASSERT_NE(level.nodeType, order.side == kSideLong ? 77 : 78);
    // Without an offset the level itself has to lie beyond the market: for a long stop the high
    // (20), type 32, type 78, or an indicator computed over the high; for a short stop their
    // counterparts on the low side.
    if (order.node2.nodeType == kNodeNone) {
      const GPNodeType beyond = order.side == kSideLong ? 20 : 21;
      const GPNodeType dayBeyond = order.side == kSideLong ? 32 : 33;
      const GPNodeType pivot = order.side == kSideLong ? 78 : 77;
      ASSERT_TRUE(level.nodeType == beyond || level.nodeType == dayBeyond || level.nodeType == pivot ||
                  level.inputType == beyond)
          << level.nodeType << "/" << level.inputType;
      if (order.side == kSideLong && level.nodeType == 20) ++highWithoutOffset;
    }
    if (order.node3.nodeType != kNodeNone) {
      ++differences;
      ASSERT_FALSE(IsRawPrice(order.node2.nodeType) && IsRawPrice(order.node3.nodeType));
      if (order.node2.nodeType != 54 && order.node2.nodeType != 56) {
        // Subtracting a node from itself would leave no distance. Types 54 and 56 are exempt from
        // this check.
        ASSERT_FALSE(order.node2 == order.node3);
      }
    }
  }
  // The checks above sit behind conditions, so these counts prove that the conditions were met at
  // least once.
  EXPECT_GT(highWithoutOffset, 0);
  EXPECT_GT(differences, 0);

  for (int i = 0; i < 1000; ++i) {
    GPOrder exit(kSideLong);
    exit.CreateRandomExit(kExitAtTargetPrice, settings, 0);
    if (exit.node1.nodeType == kNodeZero) {
      ++fromEntry;
      ASSERT_NE(exit.node2.nodeType, kNodeNone);  // a distance from the entry is required
    }
  }
  // About half of the 1000 targets are measured from the entry. For an even chance the standard
  // deviation is about 16, so the bounds lie some six deviations from 500.
  EXPECT_GT(fromEntry, 400);
  EXPECT_LT(fromEntry, 600);
}

TEST_F(GPOrderTest, WithoutCandidatesTheLevelIsARawPrice) {
  GPSettings settings = MakeSettings();
  RebuildTable(settings);
  // With no indicator allowed there are no candidates for the level, so creation has to fall back
  // on types 19 to 22.
  settings.BuildSetInd.SetAll(0);
  settings.BuildSetOrd.SetAll(0);
  settings.BuildSetOrd[kEnterAtLimitPrice] = 1;
  platform::SeedRand(13);
  for (int i = 0; i < 300; ++i) {
    GPOrder order;
    order.CreateRandomEntry(settings, 0);
    ASSERT_GE(order.node1.nodeType, 19);
    ASSERT_LE(order.node1.nodeType, 22);
    ASSERT_TRUE(order.node2.nodeType == 29 || order.node2.nodeType == kNodeNone ||
                order.node2.nodeType == kNodeConstant || IsRawPrice(order.node2.nodeType))
        << order.node2.nodeType;
  }
}

TEST_F(GPOrderTest, KeepRedrawsOnlyParameters) {
  GPSettings settings = MakeSettings();
  // A wide range for the bar offset of node 1, so that 50 redraws can give clearly more than ten
  // different values.
  settings.PatternLookbackMin = 1;
  settings.PatternLookbackMax = 50;
  RebuildTable(settings);
  GPOrder order;
  order.type = kEnterOnStopPrice;
  order.node1 = {26, 28, 3, 0, 0.0, 0};  // Close[3]
  order.node2 = {13, 28, 10, 0, 0.0, 0};
  order.amount = 1.0;
  platform::SeedRand(6);
  std::set<std::int32_t> lengths;
  for (int i = 0; i < 50; ++i) {
    // The last argument, 1, keeps the order's type and node types and draws only their parameters
    // again; with 0 the order is made from scratch.
    order.CreateRandomEntry(settings, 1);
    ASSERT_EQ(order.type, kEnterOnStopPrice);
    ASSERT_EQ(order.node1.nodeType, 26);
    ASSERT_EQ(order.node2.nodeType, 13);
    lengths.insert(order.node1.param1);
  }
  EXPECT_GT(lengths.size(), 10u);

  GPOrder exit;
  exit.CreateRandomExit(kProtectiveStopPrice, settings, 0);
  const GPNodeType level = exit.node1.nodeType;
  const GPNodeType offset = exit.node2.nodeType;
  for (int i = 0; i < 50; ++i) {
    exit.CreateRandomExit(kProtectiveStopPrice, settings, 1);
    ASSERT_EQ(exit.node1.nodeType, level);
    ASSERT_EQ(exit.node2.nodeType, offset);
  }
}

}  // namespace
