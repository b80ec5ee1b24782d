#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "eval/EvaluateGenome.h"
#include "eval/MarketBarMerge.h"
#include "eval/SeriesCache.h"
#include "eval/tests/EvalFixture.h"
#include "genome/GenomeCrossover.h"
#include "genome/GenomeMutation.h"
#include "genome/RandomStrategy.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"
#include "results/MetricIds.h"

using namespace eval_test;

namespace {

// ---- The cache alone ----

constexpr std::int32_t kValues = 1000;

struct KeyWords {
  std::uint64_t words[3];
  std::uint64_t hash;
  SeriesCache::Key Key() const { return {words, 3, hash}; }
};

KeyWords MakeKey(std::uint64_t n) { return {{n, n * 7, n * 13}, n * 0x9E3779B97F4A7C15ULL}; }

std::vector<double> Values(double first) {
  std::vector<double> v(kValues);
  for (std::int32_t i = 0; i < kValues; ++i) v[static_cast<std::size_t>(i)] = first + i;
  return v;
}

// Offers the series twice: a key is kept once it comes again.
bool KeepTwice(SeriesCache& cache, const KeyWords& key, const std::vector<double>& values, std::int32_t index = 0) {
  cache.Keep(key.Key(), values.data(), static_cast<std::int32_t>(values.size()), index);
  return cache.Keep(key.Key(), values.data(), static_cast<std::int32_t>(values.size()), index);
}

bool Holds(SeriesCache& cache, const KeyWords& key, double first) {
  const SeriesCache::Found found = cache.Find(key.Key());
  return found.values != nullptr && found.count == kValues && found.values[0] == first &&
         found.values[kValues - 1] == first + kValues - 1;
}

TEST(SeriesCache, KeepsAKeyOfferedTwiceAndFindsItWordForWord) {
  SeriesCache cache;
  const KeyWords key = MakeKey(5);
  const std::vector<double> values = Values(2.0);
  EXPECT_FALSE(cache.Keep(key.Key(), values.data(), kValues, 16));  // a series met once is not kept
  EXPECT_EQ(cache.Find(key.Key()).values, nullptr);
  ASSERT_TRUE(cache.Keep(key.Key(), values.data(), kValues, 16));
  const SeriesCache::Found found = cache.Find(key.Key());
  ASSERT_TRUE(Holds(cache, key, 2.0));
  EXPECT_EQ(found.indicatorIndex, 16);

  // Keys that share the hash or all words but one are other keys.
  KeyWords sameHash = MakeKey(6);
  sameHash.hash = key.hash;
  KeyWords oneWord = key;
  oneWord.words[2] += 1;
  for (const KeyWords& other : {sameHash, oneWord}) EXPECT_EQ(cache.Find(other.Key()).values, nullptr);
  EXPECT_EQ(cache.hits, 2);
  EXPECT_EQ(cache.misses, 3);
}

TEST(SeriesCache, DropsTheLeastRecentlyUsedWithinItsBound) {
  SeriesCache cache;
  // Room for five series and their keys.
  cache.SetBound(5 * kValues * static_cast<std::int64_t>(sizeof(double)) + 1024);
  for (std::uint64_t k = 0; k < 5; ++k) ASSERT_TRUE(KeepTwice(cache, MakeKey(k), Values(k * 10000.0)));
  ASSERT_TRUE(Holds(cache, MakeKey(0), 0.0));  // now the most recently used
  ASSERT_TRUE(KeepTwice(cache, MakeKey(5), Values(50000.0)));
  EXPECT_EQ(cache.SeriesKept(), 5);
  EXPECT_LE(cache.BytesHeld(), cache.Bound());
  EXPECT_FALSE(Holds(cache, MakeKey(1), 10000.0));
  for (std::uint64_t k : {0, 2, 3, 4, 5}) EXPECT_TRUE(Holds(cache, MakeKey(k), k * 10000.0)) << k;

  // A series larger than the bound is not kept; a bound of 0 keeps nothing.
  const std::vector<double> large(6 * kValues, 1.0);
  EXPECT_FALSE(KeepTwice(cache, MakeKey(9), large));
  cache.SetBound(0);
  EXPECT_FALSE(KeepTwice(cache, MakeKey(3), Values(1.0)));
  EXPECT_EQ(cache.BytesHeld(), 0);
}

TEST(SeriesCache, ForgettingKeepsTheStorageAndLongerSeriesTakeNewBlocks) {
  SeriesCache cache;
  for (std::uint64_t k = 0; k < 3; ++k) ASSERT_TRUE(KeepTwice(cache, MakeKey(k), Values(k)));
  const std::int64_t held = cache.BytesHeld();
  cache.Forget();
  EXPECT_EQ(cache.SeriesKept(), 0);
  EXPECT_EQ(cache.BytesHeld(), held);
  EXPECT_FALSE(Holds(cache, MakeKey(1), 1.0));
  EXPECT_FALSE(cache.Keep(MakeKey(1).Key(), Values(1.0).data(), kValues, 0));  // offered anew

  // A longer series than the blocks hold makes the blocks anew at its length.
  ASSERT_TRUE(KeepTwice(cache, MakeKey(1), Values(1.0)));
  std::vector<double> longer = Values(7.0);
  longer.resize(3 * kValues, 5.0);
  ASSERT_TRUE(KeepTwice(cache, MakeKey(8), longer));
  const SeriesCache::Found found = cache.Find(MakeKey(8).Key());
  ASSERT_NE(found.values, nullptr);
  EXPECT_EQ(found.count, 3 * kValues);
  EXPECT_EQ(found.values[3 * kValues - 1], 5.0);
  ASSERT_TRUE(KeepTwice(cache, MakeKey(1), Values(1.0)));
  EXPECT_TRUE(Holds(cache, MakeKey(1), 1.0));
}

// ---- Evaluations with the kept series and without ----

std::vector<Bar> Waves(int n, double phase) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) {
    const double c = 100.0 + 10.0 * std::sin((i + phase) / 7.0) + 3.0 * std::sin(i / 2.3) + 0.05 * i;
    const double o = c - 0.4 * std::cos(i / 3.0);
    bars.push_back(Bar{o, std::max(o, c) + 0.6, std::min(o, c) - 0.6, c});
  }
  return bars;
}

