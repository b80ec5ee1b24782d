/*
 * Stores and reloads strategy records through Serialize and project member records through
 * Archive, in the current layout 50100 and in older ones. Current records come from FillStrategy
 * or Member, pass through a memory archive, and are checked mainly by storing the loaded genome
 * again and comparing bytes. Records of versions 47100 and 13010 are written value by value, so
 * the order and type of each value there is the file format itself. The archive's schema has to be
 * set before a record is read or written, since it selects the layout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/CustInd.h"
#include "genome/GPGenome.h"
#include "genome/QWGenome.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Archive.h"
#include "platform/UserPrompts.h"
#include "results/MetricIds.h"
#include "testsupport/ArchiveFuzz.h"

namespace {

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;

// Close > constant.
RuleTree Tree(double constant) {
  using namespace genome_test;
  return MakeTree({{kGreaterThan}, {kClose}, {kConstant, constant, 1}});
}

// A genome with every order type spread over its two sides.
template <class Genome>
void FillStrategy(Genome& g, bool withNetwork) {
  // Different constants tell the trees apart, so a reader that swaps two of them changes the bytes
  // when the genome is stored again.
  g.LongEntryTree = Tree(1.5);
  g.ShortEntryTree = Tree(-1.5);
  g.LongExitTree = Tree(2.5);
  g.MaxDepth = 4;
  g.SharedATR = 1;
  // Emptied so that list positions depend on the loop below alone.
  g.LongOrders.RemoveAll();
  g.ShortOrders.RemoveAll();
  // Even types go to the long list and odd ones to the short list: type 3 becomes ShortOrders[1]
  // with param1 4 and amount 0.75. Multiples of 0.25 are exact in binary, so they survive storage
  // without rounding.
  for (GPOrderType type = 0; type < kOrderTypeCount; ++type) {
    GPOrder order;
    order.type = type;
    order.node1.nodeType = 22;
    order.node1.param1 = type + 1;
    order.amount = 0.25 * type;
    (type % 2 == 0 ? g.LongOrders : g.ShortOrders).Add(order);
  }
  g.NNInputTrees.Add(Tree(3.0));
  for (double w : {0.5, -0.25}) g.NNWeights.Add(w);
  g.HiddenNodes = 3;
  g.InputLookback = 40;
  g.CodeText = L"inputs: Len(14);";
  g.BarsBack = 50;
  g.CreatedTime = DateTime(2024, 2, 3, 10, 20, 30);
  g.MemberNumber = 12;
  g.InputCount = 5;
  g.CodeTextType = 2;
  g.OptimalBarSize = 15;
  g.PriceBandSize = 0.75;
  g.EditorVersion = 50000;
  g.EditedInEditor = 1;
  CustInd custom;
  custom.CodeStatement = L"MyInd(Close, 10)";
  g.BuildSettings.CustInds.Add(custom);
  g.CodeSettings.SizingMethod = 2;
  // Filled on request, so that records with an empty and with a filled deep network can both be
  // tested.
  if (withNetwork) {
    g.NeuralNet.inputTrees.Add(Tree(4.0));
    g.NeuralNet.nodesPerLayer = 8;
  }
}

// The genome is taken by non-const reference because Serialize both reads and writes, depending on
// the archive's direction.
std::vector<std::uint8_t> StoreStrategy(QWGenome& g, int version = 50100) {
  Archive out = Archive::StoreToMemory(L"s.gpcode");
  out.SetSchema(version);
  g.Serialize(out);
  return out.TakeBytes();
}

// The version comes from the caller and not from the bytes, which lets a test read one record
// under another version.
Archive LoadArchive(std::vector<std::uint8_t> bytes, int version) {
  Archive in = Archive::LoadFromMemory(std::move(bytes), L"s.gpcode");
  in.SetSchema(version);
  return in;
}

TEST(StrategyRecord, CurrentRecordRoundTripsByteForByte) {
  for (bool withNetwork : {false, true}) {
    QWGenome g;
    FillStrategy(g, withNetwork);
    const std::vector<std::uint8_t> bytes = StoreStrategy(g);
    QWGenome back;
    Archive in = LoadArchive(bytes, 50100);
    back.Serialize(in);
    // Zero bytes left means that the reader consumed exactly what the writer produced; a field
    // read on one side only would shift the rest.
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_TRUE(back.LoadError.empty());
    // FillStrategy names no side for its orders, yet those in the short list must come back as
    // short.
    EXPECT_EQ(back.ShortOrders[1].side, kSideShort);
    EXPECT_EQ(back.LongOrders[0].side, kSideLong);
    // A loaded order list must have room for at least 16 orders, whatever number the record held.
    EXPECT_GE(back.LongOrders.capacity, 16);
    EXPECT_EQ(back.CreatedTime.GetStatus(), DateTime::Valid);
    // Comparing bytes covers each stored field without naming it. A field that is neither written
    // nor read would still pass, hence the direct checks above.
    EXPECT_EQ(StoreStrategy(back), bytes) << withNetwork;
  }
}

// Head of a record with empty trees and order lists, no indicator inputs.
void EmptyHead(Archive& a) {
  for (int i = 0; i < 8; ++i) a << std::int32_t{0};
}
void EmptyBody(Archive& a) { a << std::int32_t{0} << std::int32_t{0}; }

// A strategy record as version 47100 wrote it: sizing block and older tail.
std::vector<std::uint8_t> Record47100() {
  // The C++ type of each value decides the bytes written, so the int32 casts and the double
  // literals are part of the layout and must not be tidied away.
  Archive out = Archive::StoreToMemory();
  EmptyHead(out);
  out << std::int32_t{0} << 100.7 << 0.0 << std::int32_t{1} << std::int32_t{1} << std::int32_t{250}
      << std::int32_t{1} << std::int32_t{1};
  EmptyBody(out);
  // 45000.25 is the creation time as a plain double, and the closing 40500 is the strategy's own
  // version, apart from the archive's 47100.
  out << std::int32_t{4} << std::int32_t{1} << std::int32_t{30} << std::wstring(L"code") << std::int32_t{20} << 45000.25
      << std::int32_t{3} << std::int32_t{2} << std::int32_t{40500};
  out << std::int32_t{2} << std::int32_t{1} << std::int32_t{0} << std::int32_t{1} << std::int32_t{0}  // intraday 0
      << std::int32_t{0} << DateTime::MakeNull() << DateTime::MakeNull() << std::int32_t{0} << std::int32_t{0}
      << std::int32_t{0} << DateTime::MakeNull() << std::int32_t{7};
  out << std::int32_t{1} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0} << 0.5 << std::int32_t{0}
      << std::int32_t{0};
  return out.TakeBytes();
}

TEST(StrategyRecord, Version47100ReadsTheSizingBlockAndTheOlderTail) {
  Archive in = LoadArchive(Record47100(), 47100);
  QWGenome g;
  g.Serialize(in);
  EXPECT_EQ(in.BytesLeft(), 0u);
  // The record holds one sizing block, and its values must reach both the build settings and the
  // code settings.
  for (const GPSettings* s : {&g.BuildSettings, &g.CodeSettings}) {
    // The record stores 100.7; the fixed size comes back without its fraction, and not rounded up
    // to 101.
    EXPECT_EQ(s->FixedSizeParam, 100.0);
    EXPECT_EQ(s->MaxSize, 250);
    EXPECT_EQ(s->BarType, 1);
    EXPECT_EQ(s->MarketSides, 2);
    EXPECT_EQ(s->UseNNIndicator, 1);
  }
  EXPECT_EQ(g.IsDNN, 0);
  // Taken from the record's tail, not from the archive's schema 47100.
  EXPECT_EQ(g.Version, 40500);
  EXPECT_EQ(g.CodeText, L"code");
  EXPECT_EQ(g.CreatedTime.GetStatus(), DateTime::Valid);
}

TEST(StrategyRecord, Version47101HasNeitherTheSizingBlockNorTheOlderTail) {
  QWGenome g;
  FillStrategy(g, true);
  g.IsDNN = 0;
  // Stored in the 50100 layout but read as 47101 below. That works because 47101 already lacks
  // both older blocks; a reader that still expected them would take later values for sizing data
  // and leave the wrong number of bytes.
  const std::vector<std::uint8_t> bytes = StoreStrategy(g);
  QWGenome back;
  Archive in = LoadArchive(bytes, 47101);
  back.Serialize(in);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_TRUE(back.LoadError.empty());
  EXPECT_EQ(back.CodeSettings.SizingMethod, 2);
  EXPECT_EQ(back.NeuralNet.inputTrees.GetSize(), 1);
  EXPECT_EQ(back.EditorVersion, 50000);
}

TEST(StrategyRecord, ACutRecordFailsTheFileAndLeavesTheGenome) {
  QWGenome g;
  FillStrategy(g, false);
  std::vector<std::uint8_t> bytes = StoreStrategy(g);
  // FillStrategy stores one order per type, which makes the record long enough for this cut to
  // fall within them.
  bytes.resize(200);  // inside the order records
  std::wstring sent;
  // The handler captures a local by reference, so it is removed right after the failing load,
  // before that local goes away.
  platform::SetMainWindowTextHandler([&](std::wstring_view text) { sent = text; });
  QWGenome target;
  // Differs from the 12 that FillStrategy stores, so a value taken over from the record would
  // show.
  target.MemberNumber = 99;
  Archive in = LoadArchive(bytes, 50100);
  // A failed load reports in three ways: the exception, LoadError in the genome, and a message to
  // the main window. LoadError is thus the one field checked here that does change.
  EXPECT_THROW(target.Serialize(in), ArchiveException);
  platform::SetMainWindowTextHandler(nullptr);
  EXPECT_EQ(target.LoadError, L"Problem reading strategy file (s.gpcode). Check file for possible errors.");
  EXPECT_EQ(sent, L"Genome data not read. Incompatible file contents.");
  EXPECT_EQ(target.MemberNumber, 99);
}

// The five pointers are places for extra values that an old record can carry, as the version 13010
// test shows; null means the caller does not want them.
std::vector<std::uint8_t> StoreMember(GPGenome& g) {
  Archive out = Archive::StoreToMemory(L"p.gpstrat");
  out.SetSchema(50100);
  g.Archive(out, nullptr, nullptr, nullptr, nullptr, nullptr);
  return out.TakeBytes();
}

// The argument becomes KeepEquityCurve, which decides whether the equity point added here is
// written to the record.
GPGenome Member(std::int32_t detailedEquity) {
  GPGenome g;
  FillStrategy(g, true);
  g.Results.Reset(1);
  g.Results.fitness[ResultTrain] = 0.8;
  TradeData t;
  t.netProfit = 120.0f;
  g.Results.metrics[ResultAllSegs].trades.Add(t);
  g.Results.metrics[ResultAllSegs].tradeCount = 1;
  // The same trade also goes into the training segment, to show that a stored record does not keep
  // it there.
  g.Results.metrics[ResultTrain].trades.Add(t);
  DateValue point;
  point.value = 5.0f;
  g.Results.metrics[ResultAllSegs].equityPoints.Add(point);
  g.KeepEquityCurve = detailedEquity;
  g.TestFirst = 1;
  g.RunStartDate = DateTime(2020, 1, 2, 0, 0, 0);
  TradePosInfo position;
  position.position = 0;
  position.quantity = 2.0;
  g.EndPositions.Add(position);
  TradeOrder order;
  order.price = 101.5;
  g.NextBarOrders.Add(order);
  g.TrainingErrors.Add(0.125f);
  return g;
}

TEST(ProjectRecord, CurrentRecordRoundTripsWithOnlyTheAllSegmentsTrades) {
  for (std::int32_t detailedEquity : {0, 1}) {
    GPGenome g = Member(detailedEquity);
    const std::vector<std::uint8_t> bytes = StoreMember(g);
    GPGenome back;
    Archive in = LoadArchive(bytes, 50100);
    back.Archive(in, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(back.Results.metrics[ResultAllSegs].trades.GetSize(), 1);
    EXPECT_EQ(back.Results.metrics[ResultTrain].trades.GetSize(), 0);
    // One point was added, so the loaded count equals the flag: 0 when the curve is not kept, 1
    // when it is.
    EXPECT_EQ(back.Results.metrics[ResultAllSegs].equityPoints.GetSize(), detailedEquity);
    EXPECT_EQ(back.EndPositions.GetSize(), 1);
    EXPECT_EQ(back.NextBarOrders[0].price, 101.5);
    EXPECT_EQ(back.TrainingErrors[0], 0.125f);
    EXPECT_EQ(back.TestFirst, 1);
    EXPECT_EQ(back.EditedInEditor, 1);
    EXPECT_EQ(back.NeuralNet.inputTrees.GetSize(), 1);
    // Only the dropped segment trades differ; from there on the record is stable.
    const std::vector<std::uint8_t> again = StoreMember(back);
    GPGenome third;
    Archive in2 = LoadArchive(again, 50100);
    third.Archive(in2, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The comparison starts from the second record, because the first was stored from a genome
    // that still had its training trade.
    EXPECT_EQ(StoreMember(third), again);
  }
}

TEST(ProjectRecord, ARecordCutAfterTheCodeTextFailsTheLoad) {
  GPGenome g = Member(1);
  std::vector<std::uint8_t> bytes = StoreMember(g);
  // Cut right after the code text, the last of rows 1 to 21 (UTF-16: its last character, then 0).
  const std::wstring code = L"inputs: Len(14);";
  // Zero stands for "not found"; the assertion below then stops the test, which would otherwise
  // run on an empty record.
  std::size_t cut = 0;
  // Looks for the bytes of ';' followed by 0. The bound i + 1 keeps the second byte inside the
  // record and also holds for an empty one. The first match wins, so no earlier field may contain
  // that pair.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == static_cast<std::uint8_t>(code.back()) && bytes[i + 1] == 0 && i > 8) {
      // Keeps both bytes of the last character. The rows before the cut are therefore complete,
      // and the load must fail because the rest is absent, not because a value is torn.
      cut = i + 2;
      break;
    }
  ASSERT_GT(cut, 0u);
  bytes.resize(cut);
  GPGenome target;
  target.MemberNumber = 77;
  Archive in = LoadArchive(bytes, 50100);
  EXPECT_THROW(target.Archive(in, nullptr, nullptr, nullptr, nullptr, nullptr), ArchiveException);
  // The stored member number is 12, so 77 shows that the rows read before the failure did not
  // reach the genome.
  EXPECT_EQ(target.MemberNumber, 77);
}

// A metric record as files of version 13010 wrote it, with trades of the given profits.
void OldMetric(Archive& a, std::initializer_list<double> profits) {
  // The number of trades is written twice: as a double among the metric values, and further down
  // as an int32 that tells the reader how many trade records follow. For {1.0, 2.0} that is 2.0,
  // then 2, then two trades.
  a << std::int32_t{2} << 0.0 << static_cast<double>(profits.size());  // Net Profit, No. Trades
  a << DateTime::MakeNull() << DateTime::MakeNull() << 100000.0 << std::int32_t{0};
  a << static_cast<std::int32_t>(profits.size());
  for (double p : profits) {
    a << DateTime::MakeNull() << 10.0 << DateTime::MakeNull() << 11.0 << 0.0 << std::int32_t{0} << p << 0.0;
    a << 1.0 << 0.0 << std::int32_t{0} << std::int32_t{6};
  }
}

// A member record as version 13010 wrote it, test first, the last trade open.
std::vector<std::uint8_t> Record13010() {
  // The five metric sets at the end carry no ready-made set over all segments: training has two
  // trades, test has one and the other three are empty, so the reader must join the first two.
  Archive out = Archive::StoreToMemory();
  out << std::int32_t{0} << std::int32_t{0} << std::int32_t{3} << std::int32_t{0};  // trees, depth, retired
  out << std::int32_t{0} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0};
  out << std::int32_t{0} << 5.0 << 0.0 << std::int32_t{1} << std::int32_t{1} << std::int32_t{100}
      << std::int32_t{1} << std::int32_t{1};  // sizing with open-at-end 1, minimum size
  out << std::wstring(L"code") << 0.5;  // code text, training fitness
  out << std::int32_t{20} << 40000.0 << std::int32_t{4} << std::int32_t{2};
  out << DateTime::MakeNull() << DateTime::MakeNull() << DateTime(2019, 1, 2, 0, 0, 0)
      << DateTime(2020, 1, 2, 0, 0, 0) << std::int32_t{1} << std::int32_t{13010};
  out << std::int32_t{2} << std::int32_t{0} << std::int32_t{0} << std::int32_t{1} << std::int32_t{1};
  out << std::int32_t{8} << std::int32_t{9} << std::wstring(L"c") << std::wstring(L"d") << std::wstring(L"e");
  out << std::int32_t{0} << DateTime::MakeNull() << DateTime::MakeNull() << std::int32_t{0} << std::int32_t{0}
      << std::int32_t{0} << DateTime::MakeNull();
  OldMetric(out, {1.0, 2.0});  // training
  OldMetric(out, {3.0});       // test
  for (int set = 0; set < 3; ++set) OldMetric(out, {});
  return out.TakeBytes();
}

// Training holds profits 1 and 2, test holds 3. With the test period first the joined list is 3,
// 1, 2, and its last trade is marked open.
TEST(ProjectRecord, Version13010RebuildsAllSegmentsWithTheTestTradesFirst) {
  Archive in = LoadArchive(Record13010(), 13010);
  GPGenome g;
  std::int32_t a = 0, b = 0;
  std::wstring c, d;
  // Two numbers and two texts are asked for, but the record holds a third text; it must be read as
  // well, or bytes would be left over.
  g.Archive(in, nullptr, &a, &b, &c, &d);
  EXPECT_EQ(in.BytesLeft(), 0u);
  const CMetric& all = g.Results.metrics[ResultAllSegs];
  ASSERT_EQ(all.trades.GetSize(), 3);
  EXPECT_EQ(all.trades[0].netProfit, 3.0f);
  EXPECT_EQ(all.trades[1].netProfit, 1.0f);
  EXPECT_EQ(all.trades[2].isOpen, 1);
  EXPECT_EQ(all.values[MetricNumTrades], 3.0);
  // The segment's trades are dropped once they have been joined, as with current records.
  EXPECT_EQ(g.Results.metrics[ResultTrain].trades.GetSize(), 0);
  EXPECT_EQ(g.BuildSettings.FixedSizeParam, 5.0);
  EXPECT_EQ(g.BuildSettings.BarType, 0);
  EXPECT_EQ(g.Version, 13010);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(d, L"d");
}

// Each reader call starts with a fresh genome, so what one damaged record leaves behind cannot
// affect the next.
TEST(GenomeRecords, DamagedRecordsNeverCrash) {
  QWGenome s;
  FillStrategy(s, true);
  FuzzRecord(StoreStrategy(s), 50100,
             [](Archive& in) {
               QWGenome g;
               g.Serialize(in);
             },
             1500, 101);
  GPGenome m = Member(1);
  FuzzRecord(StoreMember(m), 50100,
             [](Archive& in) {
               GPGenome g;
               g.Archive(in, nullptr, nullptr, nullptr, nullptr, nullptr);
             },
             1500, 202);
  // The older layouts take reader branches that a current record does not enter.
  FuzzRecord(Record47100(), 47100,
             [](Archive& in) {
               QWGenome g;
               g.Serialize(in);
             },
             500, 303);
  FuzzRecord(Record13010(), 13010,
             [](Archive& in) {
               GPGenome g;
               g.Archive(in, nullptr, nullptr, nullptr, nullptr, nullptr);
             },
             500, 404);
}

}  // namespace
