#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "results/SampleStdDev.h"

namespace {

GPArrayF<double> ListOf(const std::vector<double>& values) {
  GPArrayF<double> list;
  for (double v : values) list.Add(v);
  return list;
}

double SumOf(const GPArrayF<double>& list) {
  double sum = 0.0;
  for (double v : list) sum += v;
  return sum;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The sample spread as written in full: each squared deviation added in the
// list's order, one value at a time.
double PlainSpread(const GPArrayF<double>& list, double sum) {
  if (list.count < 2) return 0.0;
  const double mean = sum / list.count;
  double squares = 0.0;
  for (double v : list) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / (list.count - 1));
}

// The spreads of lists taken together are bit for bit those of each list on
// its own, whether the lengths agree or not, and so are those of the first
// two held side by side in one list; each list's own is that of the plain
// sum over its values one at a time.
TEST(SampleStdDev, ListsTakenTogetherGiveEachListsOwnSpread) {
  std::mt19937 rng(5);
  std::normal_distribution<double> wide(0.0, 1e4);
  auto randomList = [&](int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(wide(rng) / (1.0 + i % 7));
    return v;
  };
  struct Case {
    const char* name;
    std::vector<double> a, b, c;
  };
  const Case cases[] = {
      {"empty", {}, {}, {}},
      {"one value each", {3.0}, {-2.0}, {7.5}},
      {"two values each", {1.0, 4.0}, {-1.0, 0.5}, {2.0, 2.0}},
      {"long lists of one length", randomList(500), randomList(500), randomList(500)},
      {"lists of one odd length", randomList(333), randomList(333), randomList(333)},
      {"the third list shorter", randomList(300), randomList(300), randomList(120)},
      {"the second list shorter", randomList(40), randomList(39), randomList(40)},
      {"the third list empty", randomList(25), randomList(25), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GPArrayF<double> a = ListOf(c.a), b = ListOf(c.b), third = ListOf(c.c);
    const double sa = SumOf(a), sb = SumOf(b), sc = SumOf(third);
    if (a.count == b.count) {
      std::vector<double> pairs;
      for (std::int32_t i = 0; i < a.count; ++i) pairs.insert(pairs.end(), {a[i], b[i]});
      double paired[3];
      SampleStdDevsOfPairs(pairs.data(), a.count, sa, sb, third, sc, paired[0], paired[1], paired[2]);
      EXPECT_TRUE(SameBits(paired[0], SampleStdDev(a, sa)));
      EXPECT_TRUE(SameBits(paired[1], SampleStdDev(b, sb)));
      EXPECT_TRUE(SameBits(paired[2], SampleStdDev(third, sc)));
    }
    EXPECT_TRUE(SameBits(SampleStdDev(a, sa), PlainSpread(a, sa)));
    EXPECT_TRUE(SameBits(SampleStdDev(b, sb), PlainSpread(b, sb)));
    EXPECT_TRUE(SameBits(SampleStdDev(third, sc), PlainSpread(third, sc)));
  }
  EXPECT_DOUBLE_EQ(SampleStdDev(ListOf({1.0, 4.0})), std::sqrt(4.5));
}

}  // namespace
