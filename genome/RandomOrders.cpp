/*
 * Draws a side's orders at random and mutates existing ones. Creation puts the entry at index 0,
 * then settles the exits on a table of flags, one per order type, and builds order objects only
 * once the table is final. Its steps depend on their sequence: must-use groups, coin tosses,
 * fallback draws, then the thinning of each group. Mutation works on the list itself, order by
 * order, and hands the result to CompleteExitOrders unless the side's exit orders are locked.
 */
#include "genome/RandomOrders.h"

#include <array>
#include <vector>

#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "genome/ShuffleInts.h"
#include "rules/RuleTypes.h"

namespace {

using Flags = std::array<std::int32_t, kOrderTypeCount>;

// A few order types, listed without allocating (creation runs once per strategy).
struct TypeList {
  std::array<GPOrderType, kOrderTypeCount> types{};
  std::int32_t count = 0;
  void Add(GPOrderType t) {
    if (count < kOrderTypeCount) types[static_cast<std::size_t>(count++)] = t;
  }
  // Needs at least one type in the list: with count 0 the upper bound of the draw would be -1, so
  // callers test the count first.
  GPOrderType Drawn() const { return types[static_cast<std::size_t>(RandomInt(0, count - 1))]; }
};

// Flags one type drawn among the candidates in the build set; false when none is.
bool FlagOneOf(Flags& flags, std::initializer_list<GPOrderType> candidates, const GPSettings& settings) {
  TypeList marked;
  const bool intraday = IsIntradayBarType(settings.BarType);
  for (GPOrderType t : candidates)
    if ((t != kExitAfterTime || intraday) && OrderSetMarks(settings.BuildSetOrd, t)) marked.Add(t);
  if (marked.count == 0) return false;
  flags[static_cast<std::size_t>(marked.Drawn())] = 1;
  return true;
}

bool AnyFlagged(const Flags& flags, std::initializer_list<GPOrderType> types) {
  for (GPOrderType t : types)
    if (flags[static_cast<std::size_t>(t)] != 0) return true;
  return false;
}

// The exit types in creation order: 3 to 17, then 22.
constexpr std::array<GPOrderType, 16> kExitTypes = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, kExitEndOfWeek};

bool InGroup(GPOrderType t, const std::int32_t* group, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    if (group[i] == t) return true;
  return false;
}

}  // namespace

std::int32_t CreateRandomOrders(OrderList& orders, std::int32_t side, const GPSettings& settings) {
  PrepareRefill(orders);
  orders.Add(GPOrder(side));
  if (orders.count < 1) return 0;
  orders[0].CreateRandomEntry(settings, 0);
  orders[0].side = side;

  Flags flags{};
  struct Group {
    const std::int32_t* types;
    std::int32_t n;
    bool decided;
  };
  std::array<Group, 3> groups{{{kTargetTypes, 3, false}, {kProtectiveStopTypes, 3, false}, {kTrailingStopTypes, 2, false}}};
  for (Group& g : groups) {
    TypeList required;
    for (std::int32_t i = 0; i < g.n; ++i)
      if (OrderSetMarks(settings.MustUseOrd, g.types[i])) required.Add(g.types[i]);
    // With two or more must-use types in a group, one is drawn here and the group is closed to the
    // tosses below, which would otherwise flag every must-use member. A single must-use type needs
    // no draw, as the loop below flags it anyway.
    if (required.count < 2) continue;
    flags[static_cast<std::size_t>(required.Drawn())] = 1;
    g.decided = true;
  }
  const bool intraday = IsIntradayBarType(settings.BarType);
  for (GPOrderType t : kExitTypes) {
    bool decided = false;
    for (const Group& g : groups) decided = decided || (g.decided && InGroup(t, g.types, g.n));
    if (decided) continue;
    // The coin is tossed before the build set is asked, so the number of random draws does not
    // depend on the build set; swapping the operands would change the random sequence.
    const bool drawn = RandomInt(0, 1) == 1 && OrderSetMarks(settings.BuildSetOrd, t);
    flags[static_cast<std::size_t>(t)] = drawn || OrderSetMarks(settings.MustUseOrd, t) ? 1 : 0;
  }
  // A must-use time exit can have been flagged above even without intraday bars.
  if (!intraday) flags[kExitAfterTime] = 0;

  bool any = false;
  for (GPOrderType t : kExitTypes) any = any || flags[static_cast<std::size_t>(t)] != 0;
  if (!any) {
    TypeList candidates;
    for (GPOrderType t : kExitTypes)
      if ((t != kExitAfterTime || intraday) && OrderSetMarks(settings.BuildSetOrd, t)) candidates.Add(t);
    if (candidates.count > 0) flags[static_cast<std::size_t>(candidates.Drawn())] = 1;
  }

  // A closing exit, then a risk exit, unless one is there already; "Exit After N
  // Bars" serves as both.
  bool riskDone = false;
  // Flagged type 13 alone counts as the closing exit, so only a risk exit is drawn below. Type 9
  // alone satisfies both checks and nothing is added. Type 16 alone stops the closing draw but not
  // the risk draw.
  if (AnyFlagged(flags, {3, 13, 14, 4, 15})) riskDone = flags[kExitAfterBars] != 0;
  else if (flags[kExitAfterBars] != 0) riskDone = true;
  else if (!AnyFlagged(flags, {16, 9, 10}) && FlagOneOf(flags, {3, 13, 14, 4, 15, 5, 16, 9, 10}, settings))
    riskDone = flags[kExitAfterBars] != 0;
  if (!riskDone && !AnyFlagged(flags, {17, 6, 7, 8, 9, 10, 11, 22}))
    FlagOneOf(flags, {5, 17, 6, 7, 8, 9, 10}, settings);

  // Runs after all draws, since the tosses can flag several types of one group.
  KeepOneOfGroup(flags.data(), kProtectiveStopTypes, 3, settings);
  KeepOneOfGroup(flags.data(), kTargetTypes, 3, settings);
  KeepOneOfGroup(flags.data(), kTrailingStopTypes, 2, settings);

  // The loop also passes the entry types 18 to 21, but nothing above flags them.
  for (GPOrderType t = 3; t < kOrderTypeCount; ++t) {
    if (flags[static_cast<std::size_t>(t)] == 0) continue;
    GPOrder exit(side);
    exit.CreateRandomExit(t, settings, 0);
    exit.side = side;
    orders.Add(exit);
  }
  return 1;
}