// Two workspaces fed the same genomes and the same random draws: one takes
// the series it kept from earlier evaluations, the other computes every series.
struct Pair {
  GPMarkets markets;
  GPArrayF<SortedBars> bars;
  EvalWorkspace kept, fresh;

  explicit Pair(GPMarkets m) : markets(std::move(m)) {
    genome_test::BuildDefaultTable();
    SortMarketBars(bars, markets);
    fresh.ShareSeries = false;
  }

  // Evaluates `g` in both; the outcomes must be the same.
  void Evaluate(GPGenome& g, std::uint32_t seed) {
    GPGenome other = g;
    BuildRetErr error[2];
    RunContext run[2];
    run[0].error = &error[0];
    run[1].error = &error[1];
    platform::SeedRand(seed);
    const std::int32_t a = ::Evaluate(g, nullptr, markets, nullptr, bars, 1, kept, run[0]);
    platform::SeedRand(seed);
    const std::int32_t b = ::Evaluate(other, nullptr, markets, nullptr, bars, 1, fresh, run[1]);
    ASSERT_EQ(Outcome(g, a, error[0]), Outcome(other, b, error[1]));
    evaluated += a;
  }
  std::int32_t evaluated = 0;
};

GPSettings BuildSet(std::int32_t stress) {
  GPSettings s;
  s.MarketSides = 2;
  if (stress == 0) return s;
  s.StressTest = 1;
  s.MCIterations = 4;
  s.ConfidenceLevel = 80;
  s.RandomizeInputs = 1;  // samples of other lengths and levels
  s.InputChangeProb = 50;
  s.MaxInputChangePct = 20;
  s.RandomizeStartBar = stress == 1 ? 1 : 0;  // other first bars
  s.MaxStartBarChange = 15;
  s.RandomizePrices = stress == 2 ? 1 : 0;  // other bars: nothing of theirs is kept
  s.PriceChangeProb = 20;
  return s;
}

