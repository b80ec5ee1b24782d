/*
 * Plans reuse over a long and a short order list, then keeps a series under every node's key and
 * checks by taking it back that only the repeated node's series was held.
 */
#include <gtest/gtest.h>

#include "eval/OrderNodeReuse.h"
#include "eval/tests/EvalFixture.h"
#include "genome/tests/RuleTreeFixture.h"

using namespace eval_test;

namespace {

GPOrder PriceOrder(GPOrderType type, std::int32_t length) {
  GPOrder o = Order(type);
  o.node1.nodeType = genome_test::kHighest;
  o.node1.inputType = genome_test::kHigh;
  o.node1.param1 = length;
  return o;
}

// Only a node met again later in the plan is kept, wherever in the lists the
// two meetings stand.
TEST(OrderNodeReuse, KeepsEveryRepeatedNodeAndNoOtherOne) {
  genome_test::BuildDefaultTable();
  constexpr std::int32_t kBars = 40;
  // Length 6 stands in both lists, while 5, 7 and 8 stand once each, so the one repeat spans the
  // two lists.
  const GPArray<GPOrder> longs = Orders({PriceOrder(kEnterOnStopPrice, 5), PriceOrder(kExitAtTargetPrice, 6),
                                         PriceOrder(kProtectiveStopPrice, 7)});
  const GPArray<GPOrder> shorts = Orders({PriceOrder(kEnterOnStopPrice, 8), PriceOrder(kExitAtTargetPrice, 6)});
  const GPArray<GPOrder>* lists[2] = {&longs, &shorts};
  OrderNodeReuse reuse;
  reuse.Plan(lists, 2, NodeDescTable, kBars);

  GPArrayF<double> series;
  series.SetSize(kBars);
  // The values rise from 0 to 19.5, so a shifted or cut copy would show.
  for (std::int32_t i = 0; i < kBars; ++i) series[i] = 0.5 * i;
  for (std::int32_t length : {5, 6, 7, 8}) {
    OrderNodeReuse::Key key;
    ASSERT_TRUE(OrderNodeReuse::KeyOf(PriceOrder(kExitAtTargetPrice, length).node1, NodeDescTable, kBars, key));
    // The index carries the length, so 46 below can only come from the entry for length 6.
    reuse.Keep(key, series, 40 + length);
    GPArrayF<double> out;
    std::int32_t index = -1;
    const bool repeated = length == 6;
    ASSERT_EQ(reuse.Take(key, out, index), repeated) << "length " << length;
    if (!repeated) continue;
    EXPECT_EQ(index, 46);
    ASSERT_EQ(out.count, kBars);
    for (std::int32_t i = 0; i < kBars; ++i) EXPECT_EQ(out[i], series[i]);
  }
}

}  // namespace
