#pragma once
// Whole frames of generated code: a strategy whose sections so far are written,
// with a fixed clock, generator, creation time and markets, so that the text is
// the same on every run.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codegen/tests/OrderFixture.h"
#include "codegen/tests/WriterFixture.h"
#include "platform/Random.h"
#include "testsupport/MarketsFixture.h"

namespace codegen_test {

// A two-sided strategy on ES 5-minute bars with a second series, an SMA rule,
// a protective stop and a target, fixed-fractional sizing and an entry window.
inline QWGenome SampleStrategy(std::int32_t codeType, std::int32_t sides = 2) {
  QWGenome genome = MakeGenome(codeType, sides);
  genome.MemberNumber = 12;
  genome.BarsBack = 50;
  genome.InputCount = 9;
  genome.CreatedTime = platform::DateTime(2026, 3, 4, 9, 15, 0);
  genome.BuildMarkets = test_support::MakeMarkets({{L"ES", 0, 5, 0, 1}, {L"NQ", 0, 15, 1, 1}});
  genome.BuildMarkets.markets[0].symbol.Description = L"E-mini S&P 500";
  genome.BuildMarkets.startDate = platform::DateTime(2020, 1, 2);
  genome.BuildMarkets.endDate = platform::DateTime(2024, 12, 31);
  genome.EvalMarkets = genome.BuildMarkets;
  for (GPSettings* s : {&genome.BuildSettings, &genome.CodeSettings}) {
    s->PointValue = 50.0;
    s->SizingMethod = 3;
    s->FixedFracParam = 2.0;
    s->EntryWindow = 1;
    s->EntryStartTime = platform::DateTime(1899, 12, 30, 9, 30, 0);
    s->EntryEndTime = platform::DateTime(1899, 12, 30, 15, 45, 0);
    s->LimitEntriesPerDay = 1;
  }
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kSMA}, {kClose}, {kConstant, 14, 1}, {kClose, 0, kValUndefined, 1}});
  genome.ShortEntryTree = MakeTree({{kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 20, 1}});
  for (std::int32_t side : {0, 1}) {
    GPArray<GPOrder>& orders = side == 0 ? genome.LongOrders : genome.ShortOrders;
    GPOrder stop(side), target(side), endOfDay(side);
    stop.type = kProtectiveStopMoney;
    target.type = kExitAtTargetMoney;
    endOfDay.type = kExitEndOfDay;
    orders.Add(stop);
    orders.Add(target);
    orders.Add(endOfDay);
  }
  return genome;
}

// The written code and the writer that wrote it.
struct Frame {
  QWGenome genome;
  std::unique_ptr<CodeWriter> writer;
  std::wstring code;
};

inline Frame WriteFrame(const QWGenome& genome, const std::wstring& project = L"C:\\Projects\\Sample.gpstrat") {
  Frame frame{genome, nullptr, {}};
  platform::SeedRand(3);
  frame.writer = std::make_unique<CodeWriter>(&frame.genome);
  frame.writer->Now = [] { return platform::DateTime(2026, 3, 5, 8, 0, 0); };
  frame.code = frame.writer->WriteCode(project);
  frame.writer->Genome = nullptr;  // the frame may move: only the writer's own members are read later
  return frame;
}

// The strategies kept as golden files, by name: a plain market entry with a stop
// and a target; stop and limit entries on price levels with ATR offsets and a
// trailing stop; the two-market sample with its entry window and end-of-day exit;
// a network indicator.
inline std::vector<std::pair<std::string, QWGenome>> GoldenStrategies(std::int32_t codeType) {
  const std::int32_t sides = codeType == kCodeAFL ? 0 : 2;
  QWGenome plain = MakeGenome(codeType, 0);
  plain.BarsBack = 20;
  plain.CreatedTime = platform::DateTime(2026, 3, 4, 9, 15, 0);
  plain.LongEntryTree = MakeTree({{kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 30, 1}});
  SetOrders(plain.LongOrders,
            {Order(kEnterAtMarket), Order(kProtectiveStopMoney, 1000.0), Order(kExitAtTargetMoney, 1500.0)});

  QWGenome levels = SampleStrategy(codeType, sides);
  const OrderNode atr = Node(kAveTrueRange, 14);
  SetOrders(levels.LongOrders, {PriceOrder(kEnterOnStopPrice, Node(kHighest, 10, kHigh), atr, 0.5),
                                PriceOrder(kTrailingStopATR, Node(kNodeNone), atr, 2, {}, false, 30),
                                Order(kProtectiveStopMoney, 800.0)});
  SetOrders(levels.ShortOrders, {PriceOrder(kEnterAtLimitPrice, Node(kSMA, 20, kClose), atr, 1.0),
                                 PriceOrder(kTrailingStopATR, Node(kNodeNone), atr, 2, {}, false, 30),
                                 Order(kProtectiveStopMoney, 800.0)});

  QWGenome network = SampleStrategy(codeType, 0);
  network.CodeSettings.UseNNIndicator = 1;
  network.NNInputTrees.Add(MakeTree({{kClose}}));
  network.NNInputTrees.Add(MakeTree({{kSMA, 0, kValUndefined, 1}, {kClose, 0, kValUndefined, 1}, {kConstant, 9, 1}}));
  for (double weight : {0.5, -0.25, 0.75}) network.NNWeights.Add(weight);

  return {{"plain", plain}, {"price-levels", levels}, {"two-market", SampleStrategy(codeType, sides)},
          {"network", network}};
}

// The position-sizing section of a frame: from its heading to the blank line
// before the order sections.
inline std::wstring SizingSectionOf(const std::wstring& code) {
  const std::size_t start = code.find(L"Position sizing calculations");
  if (start == std::wstring::npos) return {};
  const std::size_t first = code.rfind(L"\r\n", start) + 2;
  std::size_t next = std::wstring::npos;
  for (const wchar_t* heading : {L"Prepare to place trading orders", L"Perform bar-by-bar calculations", L"Entry orders"})
    next = std::min(next, code.find(heading, start));
  if (next == std::wstring::npos) return code.substr(first);
  return code.substr(first, code.rfind(L"\r\n", next) + 2 - 2 - first);
}

}  // namespace codegen_test