// Random strategies and three generations bred from them, evaluated as they
// are made, score alike with the series kept from the strategies before and
// without: on one market and on two, plainly and with stress samples whose
// inputs, first bars or prices are drawn anew.
TEST(SharedSeries, BredGenerationsAndStressSamplesScoreAlikeWithAndWithoutKeptSeries) {
  std::int64_t hits = 0;
  for (const std::int32_t marketCount : {1, 2}) {
    for (const std::int32_t stress : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << marketCount << " markets, stress " << stress);
      Pair p(marketCount == 1 ? MakeRunMarkets({MakeMarket(Waves(300, 0.0))})
                              : MakeRunMarkets({MakeMarket(Waves(300, 0.0)), MakeMarket(Waves(300, 9.0))}));
      const GPSettings s = BuildSet(stress);
      platform::SeedRand(401u + static_cast<std::uint32_t>(10 * marketCount + stress));
      constexpr std::int32_t kMembers = 16;
      std::vector<GPGenome> members;
      for (std::int32_t i = 0; i < kMembers; ++i) {
        members.push_back(FreshGenome(s, 3 + i % 3));
        BuildRetErr made;
        CreateRandomStrategy(members.back(), p.markets, made, [](GPGenome&, BuildRetErr&) { return 1; });
        ASSERT_NO_FATAL_FAILURE(p.Evaluate(members.back(), 7u + static_cast<std::uint32_t>(i)));
      }
      for (std::int32_t generation = 0; generation < 3; ++generation) {
        for (std::int32_t i = 0; i + 1 < kMembers; i += 2) {
          SCOPED_TRACE(testing::Message() << "generation " << generation << ", pair " << i);
          GPGenome& p1 = members[static_cast<std::size_t>(i)];
          GPGenome& p2 = members[static_cast<std::size_t>((i * 5 + 3) % kMembers)];
          GPGenome c1 = FreshGenome(s, 4), c2 = FreshGenome(s, 4), m1 = FreshGenome(s, 4);
          CrossoverGenomes(p1, p2, c1, c2, p.markets, s);
          MutateGenome(m1, c1, p.markets, 0);
          ASSERT_NO_FATAL_FAILURE(p.Evaluate(m1, 100u + static_cast<std::uint32_t>(i)));
          ASSERT_NO_FATAL_FAILURE(p.Evaluate(c2, 200u + static_cast<std::uint32_t>(i)));
          members[static_cast<std::size_t>((i + generation) % kMembers)] = std::move(m1);
          members[static_cast<std::size_t>((i + generation + 1) % kMembers)] = std::move(c2);
        }
      }
      EXPECT_GT(p.evaluated, kMembers * 3);  // most strategies score
      EXPECT_EQ(p.fresh.SharedSeries.hits, 0);
      EXPECT_GT(p.kept.SharedSeries.hits, 10);  // the kept series were in fact taken
      hits += p.kept.SharedSeries.hits;
    }
  }
  EXPECT_GT(hits, 150);
}

GPOrder PriceOrder(GPOrderType type, std::int32_t length) {
  GPOrder o = Order(type);
  o.node1.nodeType = genome_test::kHighest;
  o.node1.inputType = genome_test::kHigh;
  o.node1.param1 = length;
  return o;
}

// Close compared with the simple average of `length` closes.
RuleTree CloseAgainstAverage(GPNodeType comparison, double length) {
  return genome_test::MakeTree({{comparison},
                                {genome_test::kClose},
                                {genome_test::kSMA},
                                {genome_test::kClose},
                                {genome_test::kConstant, length, 1}});
}

