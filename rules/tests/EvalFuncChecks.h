#pragma once
// Checks that a node evaluation function hands its kernel the arguments the
// node's children fill.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/GPArray.h"
#include "data/GPMarkets.h"
#include "results/BuildRetErr.h"
#include "results/TimerVars.h"
#include "rules/IndicatorFrame.h"
#include "rules/NodeEvalFunc.h"

namespace indicator_test {

// The arguments of one call of an evaluation function.
struct NodeCall {
  const GPArrayF<double>& firstInput;
  const GPArrayF<double>& secondInput;
  std::int32_t firstParam;
  std::int32_t secondParam;
  std::int32_t shift;
  double real;
  const MarketData& market;
  std::int32_t firstBar;
  std::int32_t lastBar;
  std::int32_t history;
};

using DirectKernel = std::function<std::int32_t(const indicators::EvalFrame&, std::span<double>)>;

// The function succeeds, reports the kernel's indicator index and writes what the
// kernel called directly writes, element for element up to the last bar.
inline void ExpectSameAsKernel(NodeEvalFunc* function, const DirectKernel& direct, const NodeCall& c) {
  TimerVars timer;
  std::atomic<std::int32_t> stop{0};
  BuildRetErr viaNode, viaKernel;
  GPArrayF<double> out;
  out.SetSize(c.market.barCount);
  std::vector<double> expected(c.market.barCount, 0.0);
  ASSERT_EQ(function(c.firstInput, c.secondInput, c.firstParam, c.secondParam, c.shift, c.real, c.market, c.firstBar,
                     c.lastBar, c.history, out, &timer.continueFlag, &stop, viaNode),
            1);
  ASSERT_EQ(direct(indicators::EvalFrame(c.firstBar, c.lastBar, c.history, &timer.continueFlag, &stop, viaKernel),
                   expected),
            1);
  EXPECT_EQ(viaNode.indicatorIndex, viaKernel.indicatorIndex);
  for (std::int32_t i = 0; i <= c.lastBar; ++i) ASSERT_EQ(out[i], expected[i]) << "element " << i;
}

}  // namespace indicator_test
