// Every shortcut of the trading walk and its results pass against the plain
// path: each on alone, each off alone and all on, on random strategies over
// random markets and on bred strategies, must leave the same trades,
// statistics, equity, end positions, orders for the next bar and market records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "eval/EvaluateGenome.h"
#include "eval/tests/EvalFixture.h"
#include "eval/tests/RandomRuns.h"
#include "genome/GenomeCrossover.h"
#include "genome/GenomeMutation.h"
#include "genome/RandomStrategy.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"

using namespace eval_test;

namespace {

// Each fast path's switch, the paths it works through (on with it where it
// is on alone), and the count of what it did (none where it keeps none).
using Switch = bool EvalWorkspace::*;
using Count = std::int32_t EvalWorkspace::*;
struct Path {
  const char* name;
  Switch flag;
  Switch needs[2];
  Count taken;
};
constexpr Path kPaths[] = {
    {"PassQuietBars", &EvalWorkspace::PassQuietBars, {}, &EvalWorkspace::QuietBarsPassed},
    {"PassHeldBars", &EvalWorkspace::PassHeldBars, {&EvalWorkspace::PassQuietBars, &EvalWorkspace::RenewExitsInPlace},
     &EvalWorkspace::HeldBarsPassed},
    {"PassFlatEntryBars", &EvalWorkspace::PassFlatEntryBars,
     {&EvalWorkspace::PassQuietBars, &EvalWorkspace::RenewEntriesInPlace}, &EvalWorkspace::FlatEntryBarsPassed},
    {"RenewExitsInPlace", &EvalWorkspace::RenewExitsInPlace, {}, &EvalWorkspace::ExitsRenewed},
    {"RenewEntriesInPlace", &EvalWorkspace::RenewEntriesInPlace, {}, &EvalWorkspace::EntriesRenewed},
    {"CloseSessionEndsDirectly", &EvalWorkspace::CloseSessionEndsDirectly, {}, &EvalWorkspace::SessionEndsClosed},
    {"FillLoneEntries", &EvalWorkspace::FillLoneEntries, {&EvalWorkspace::PassQuietBars},
     &EvalWorkspace::LoneEntriesFilled},
    {"WalkMarketsAlone", &EvalWorkspace::WalkMarketsAlone, {}, &EvalWorkspace::WalksApart},
    {"RunsOfOpenBars", &EvalWorkspace::RunsOfOpenBars, {}, &EvalWorkspace::OpenBarsTaken},
    {"OneSetPass", &EvalWorkspace::OneSetPass, {}, nullptr},
    {"ShareSpanFigures", &EvalWorkspace::ShareSpanFigures, {}, nullptr},
    {"TradesInOwnBlock", &EvalWorkspace::TradesInOwnBlock, {}, &EvalWorkspace::TradesWrittenInPlace},
};

// The ways of walking: 0 plain (every path off), 1 every path on, then each
// path on alone (with those it needs) and each path off alone.
constexpr int kPathCount = static_cast<int>(std::size(kPaths));
constexpr int kWays = 2 + 2 * kPathCount;
enum class Way { kPlain, kAll, kOnly, kAllBut };

Way KindOf(int way) {
  return way == 0 ? Way::kPlain : way == 1 ? Way::kAll : way - 2 < kPathCount ? Way::kOnly : Way::kAllBut;
}
const Path& PathOf(int way) { return kPaths[(way - 2) % kPathCount]; }

std::string WayName(int way) {
  switch (KindOf(way)) {
    case Way::kPlain: return "plain";
    case Way::kAll: return "all";
    case Way::kOnly: return std::string("only ") + PathOf(way).name;
    default: return std::string("all but ") + PathOf(way).name;
  }
}

void SetWay(EvalWorkspace& ws, int way) {
  const Way kind = KindOf(way);
  for (const Path& p : kPaths) ws.*p.flag = kind == Way::kAll || kind == Way::kAllBut;
  if (kind == Way::kOnly) {
    const Path& p = PathOf(way);
    ws.*p.flag = true;
    for (Switch need : p.needs)
      if (need != nullptr) ws.*need = true;
  }
  if (kind == Way::kAllBut) ws.*PathOf(way).flag = false;
}

// What each path did where every path was on, over a test's runs.
struct Taken {
  std::int64_t by[kPathCount] = {};
  void Add(const EvalWorkspace& ws) {
    for (int p = 0; p < kPathCount; ++p)
      if (kPaths[p].taken != nullptr) by[p] += ws.*kPaths[p].taken;
  }
};

struct Case {
  const char* name;
  std::vector<std::array<int, 3>> markets;  // days, bars a day, minutes between bars
  enum Last { kTraded, kCurve, kSecondSeries } last = kTraded;  // what the last market is
  bool steady = false;      // only exits that stay where the entry put them
  bool sessionEnd = false;  // with them, an exit at the session's or week's end
  double pointValue = 0.0;  // the second market's (a lone market's own), where not 0
  double shiftDays = 0.0;   // every date moved by (before 1900 months are found from each date's fields)
  bool anyTime = false;     // entries at any time of day, any number a day
};

GPGenome RandomGenome(std::mt19937& rng, const Case& c, std::uint32_t seed) {
  GPGenome g = MakeGenome();
  g.LongOrders = RandomOrders(rng, kSideLong, c.steady, c.sessionEnd);
  g.ShortOrders = RandomOrders(rng, kSideShort, c.steady, c.sessionEnd);
  const std::int32_t sides = static_cast<std::int32_t>(rng() % 3);
  for (GPSettings* s : {&g.BuildSettings, &g.CodeSettings}) {
    s->MarketSides = sides;
    s->StopsOnEntryBar = static_cast<std::int32_t>(rng() % 2);
  }
  GPSettings& b = g.CodeSettings;
  b.WaitForExit = static_cast<std::int32_t>(rng() % 2);
  b.WellFormedEntries = static_cast<std::int32_t>(rng() % 2);
  b.LimitEntriesPerDay = static_cast<std::int32_t>(rng() % 2);
  b.MaxEntriesPerDay = 1 + static_cast<std::int32_t>(rng() % 2);
  b.EntryWindow = static_cast<std::int32_t>(rng() % 2);
  b.EntryStartTime = platform::DateTime(1899, 12, 30, 10 + static_cast<int>(rng() % 3), 30);
  b.EntryEndTime = platform::DateTime(1899, 12, 30, 12 + static_cast<int>(rng() % 4), 0);
  b.SizingMethod = 0;
  b.FixedSizeParam = 1.0;
  b.StartingEquity = 100000.0;
  b.MinSize = 1;
  b.MaxSize = 100;
  if (c.anyTime) b.LimitEntriesPerDay = b.EntryWindow = 0;
  if (seed % 3 == 0) {  // sized from the equity the results pass has reached at each entry
    b.SizingMethod = 5;
    b.EquityPerShareParam = 20000.0;
    b.AccumulateEquity = 1;
  }
  return g;
}

TEST(WalkPaths, RandomStrategiesGiveThePlainPathsResultsOnEveryWay) {
  const Case cases[] = {
      {"one daily market", {{400, 1, 0}}},
      {"one intraday market", {{40, 13, 30}}},
      {"three markets of different bar sizes", {{40, 13, 30}, {40, 7, 60}, {60, 1, 0}}},
      {"one daily market of a point value below one", {{400, 1, 0}}, Case::kTraded, false, false, 0.5},
      {"two daily markets", {{300, 1, 0}, {300, 1, 0}}},
      {"a daily market with an equity curve", {{300, 1, 0}, {300, 1, 0}}, Case::kCurve},
      {"a daily market with a second data series", {{300, 1, 0}, {300, 1, 0}}, Case::kSecondSeries},
      {"one daily market, steady exits", {{400, 1, 0}}, Case::kTraded, true},
      {"one intraday market, steady exits", {{40, 13, 30}}, Case::kTraded, true},
      {"four daily markets, steady exits", {{300, 1, 0}, {300, 1, 0}, {250, 1, 0}, {300, 1, 0}}, Case::kTraded, true},
      {"four daily markets, steady exits, entries at any time",
       {{300, 1, 0}, {300, 1, 0}, {300, 1, 0}, {300, 1, 0}}, Case::kTraded, true, false, 0.0, 0.0, true},
      {"three daily markets, one of a point value below one",
       {{300, 1, 0}, {300, 1, 0}, {300, 1, 0}}, Case::kTraded, false, false, 0.5},
      {"an intraday market among daily ones of different lengths, steady exits",
       {{300, 1, 0}, {60, 13, 30}, {200, 1, 0}, {280, 1, 0}, {300, 1, 0}}, Case::kTraded, true},
      {"one daily market, steady exits and session ends", {{400, 1, 0}}, Case::kTraded, true, true},
      {"one intraday market, steady exits and session ends", {{40, 13, 30}}, Case::kTraded, true, true},
      {"four daily markets before 1900, steady exits",
       {{300, 1, 0}, {300, 1, 0}, {250, 1, 0}, {300, 1, 0}}, Case::kTraded, true, false, 0.0, -46000.0},
  };
  Taken taken;
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      std::mt19937 rng(seed);
      GPMarkets markets;
      int index = 0;
      for (const auto& [days, perDay, minutes] : c.markets)
        markets.markets.Add(WalkMarket(rng, 0, days, perDay, minutes, L"M" + std::to_wstring(index++)));
      MarketData& last = markets.markets[markets.markets.count - 1];
      if (c.last == Case::kCurve) last.symbol.SymbolType = kSymbolEquityCurve;
      if (c.last == Case::kSecondSeries) last.dataSeries = 1;
      if (c.pointValue != 0.0) markets.markets[std::min(1, markets.markets.count - 1)].symbol.PointValue = c.pointValue;
      if (c.shiftDays != 0.0) {
        for (MarketData& m : markets.markets) {
          for (platform::DateTime& d : m.dates) d = platform::DateTime(d.Value() + c.shiftDays);
          m.startDate = m.dates[0];
          m.endDate = m.dates[m.barCount - 1];
        }
      }
      GPArrayF<SortedBars> bars;
      MergeMarkets(markets, bars);
      const GPGenome g = RandomGenome(rng, c, seed);
      std::vector<double> plain, plainRecords;
      for (int way = 0; way < kWays; ++way) {
        GPGenome run = g;
        EvalWorkspace ws;
        SetWay(ws, way);
        const std::vector<double> outcome = WalkOutcome(run, ws, markets, bars, BurstSignals(seed, 0.6, 0.01));
        if (way == 0) {
          plain = outcome;
          plainRecords = Records(ws);
          ASSERT_GT(plain.size(), 100u);
          continue;
        }
        ASSERT_EQ(FirstDifference(plain, outcome), -1) << WayName(way);
        ASSERT_EQ(FirstDifference(plainRecords, Records(ws)), -1) << WayName(way);
        if (way == 1) taken.Add(ws);
      }
    }
  }
  // Every path that counts what it did was in fact taken.
  for (int p = 0; p < kPathCount; ++p)
    if (kPaths[p].taken != nullptr && kPaths[p].flag != &EvalWorkspace::TradesInOwnBlock) {
      EXPECT_GT(taken.by[p], 0) << kPaths[p].name;
    }
}

