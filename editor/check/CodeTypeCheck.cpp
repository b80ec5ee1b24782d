/*
 * Walks the rule trees, orders and markets of a strategy and collects one message for each thing
 * the chosen code type cannot express. The traded sides and the exit orders first decide which of
 * the four rule trees count. The checks then run in a fixed order and append to one list, so the
 * order of the checks is the order of the messages. The node descriptor table must already match
 * the code type, since the indicator checks ask it what is available. Apart from storing the code
 * type as that of the code text, the function only reads the strategy.
 */
#include "editor/check/CodeTypeCheck.h"

#include <algorithm>
#include <array>

#include "codegen/CodeTypeGaps.h"
#include "codegen/CodeWriter.h"
#include "data/GPMarkets.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"
#include "rules/CodeTypeQueries.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPNodeType kNodeAccumDist = 44;
constexpr GPNodeType kNodeChaikin = 45;
// Bounds the flag array of the data series check: series 1 to 19 can be reported, and a number
// outside that range in a tree is passed over.
constexpr std::int32_t kSeriesFlags = 20;

// Pairs a rule tree with whether it counts and with its nesting message. The tree pointer refers
// into the genome, so an entry must not outlive the call.
struct SideTrees {
  const RuleTree* tree;
  bool inUse;
  const wchar_t* nestingMessage;
};

// The first order of a type counts only when it stands after the entry order.
bool HasExitOfType(GPOrderType type, const GPArray<GPOrder>& orders) { return FindOrderOfType(type, orders) > 0; }

// Callers reach this only for a type whose descriptor was found and marked unavailable, so there
// is a display name to show.
std::wstring Unsupported(GPNodeType type, const std::wstring& codeTypeName) {
  return L"-- Code Error -- Indicator " + NodeDescOf(type).displayName + L" is not supported for code type " +
         codeTypeName + L".";
}

}  // namespace

