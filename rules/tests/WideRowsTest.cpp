#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rules/WideLanes.h"
#include "rules/WideRows.h"

namespace {

using namespace indicators;

// Rows of several lengths (none, shorter than a step, whole steps and a rest),
// with zeros of both signs and values that are not numbers: filled and copied
// with the wide lanes and without, every element holds the same bits, and the
// element after the row is left alone.
TEST(WideRows, FillAndCopyKeepEveryBit) {
  const double pattern[] = {0.0, -0.0, 1.5, -2.25, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e-310};
  for (const std::int32_t n : {0, 1, 3, 15, 16, 17, 37}) {
    SCOPED_TRACE(n);
    std::vector<double> values(n);
    for (std::int32_t k = 0; k < n; ++k) values[k] = pattern[k % std::size(pattern)];
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(wide ? "wide" : "plain");
      UseWideLanes(wide);
      std::vector<double> filled(n + 1, 5.0), copied(n + 1, 5.0);
      FillRow(filled.data(), n, -0.0);
      CopyRow(values.data(), n, copied.data());
      UseWideLanes(true);
      for (std::int32_t k = 0; k < n; ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(filled[k]), std::bit_cast<std::uint64_t>(-0.0)) << k;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(copied[k]), std::bit_cast<std::uint64_t>(values[k])) << k;
      }
      EXPECT_EQ(filled[n], 5.0);
      EXPECT_EQ(copied[n], 5.0);
    }
  }
}

}  // namespace