// Strategies bred as a build breeds them (random ones, then children by
// crossover and mutation), evaluated whole (rule series, walk and results)
// in turn on one workspace per way, each twice, as a build evaluates them:
// what a workspace or genome keeps from its last run changes nothing.
TEST(WalkPaths, BredStrategiesGiveThePlainPathsResultsOnEveryWay) {
  genome_test::BuildDefaultTable();
  Taken taken;
  for (const int marketCount : {1, 2}) {
    SCOPED_TRACE(testing::Message() << marketCount << " markets");
    std::mt19937 rng(11u + static_cast<std::uint32_t>(marketCount));
    GPMarkets markets;
    for (int i = 0; i < marketCount; ++i) markets.markets.Add(WalkMarket(rng, 0, 500, 1, 0, L"M" + std::to_wstring(i)));
    GPArrayF<SortedBars> bars;
    MergeMarkets(markets, bars);
    GPSettings s;
    s.MarketSides = 2;
    s.StopsOnEntryBar = marketCount == 2 ? 1 : 0;
    platform::SeedRand(29u + static_cast<std::uint32_t>(marketCount));
    std::vector<GPGenome> genomes;
    for (std::int32_t i = 0; i < 12; ++i) {
      GPGenome g = FreshGenome(s, 3 + i % 3);
      BuildRetErr made;
      CreateRandomStrategy(g, markets, made, [](GPGenome&, BuildRetErr&) { return 1; });
      genomes.push_back(std::move(g));
    }
    for (std::int32_t i = 0; i < 12; i += 2) {
      GPGenome c1 = FreshGenome(s, 4), c2 = FreshGenome(s, 4), m1 = FreshGenome(s, 4);
      CrossoverGenomes(genomes[static_cast<std::size_t>(i)], genomes[static_cast<std::size_t>((i * 7 + 3) % 12)], c1,
                       c2, markets, s);
      MutateGenome(m1, c1, markets, 0);
      genomes.push_back(std::move(m1));
      genomes.push_back(std::move(c2));
    }
    std::vector<std::vector<double>> plain;
    for (int way = 0; way < kWays; ++way) {
      EvalWorkspace ws;
      SetWay(ws, way);
      for (std::size_t i = 0; i < genomes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "strategy " << i << ", " << WayName(way));
        GPGenome run = genomes[i];
        run.KeepEquityCurve = 1;
        for (int again = 0; again < 2; ++again) {
          BuildRetErr error;
          RunContext context;
          context.error = &error;
          const std::int32_t result = ::Evaluate(run, nullptr, markets, nullptr, bars, 1, ws, context);
          const std::vector<double> outcome = Outcome(run, result, error);
          if (way == 0 && again == 0)
            plain.push_back(outcome);
          else
            ASSERT_EQ(FirstDifference(plain[i], outcome), -1) << "run " << again;
          if (way == 1) taken.Add(ws);
        }
      }
    }
  }
  EXPECT_GT(taken.by[11], 0);  // trades written in the genome's own block
}

}  // namespace
