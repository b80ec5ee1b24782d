/*
 * Repairs order lists by filling gaps first and removing clashes afterwards, with random draws
 * only where the must-use set leaves a choice. CompleteExitOrders drives this: it appends exits
 * through AppendExit and AppendOneOf, then has KeepOneOrderOfGroup trim each family.
 * KeepOneOfGroup makes the same kind of choice on an array of flags instead of a list.
 * UnifyATRLengths is a separate pass that edits the orders in place.
 */
#include "genome/ExitOrderRules.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "genome/ShuffleInts.h"
#include "rules/RuleTypes.h"

namespace {

constexpr GPNodeType kNodeAveTrueRange = 13;

void AppendExit(OrderList& orders, GPOrderType type, std::int32_t side, const GPSettings& settings) {
  GPOrder exit(side);
  exit.CreateRandomExit(type, settings, 0);
  exit.side = side;
  orders.Add(exit);
}

bool HasAnyOf(const OrderList& orders, std::initializer_list<GPOrderType> types) {
  for (GPOrderType t : types)
    if (FindOrderOfType(t, orders) >= 0) return true;
  return false;
}

// Appends one type drawn among the candidates that the build set marks.
void AppendOneOf(OrderList& orders, std::initializer_list<GPOrderType> candidates, std::int32_t side,
                 const GPSettings& settings) {
  // The draw is among marked types only, and kExitAfterTime also needs an intraday bar type. When
  // no candidate qualifies, nothing is appended and the list stays without such an exit.
  std::vector<GPOrderType> marked;
  const bool intraday = IsIntradayBarType(settings.BarType);
  for (GPOrderType t : candidates)
    if ((t != kExitAfterTime || intraday) && OrderSetMarks(settings.BuildSetOrd, t)) marked.push_back(t);
  if (marked.empty()) return;
  AppendExit(orders, marked[static_cast<std::size_t>(RandomInt(0, static_cast<int>(marked.size()) - 1))], side,
             settings);
}

}  // namespace

std::int32_t FindOrderFrom(const OrderList& orders, GPOrderType type, std::int32_t from) {
  for (std::int32_t i = std::max(from, 0); i < orders.count; ++i)
    if (orders[i].type == type) return i;
  return -1;
}

bool OrderSetMarks(const GPArrayF<std::int32_t>& set, GPOrderType type) {
  // A type beyond the end of the set counts as unmarked, so callers may test fixed type numbers
  // against a set of any length.
  return type >= 0 && type < set.count && set[type] != 0;
}

void KeepOneOfGroup(std::int32_t* flags, const std::int32_t* types, std::int32_t n, const GPSettings& settings) {
  // Groups are a few types: the list stays on the stack unless one is larger.
  std::array<std::int32_t, 8> nearby{};
  std::vector<std::int32_t> larger;
  if (n > static_cast<std::int32_t>(nearby.size())) larger.resize(static_cast<std::size_t>(n));
  const std::span<std::int32_t> room = larger.empty() ? std::span<std::int32_t>(nearby) : std::span<std::int32_t>(larger);
  std::size_t count = 0;
  // The flags are indexed by order type, not by position in `types`, so the array must reach the
  // highest type listed.
  for (std::int32_t i = 0; i < n; ++i)
    if (flags[types[i]] != 0) room[count++] = types[i];
  const std::span<std::int32_t> flagged = room.first(count);
  ShuffleInts(flagged.data(), flagged.data() + flagged.size());
  bool kept = false;
  // With 6, 7 and 8 flagged and 7 must-use, 6 and 8 are cleared. Without a must-use type all three
  // are cleared here, and one of them is set again below. The shuffle decides between several
  // must-use types.
  for (std::int32_t t : flagged) {
    if (!kept && OrderSetMarks(settings.MustUseOrd, t)) {
      kept = true;
      continue;
    }
    flags[t] = 0;
  }
  if (!kept && !flagged.empty())
    flags[flagged[static_cast<std::size_t>(RandomInt(0, static_cast<int>(flagged.size()) - 1))]] = 1;
}

void KeepOneOrderOfGroup(OrderList& orders, const std::int32_t* types, std::int32_t n, const GPSettings& settings) {
  std::vector<std::int32_t> shuffled(types, types + n);
  ShuffleInts(shuffled.data(), shuffled.data() + shuffled.size());
  std::vector<std::int32_t> recorded;
  std::int32_t keeper = -1;
  for (std::int32_t t : shuffled) {
    const std::int32_t at = FindOrderOfType(t, orders);
    // Skips types that are absent (-1) and a match at the entry (0).
    if (at <= 0) continue;
    recorded.push_back(at);
    if (keeper < 0 && OrderSetMarks(settings.MustUseOrd, t)) keeper = at;
  }
  if (recorded.empty()) return;
  if (keeper < 0) keeper = recorded[static_cast<std::size_t>(RandomInt(0, static_cast<int>(recorded.size()) - 1))];
  // Removal goes from the back so that the remaining indices, the keeper's included, stay valid.
  // For 2, 3 and 5 with keeper 3, first 5 and then 2 is removed.
  std::sort(recorded.begin(), recorded.end(), std::greater<>());
  for (std::int32_t at : recorded)
    if (at != keeper) orders.RemoveAt(at);
}

void CompleteExitOrders(OrderList& orders, std::int32_t side, const GPSettings& settings) {
  if (orders.count == 0) return;
  // Visits types 3 to 17 and then 22; the step after 22 ends the loop.
  for (GPOrderType t = 3; t <= 22; t = t == 17 ? 22 : t + 1)
    if (OrderSetMarks(settings.MustUseOrd, t) && FindOrderOfType(t, orders) < 0) AppendExit(orders, t, side, settings);

  // This runs before the next check because one exit can fill both roles: if type 5, 9 or 10 is
  // appended here, the next check finds it and adds nothing.
  if (!HasTargetExit(orders) && !HasAnyOf(orders, {4, 15, 5, 16, 9, 10}))
    AppendOneOf(orders, {3, 13, 14, 4, 15, 5, 16, 9, 10}, side, settings);
  if (!HasAnyOf(orders, {5, 17}) && !HasStopExit(orders) && !HasAnyOf(orders, {9, 10, 11, 22}))
    AppendOneOf(orders, {5, 17, 6, 7, 8, 9, 10}, side, settings);

  // Trimming comes last, since the steps above can put two members of a family in the list. If 3
  // and 13 are both must-use, both are appended and only one survives.
  KeepOneOrderOfGroup(orders, kProtectiveStopTypes, 3, settings);
  KeepOneOrderOfGroup(orders, kTargetTypes, 3, settings);
  KeepOneOrderOfGroup(orders, kTrailingStopTypes, 2, settings);
}

void UnifyATRLengths(OrderList& orders) {
  const GPOrder* first = nullptr;
  for (GPOrder& order : orders) {
    // A trailing ATR stop takes part whatever its node2 type is. The first match is the source, so
    // look-backs of 14, 20 and 30 all become 14.
    if (order.node2.nodeType != kNodeAveTrueRange && order.type != kTrailingStopATR) continue;
    if (first == nullptr)
      first = &order;
    else
      order.node2.param1 = first->node2.param1;
  }
}