std::vector<std::wstring> CheckStrategyCodeType(QWGenome& genome) {
  std::vector<std::wstring> messages;
  const std::int32_t codeType = genome.CodeSettings.CodeType;
  // Set before any check, so the code text gets its type whether or not there are findings.
  genome.CodeTextType = codeType;
  const std::wstring typeName = CodeTypeName(codeType);
  // 0 trades long, 1 trades short and 2 trades both. With any other value both flags below are
  // false and no side's rules or prices are checked.
  const std::int32_t sides = genome.CodeSettings.MarketSides;
  const bool longTraded = sides == 0 || sides == 2;
  const bool shortTraded = sides == 1 || sides == 2;
  // An exit tree counts only if its side is traded and has an exit at market; a rule left in the
  // tree of an unused exit gives no message.
  const bool longExitInUse = longTraded && HasExitOfType(kExitAtMarket, genome.LongOrders);
  const bool shortExitInUse = shortTraded && HasExitOfType(kExitAtMarket, genome.ShortOrders);
  // The order here, long entry, short entry, long exit, short exit, is also the order of the
  // messages in the checks that loop over it.
  const std::array<SideTrees, 4> trees{{
      {&genome.LongEntryTree, longTraded,
       L"-- Code Error -- Nested indicator found in long entry rule. Nested indicators not allowed in MT4 code."},
      {&genome.ShortEntryTree, shortTraded,
       L"-- Code Error -- Nested indicator found in short entry rule. Nested indicators not allowed in MT4 code."},
      {&genome.LongExitTree, longExitInUse,
       L"-- Code Error -- Nested indicator found in long exit rule. Nested indicators not allowed in MT4 code."},
      {&genome.ShortExitTree, shortExitInUse,
       L"-- Code Error -- Nested indicator found in short exit rule. Nested indicators not allowed in MT4 code."},
  }};
  // A type without a descriptor passes as supported; only a descriptor whose available field is 0
  // leads to a message.
  auto supported = [](GPNodeType type) {
    const GPNodeDesc* desc = NodeDescTable.Find(type);
    return desc == nullptr || desc->available != 0;
  };

  // 1. Indicators of the rules.
  for (const SideTrees& side : trees) {
    if (!side.inUse) continue;
    const RuleTree& tree = *side.tree;
    // Each node is judged on its own, so an unsupported indicator used twice gives two messages.
    // The i > 0 test below keeps the look at the preceding node inside the tree.
    for (std::int32_t i = 0; i < tree.count; ++i) {
      const GPNodeType type = tree[i].nodeType;
      if (supported(type)) continue;
      // Ticks as the volume of these two indicators is read as they read it.
      if (type == kNodeTicks && i > 0 &&
          (tree[i - 1].nodeType == kNodeAccumDist || tree[i - 1].nodeType == kNodeChaikin))
        continue;
      messages.push_back(Unsupported(type, typeName));
    }
  }
  auto checkTypes = [&](std::initializer_list<GPNodeType> types) {
    for (GPNodeType type : types)
      if (!supported(type)) messages.push_back(Unsupported(type, typeName));
  };

  // 2. Entry prices.
  for (const auto& [traded, orders] : {std::pair{longTraded, &genome.LongOrders}, std::pair{shortTraded, &genome.ShortOrders}}) {
    // The count test must come before the access to order 0, which is the entry order.
    if (!traded || orders->count < 1) continue;
    const GPOrder& entry = (*orders)[0];
    // Only stop and limit entries have their price nodes checked; for another entry type the
    // indicators in these nodes are ignored.
    if (entry.type != kEnterOnStopPrice && entry.type != kEnterAtLimitPrice) continue;
    checkTypes({entry.node1.nodeType, entry.node2.nodeType, entry.node2.inputType, entry.node3.nodeType,
                entry.node3.inputType});
  }

  // 3. Exit prices.
  for (const auto& [traded, orders] : {std::pair{longTraded, &genome.LongOrders}, std::pair{shortTraded, &genome.ShortOrders}}) {
    for (GPOrderType type : {kProtectiveStopPrice, kExitAtTargetPrice}) {
      // Only the first order of the type is looked at. Position 0 belongs to the entry order, so
      // an exit counts from position 1 on.
      const std::int32_t at = FindOrderOfType(type, *orders);
      if (!traded || at < 1) continue;
      const GPOrder& exit = (*orders)[at];
      checkTypes({exit.node2.nodeType, exit.node2.inputType, exit.node3.nodeType, exit.node3.inputType});
    }
  }

  // 4. AmiBroker trades one side.
  if (codeType == kCodeAFL && sides == 2)
    messages.push_back(L"-- Code Error -- For AmiBroker code, a strategy can only trade one side of the market, "
                       L"either long-only or short-only.");

  // 5. MQL4 takes no indicator of an indicator.
  if (codeType == kCodeMQL4)
    for (const SideTrees& side : trees)
      if (side.inUse && HasNestedIndicator(*side.tree)) messages.push_back(side.nestingMessage);

  // 6. End-of-day and end-of-week exits.
  const bool endOfDay = HasExitOfType(kExitEndOfDay, genome.LongOrders) || HasExitOfType(kExitEndOfDay, genome.ShortOrders);
  // One side with the exit is enough, so a strategy that has it on both sides still gets a single
  // message.
  const bool endOfWeek =
      HasExitOfType(kExitEndOfWeek, genome.LongOrders) || HasExitOfType(kExitEndOfWeek, genome.ShortOrders);
  const GPMarkets& markets = genome.BuildMarkets;
  if (codeType == kCodeMQL4 || codeType == kCodeAFL) {
    if (endOfDay) messages.push_back(L"-- Code Error -- End-of-day exit not allowed in " + typeName + L" code.");
    if (endOfWeek) messages.push_back(L"-- Code Error -- End-of-week exit not allowed in " + typeName + L" code.");
  } else if (IsNinjaScriptCode(codeType)) {
    // One market of the primary series, not an equity curve and with a bar type other than 0, 4 or
    // 5, is enough to set this. It matters only together with an end-of-day exit, which then gives
    // a warning instead of an error.
    bool barsAboveDay = false;
    for (std::int32_t m = 0; m < markets.GetNumMarkets(); ++m) {
      const MarketData& market = markets.GetMarket(m);
      if (market.dataSeries == 0 && market.symbol.SymbolType != kSymbolEquityCurve && market.barType != 0 &&
          market.barType != 4 && market.barType != 5)
        barsAboveDay = true;
    }
    if (endOfDay && barsAboveDay)
      messages.push_back(L"-- Code Warning -- End-of-day exit only valid for intraday data in " + typeName + L" code.");
    if (endOfWeek) messages.push_back(L"-- Code Error -- End-of-week exit not allowed in " + typeName + L" code.");
  }

  // 7. Data series without a symbol.
  if (codeType == kCodeMQL4 || codeType == kCodeAFL || IsNinjaScriptCode(codeType)) {
    std::array<bool, kSeriesFlags> referenced{};
    // The primary series is taken as given: the reporting loop starts at 1 and never asks for it.
    referenced[0] = true;
    auto flagTree = [&](const RuleTree& tree) {
      for (std::int32_t i = 0; i < tree.count; ++i) {
        const GPDataSeries series = tree[i].dataSeries;
        // The range test keeps the index inside the array. Series 0 needs no flag of its own.
        if (series >= 1 && series < kSeriesFlags) referenced[static_cast<std::size_t>(series)] = true;
      }
    };
    for (const SideTrees& side : trees)
      if (side.inUse) flagTree(*side.tree);
    // The neural network input trees belong to no side, so they are flagged whatever sides are
    // traded.
    if (genome.BuildSettings.UseNNIndicator != 0)
      for (std::int32_t t = 0; t < genome.NNInputTrees.count; ++t) flagTree(genome.NNInputTrees[t]);
    for (std::int32_t series = 1; series < kSeriesFlags; ++series) {
      // Flags are collected from all trees first, so a series used in many nodes is reported once.
      // Series 1 without a market is reported as data series 2, as the text counts from 1.
      if (!referenced[static_cast<std::size_t>(series)]) continue;
      bool defined = false;
      for (std::int32_t m = 0; m < markets.GetNumMarkets(); ++m) {
        const MarketData& market = markets.GetMarket(m);
        // An equity curve does not count as the symbol of a series, even when it carries the right
        // series number.
        if (market.dataSeries == series && market.symbol.SymbolType != kSymbolEquityCurve) defined = true;
      }
      if (!defined)
        messages.push_back(platform::FormatW(
            L"-- Code Error -- Strategy references data series %d but no symbol for this data series has been defined.",
            series + 1));
    }
  }
  return messages;
}