// A subtree or an order node that occurs twice in one strategy is computed
// once, on real prices and on every stress sample of drawn prices, whose
// series are not kept past their sample; the strategy scores as with every
// series computed.
TEST(SharedSeries, ASeriesOccurringTwiceInOneEvaluationIsComputedOnce) {
  struct Case {
    const char* name;
    double shortLength;       // the short entry's average; 10 repeats the long one's
    std::int32_t stopLength;  // the stop's highest; 6 repeats the target's
    std::int32_t drawnSamples;
    std::int64_t hits;
  } cases[] = {
      {"nothing repeated", 12, 7, 0, 0},
      {"an average in both entries", 10, 7, 0, 1},
      {"a highest in two exits", 12, 6, 0, 1},
      {"both, and on drawn prices", 10, 6, 3, 2 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p(MakeRunMarkets({MakeMarket(Waves(300, 0.0))}));
    GPSettings s = BuildSet(0);
    if (c.drawnSamples > 0) {
      s = BuildSet(2);
      s.RandomizeInputs = 0;
      s.MCIterations = c.drawnSamples;
    }
    GPGenome g = FreshGenome(s, 4);
    g.LongEntryTree = CloseAgainstAverage(genome_test::kGreaterThan, 10);
    g.ShortEntryTree = CloseAgainstAverage(genome_test::kLessThan, c.shortLength);
    g.LongOrders = Orders({Order(kEnterAtMarket), PriceOrder(kExitAtTargetPrice, 6),
                           PriceOrder(kProtectiveStopPrice, c.stopLength)});
    g.ShortOrders = Orders({Order(kEnterAtMarket, kSideShort)});
    ASSERT_NO_FATAL_FAILURE(p.Evaluate(g, 5u));
    EXPECT_EQ(p.evaluated, 1);
    EXPECT_EQ(p.kept.SharedSeries.hits, c.hits);
    // What stays kept is what the evaluation on real prices met twice.
    EXPECT_EQ(p.kept.SharedSeries.SeriesKept(), c.drawnSamples > 0 ? 2 : c.hits);
  }
}

// A market whose bars are written again in place is told apart once the
// workspace forgets its markets, as a new run does; a copy of the same bars
// lying elsewhere takes what was kept.
TEST(SharedSeries, MarketsWrittenAgainAreNotTakenForTheOldOnes) {
  genome_test::BuildDefaultTable();
  GPMarkets markets = MakeRunMarkets({MakeMarket(Waves(250, 0.0))});
  GPArrayF<SortedBars> bars;
  SortMarketBars(bars, markets);
  EvalWorkspace ws;
  platform::SeedRand(3);
  GPGenome g = FreshGenome(BuildSet(0), 4);
  BuildRetErr made;
  CreateRandomStrategy(g, markets, made, [](GPGenome&, BuildRetErr&) { return 1; });
  auto score = [&](EvalWorkspace& on, const GPMarkets& m, const GPArrayF<SortedBars>& b) {
    GPGenome copy = g;
    BuildRetErr error;
    RunContext run;
    run.error = &error;
    const std::int32_t result = ::Evaluate(copy, nullptr, m, nullptr, b, 1, on, run);
    return Outcome(copy, result, error);
  };
  score(ws, markets, bars);  // offered
  score(ws, markets, bars);  // kept
  const std::vector<double> before = score(ws, markets, bars);
  ASSERT_GT(ws.SharedSeries.hits, 0);

  const GPMarkets copy = markets;  // the same bars elsewhere
  const std::int64_t hits = ws.SharedSeries.hits;
  EXPECT_EQ(score(ws, copy, bars), before);
  EXPECT_GT(ws.SharedSeries.hits, hits);

  MarketData& m = markets.GetMarket(0);
  for (std::int32_t i = 0; i < m.barCount; ++i) {
    m.close[i] += 2.0 * std::sin(i / 5.0);
    m.high[i] = std::max(m.high[i], m.close[i]);
    m.low[i] = std::min(m.low[i], m.close[i]);
  }
  ForgetMarkets(ws);
  EvalWorkspace computed;
  computed.ShareSeries = false;
  EXPECT_EQ(score(ws, markets, bars), score(computed, markets, bars));
}

}  // namespace
