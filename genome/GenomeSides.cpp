// The short side of a symmetric strategy derived from its long side, and the
// protective stop shared by both sides.

#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "rules/NodeDescTable.h"

namespace {

// The counterpart of a node type on the other side, by the descriptor table.
GPNodeType MirrorType(GPNodeType type) {
  const GPNodeDesc* desc = NodeDescTable.Find(type);
  return desc != nullptr && desc->mirrorFlag != 0 ? desc->mirrorType : type;
}

constexpr GPNodeType kBollingerBand = 54;
constexpr GPNodeType kKeltnerChannel = 56;

}  // namespace

void QWGenome::MirrorOrders() {
  ShortOrders = LongOrders;
  for (std::int32_t i = 0; i < ShortOrders.count; ++i) {
    GPOrder& order = ShortOrders[i];
    order.side = kSideShort;
    OrderNode& level = order.node1;
    level.nodeType = MirrorType(level.nodeType);
    const GPNodeDesc* desc = NodeDescTable.Find(level.nodeType);
    if (desc != nullptr && desc->arity > 1) level.inputType = MirrorType(level.inputType);
    // A band below the price on the long side lies above it on the short side.
    if (level.nodeType == kBollingerBand || level.nodeType == kKeltnerChannel)
      level.realParam = -LongOrders[i].node1.realParam;
  }
}

void QWGenome::MirrorProtectiveStop() {
  const std::int32_t longStop = FindProtectiveStop(LongOrders);
  const std::int32_t shortStop = FindProtectiveStop(ShortOrders);
  if (longStop >= 0) {
    GPOrder stop = LongOrders[longStop];
    stop.side = kSideShort;
    if (shortStop >= 0)
      ShortOrders[shortStop] = stop;
    else
      ShortOrders.Add(stop);
  } else if (shortStop >= 0) {
    GPOrder stop = ShortOrders[shortStop];
    stop.side = kSideLong;
    LongOrders.Add(stop);
  }
}
