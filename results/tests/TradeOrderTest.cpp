/*
 * Checks a trade order's defaults, its display text, its archive form and its copying in
 * containers. The tests share three helpers: SampleOrder supplies a filled order, Store turns it
 * into bytes, and SameFields compares the result field by field.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GPArray.h"
#include "platform/Archive.h"
#include "results/TradeOrder.h"

namespace {

using platform::Archive;
using platform::ArchiveException;

// Every field except openOnly differs from a new order's, so a field dropped in storing or copying
// shows up as a mismatch.
TradeOrder SampleOrder() {
  TradeOrder order;
  order.action = 1;
  order.priceKind = 1;
  order.orderType = 6;
  order.category = 1;
  order.quantity = 2;
  order.price = 61.25;
  order.unitRisk = 137.5;
  order.signalBar = 400;
  order.fillBar = 401;
  order.signalStep = 3;
  order.marketIndex = 2;
  order.openOnly = 0;
  order.triggeredUnfilled = 1;
  return order;
}

// Prices and quantities are compared exactly, without a tolerance, since storing and copying must
// not change them.
bool SameFields(const TradeOrder& a, const TradeOrder& b) {
  return a.action == b.action && a.priceKind == b.priceKind && a.orderType == b.orderType &&
         a.category == b.category && a.quantity == b.quantity && a.price == b.price && a.unitRisk == b.unitRisk &&
         a.signalBar == b.signalBar && a.fillBar == b.fillBar && a.signalStep == b.signalStep &&
         a.marketIndex == b.marketIndex && a.openOnly == b.openOnly && a.triggeredUnfilled == b.triggeredUnfilled;
}

// Takes a non-const order because the same Serialize call also loads. The schema is set first, as
// Serialize depends on it.
std::vector<std::uint8_t> Store(TradeOrder& order) {
  Archive archive = Archive::StoreToMemory();
  archive.SetSchema(50100);
  order.Serialize(archive);
  return archive.TakeBytes();
}

TEST(TradeOrder, NewOrderDefaults) {
  const TradeOrder order;
  EXPECT_EQ(order.orderType, 12);
  EXPECT_EQ(order.signalStep, -1);
  // Starts from the filled sample and resets each field by hand, so the expected defaults are
  // spelled out here and not taken from the constructor under test.
  TradeOrder zeroed = SampleOrder();
  zeroed.action = zeroed.priceKind = zeroed.category = zeroed.signalBar = zeroed.fillBar = 0;
  zeroed.marketIndex = zeroed.openOnly = zeroed.triggeredUnfilled = 0;
  zeroed.quantity = zeroed.price = zeroed.unitRisk = 0;
  zeroed.orderType = 12;
  zeroed.signalStep = -1;
  EXPECT_TRUE(SameFields(order, zeroed));
}

TEST(TradeOrder, Texts) {
  TradeOrder market;
  market.quantity = 100;
  market.price = 4321.5;  // the reference price of a Market order is not shown
  EXPECT_EQ(market.GetText(L"ES"), L"Entry Order: Buy 100 shares/contracts of ES next bar at Market");
  EXPECT_EQ(SampleOrder().GetText(L"ES"), L"Exit Order: Sell 2 shares/contracts of ES next bar at 61.25 Stop");

  // Whole amounts print without decimals and fractions keep theirs: 100 gives "100", 1.5 gives
  // "1.5".
  TradeOrder stop = SampleOrder();
  stop.quantity = 1.5;
  stop.price = 100;
  EXPECT_EQ(stop.GetText(L"CL"), L"Exit Order: Sell 1.5 shares/contracts of CL next bar at 100 Stop");
  stop.priceKind = 2;
  // Category 0 reads as Entry and 1 as Exit; 2 falls outside both and gives "Unknown Order".
  stop.category = 2;
  stop.action = 0;
  EXPECT_EQ(stop.GetText(L"CL"), L"Unknown Order: Buy 1.5 shares/contracts of CL next bar at 100 Limit");
  stop.priceKind = 3;
  // An empty symbol leaves its two surrounding spaces in place.
  EXPECT_EQ(stop.GetText(L""), L"Unknown Order: Buy 1.5 shares/contracts of  next bar at 100 On Close");
}

TEST(TradeOrder, StoresSixtyFourBytesAndReadsThemBack) {
  TradeOrder order = SampleOrder();
  const std::vector<std::uint8_t> bytes = Store(order);
  ASSERT_EQ(bytes.size(), TradeOrder::kArchiveSize);
  Archive archive = Archive::LoadFromMemory(bytes);
  archive.SetSchema(50100);
  TradeOrder back;
  back.Serialize(archive);
  EXPECT_TRUE(SameFields(back, order));
  EXPECT_EQ(archive.BytesLeft(), 0u);
}

TEST(TradeOrder, FilesUpToVersion15400HoldNoOrders) {
  TradeOrder order = SampleOrder();
  std::vector<std::uint8_t> bytes = Store(order);
  // The boundary lies between 15400 and 15401: the first two versions leave all 64 bytes unread
  // and the order at its defaults, the last reads the whole order.
  for (int version : {-1, 15400, 15401}) {
    Archive archive = Archive::LoadFromMemory(bytes);
    archive.SetSchema(version);
    TradeOrder back;
    back.Serialize(archive);
    const bool reads = version == 15401;
    EXPECT_EQ(archive.BytesLeft(), reads ? 0u : 64u) << version;
    EXPECT_TRUE(SameFields(back, reads ? order : TradeOrder())) << version;
  }
}

TEST(TradeOrder, ShortArchiveRaises) {
  TradeOrder order = SampleOrder();
  std::vector<std::uint8_t> bytes = Store(order);
  // One byte short of the 64 an order takes, so the load runs out before its end.
  bytes.resize(63);
  Archive shortArchive = Archive::LoadFromMemory(bytes);
  shortArchive.SetSchema(50100);
  TradeOrder back;
  EXPECT_THROW(back.Serialize(shortArchive), ArchiveException);
}

TEST(TradeOrder, ContainersCopyEveryField) {
  GPArrayF<TradeOrder> list;
  list.Add(SampleOrder());
  GPArrayF<TradeOrder> copy = list;
  ASSERT_EQ(copy.count, 1);
  EXPECT_TRUE(SameFields(copy[0], SampleOrder()));
  // Growing the list must keep the order in slot 0 and fill the new slots with default orders.
  copy.SetSize(3);
  EXPECT_TRUE(SameFields(copy[0], SampleOrder()));
  EXPECT_TRUE(SameFields(copy[2], TradeOrder()));
}

}  // namespace
