#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "eval/SeriesRows.h"
#include "rules/WideLanes.h"

namespace {

// Rows of several lengths (none, shorter than a step, whole steps and a rest),
// with fractions, negatives, zeros of both signs and values no whole number
// holds: the wide lanes and the way without them give the cast's values, and
// the element after the row is left alone.
TEST(SeriesRows, WideAndPlainRowsAgree) {
  const double pattern[] = {0.0,  -0.0, 1.0, 1.99, -1.5, 2.5e9, -2.5e9, std::nan(""),
                            HUGE_VAL, -HUGE_VAL, 7.0, -0.25, 2147483647.0, -2147483648.0};
  for (const std::int32_t n : {0, 1, 3, 8, 9, 16, 17, 37}) {
    SCOPED_TRACE(n);
    std::vector<double> values(n);
    for (std::int32_t k = 0; k < n; ++k) values[k] = pattern[k % std::size(pattern)];
    std::vector<std::int32_t> rows[2];
    for (const bool wide : {false, true}) {
      indicators::UseWideLanes(wide);
      rows[wide].assign(n + 1, 99);
      TruncateRow(values.data(), n, rows[wide].data());
    }
    indicators::UseWideLanes(true);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0][n], 99);
    for (std::int32_t k = 0; k < n; ++k) {
      if (std::isfinite(values[k]) && std::fabs(values[k]) < 2147483648.0)
        EXPECT_EQ(rows[0][k], static_cast<std::int32_t>(values[k])) << k;
      else
        EXPECT_EQ(rows[0][k], std::numeric_limits<std::int32_t>::min()) << k;
    }
  }
}

}  // namespace
