// Collecting a strategy's inputs from its genome and writing them back.

#include <cmath>

#include "core/UtilitiesDateTime.h"
#include "genome/GPGenome.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/StratInput.h"

namespace {

constexpr GPNodeType kNodeAveTrueRange = 13;

bool IsATROrder(const GPOrder& order) {
  return order.node2.nodeType == kNodeAveTrueRange || order.type == kTrailingStopATR;
}

// The settings hold full date-times while an input holds only HHMM, so today's date is filled in:
// 1545 becomes 15:45 today.
platform::DateTime TodayAt(double hhmm) {
  const platform::DateTime now = platform::DateTime::Now();
  const int value = static_cast<int>(hhmm);
  return platform::DateTime(now.GetYear(), now.GetMonth(), now.GetDay(), value / 100, value % 100, 0);
}

}  // namespace

void StratInputList::CollectFromGenome(const GPGenome& g) {
  RemoveAll();
  // A count left from an earlier collection would make AddATRLength drop the shared length this
  // time.
  atrLengths[0] = atrLengths[1] = 0;
  const GPSettings& s = g.BuildSettings;
  const bool shortMirrored = s.MarketSides != 1 && s.LongShortSymmetry != 0;
  CollectTreeInputs(g.LongEntryTree, kSideLong, false, false);
  CollectTreeInputs(g.ShortEntryTree, kSideShort, false, shortMirrored);
  // An exit tree is listed only if its side has an exit-at-market order after the first place in
  // the list.
  if (FindOrderOfType(kExitAtMarket, g.LongOrders) > 0) CollectTreeInputs(g.LongExitTree, kSideLong, true, false);
  if (FindOrderOfType(kExitAtMarket, g.ShortOrders) > 0)
    CollectTreeInputs(g.ShortExitTree, kSideShort, true, shortMirrored);
  for (std::int32_t i = 0; i < g.LongOrders.count; ++i)
    CollectOrderInputs(g.LongOrders[i], i, kSideLong, g.SharedATR, s);
  // A mirrored strategy lists no short orders, since ApplyToGenome derives them from the long
  // ones.
  if (s.MarketSides == 1 || (s.MarketSides == 2 && s.LongShortSymmetry == 0))
    for (std::int32_t i = 0; i < g.ShortOrders.count; ++i)
      CollectOrderInputs(g.ShortOrders[i], i, kSideShort, g.SharedATR, s);
  // The entry window belongs to both sides, so its two times are added once, with side and index
  // 0.
  if (s.EntryWindow != 0) {
    Add(StratInput{kInputEntryFromTime, 0, 3, kOrderUndefined, 0, static_cast<double>(DateTimeToHHMM(s.EntryStartTime))});
    Add(StratInput{kInputEntryToTime, 0, 3, kOrderUndefined, 0, static_cast<double>(DateTimeToHHMM(s.EntryEndTime))});
  }
}

// The order matters: listed values go in first, then the short side is mirrored from the updated
// long side, and the shared ATR lengths are spread last. Indices outside a tree or order list are
// skipped.
void StratInputList::ApplyToGenome(GPGenome& g) const {
  GPSettings& s = g.BuildSettings;
  bool haveATR[2] = {false, false};
  std::int32_t atr[2] = {0, 0};
  for (const StratInput& in : *this) {
    const std::int32_t side = in.side == kSideShort ? 1 : 0;
    RuleTree& tree = in.kind == kInputEntryConstant || in.kind == kInputEntryShift
                         ? (side ? g.ShortEntryTree : g.LongEntryTree)
                         : (side ? g.ShortExitTree : g.LongExitTree);
    GPArray<GPOrder>& orders = side ? g.ShortOrders : g.LongOrders;
    // Look-backs, shifts and times are whole numbers in the genome, so a fraction is cut off: 14.9
    // becomes 14.
    const auto whole = static_cast<std::int32_t>(std::trunc(in.value));
    const bool inTree = in.index >= 0 && in.index < tree.count;
    const bool inOrders = in.index >= 0 && in.index < orders.count;
    switch (in.kind) {
      case kInputEntryConstant:
      case kInputExitConstant: if (inTree) tree[in.index].value = in.value; break;
      case kInputEntryShift:
      case kInputExitShift: if (inTree) tree[in.index].barShift = whole; break;
      case kInputOrderNode1Length: if (inOrders) orders[in.index].node1.param1 = whole; break;
      case kInputOrderNode2Length:
        if (!inOrders) break;
        // Remembers the first ATR length of each side for the sharing step below.
        if (g.SharedATR != 0 && IsATROrder(orders[in.index]) && !haveATR[side]) {
          haveATR[side] = true;
          atr[side] = whole;
        }
        orders[in.index].node2.param1 = whole;
        break;
      case kInputOrderNode3Length: if (inOrders) orders[in.index].node3.param1 = whole; break;
      case kInputOrderAmount: if (inOrders) orders[in.index].amount = in.value; break;
      case kInputOrderSecondAmount: if (inOrders) orders[in.index].secondAmount = in.value; break;
      case kInputOrderExitTime: if (inOrders) orders[in.index].exitTime = whole; break;
      case kInputEntryFromTime: s.EntryStartTime = TodayAt(in.value); break;
      case kInputEntryToTime: s.EntryEndTime = TodayAt(in.value); break;
      default: break;
    }
  }
  const bool symmetric = s.MarketSides == 2 && s.LongShortSymmetry != 0;
  // Mirroring rebuilds the short trees, replacing what the loop wrote there; done before the loop,
  // it would copy the old long values.
  if (symmetric) {
    MirrorTree(g.LongEntryTree, g.ShortEntryTree);
    if (FindOrderOfType(kExitAtMarket, g.LongOrders) > 0) MirrorTree(g.LongExitTree, g.ShortExitTree);
    g.MirrorOrders();
  }
  if (g.SharedATR == 0) return;
  // Gives the side's ATR orders one common length, or 0 when the list held none.
  for (GPOrder& o : g.LongOrders)
    if (IsATROrder(o)) o.node2.param1 = haveATR[0] ? atr[0] : 0;
  const bool shortFromLong = symmetric;
  for (GPOrder& o : g.ShortOrders)
    if (IsATROrder(o)) {
      // A symmetric strategy has no short order inputs in the list, so its short orders take the
      // long side's length.
      const std::int32_t k = shortFromLong ? 0 : 1;
      o.node2.param1 = haveATR[k] ? atr[k] : 0;
    }
}