void MutateOrders(OrderList& orders, std::int32_t side, const GPSettings& settings, std::int32_t valuesOnly) {
  const bool longSide = side == kSideLong;
  const bool exitCondsLocked = (longSide ? settings.LockLongExitConds : settings.LockShortExitConds) != 0;
  const bool entryLocked = (longSide ? settings.LockLongEntryOrders : settings.LockShortEntryOrders) != 0;
  const bool exitsLocked = (longSide ? settings.LockLongExitOrders : settings.LockShortExitOrders) != 0;
  const bool intraday = IsIntradayBarType(settings.BarType);
  std::vector<GPOrderType> allowed;
  for (GPOrderType t = 3; t <= 17; ++t)
    if (OrderSetMarks(settings.BuildSetOrd, t) && (t != kExitAfterTime || intraday)) allowed.push_back(t);
  if (OrderSetMarks(settings.BuildSetOrd, kExitEndOfWeek)) allowed.push_back(kExitEndOfWeek);

  for (std::int32_t i = 0; i < orders.count; ++i) {
    if (!ChancePercent(settings.MutationPct)) continue;
    GPOrder& order = orders[i];
    if (i == 0) {
      if (entryLocked) continue;
      order.side = side;
      order.CreateRandomEntry(settings, valuesOnly);
      continue;
    }
    if (exitsLocked) continue;
    // A must-use order keeps its type even in a full mutation; only its values are drawn again.
    if (valuesOnly != 0 || OrderSetMarks(settings.MustUseOrd, order.type)) {
      order.side = side;
      order.CreateRandomExit(order.type, settings, 1);
      continue;
    }
    if (allowed.empty()) continue;
    const GPOrderType x = allowed[static_cast<std::size_t>(RandomInt(0, static_cast<int>(allowed.size()) - 1))];
    GPOrder scratch(side);
    scratch.CreateRandomExit(x, settings, 0);
    scratch.side = side;
    // An "Exit at Market" brings the side's exit conditions into use, so with these locked a list
    // without such an order does not gain one.
    if (x == kExitAtMarket && FindOrderOfType(kExitAtMarket, orders) < 0 && exitCondsLocked) continue;
    const std::int32_t same = FindOrderFrom(orders, x, 1);
    // If the drawn type already stands among the exits, that order is replaced and order i stays,
    // which avoids a duplicate: type 13 drawn for order 2 while order 4 has type 13 overwrites
    // order 4.
    orders[same >= 0 ? same : i] = scratch;
  }
  // Runs even when no order was redrawn, and with `valuesOnly` too.
  if (!exitsLocked) CompleteExitOrders(orders, side, settings);
}
