// The order record inside strategy and project files. Files of every version since
// 10000 are read; the current layout is always written.

#include "platform/Archive.h"
#include "rules/GPOrder.h"

namespace {

using platform::Archive;
using platform::ArchiveException;

// Version gates of the order record.
constexpr std::int32_t kFullLayout = 41000;     // above: every field of every node group
constexpr std::int32_t kLayoutCodes = 10100;    // up to: a layout code with two lengths
constexpr std::int32_t kFixedTimeField = 12310; // above: the fixed-exit-time flag
constexpr std::int32_t kStoredTypes = 12220;    // above: the type code as it stands
constexpr std::int32_t kElevenTypes = 11100;    // above (to 12220): eleven type codes

constexpr GPOrderType kTypesTo11100[] = {0, 1, 2, 3, 4, 5, 8, 9, 11, 12};
constexpr GPOrderType kTypesTo12220[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12};

constexpr GPNodeType kHighest = 16, kLowest = 15, kHigh = 20, kLow = 21, kClose = 22, kAveTrueRange = 13;

void StoreNode(Archive& ar, const OrderNode& node) {
  ar.WriteInt32(node.nodeType);
  ar.WriteInt32(node.inputType);
  ar.WriteInt32(node.param1);
  ar.WriteInt32(node.param2);
  ar.WriteDouble(node.realParam);
  ar.WriteInt32(node.barShift);
}

void LoadNode(Archive& ar, OrderNode& node) {
  node.nodeType = ar.ReadInt32();
  node.inputType = ar.ReadInt32();
  node.param1 = ar.ReadInt32();
  node.param2 = ar.ReadInt32();
  node.realParam = ar.ReadDouble();
  node.barShift = ar.ReadInt32();
}

GPOrderType CheckedType(const Archive& ar, GPOrderType type) {
  if (type < 0 || type >= kOrderTypeCount) ar.Fail(ArchiveException::Cause::BadData, "order type out of range");
  return type;
}

template <std::size_t N>
GPOrderType MappedType(const Archive& ar, std::int32_t code, const GPOrderType (&types)[N]) {
  if (code < 0 || code >= static_cast<std::int32_t>(N))
    ar.Fail(ArchiveException::Cause::BadData, "order type code out of range");
  return types[code];
}

// The first files held one of a few fixed orders, named by a layout code.
void LoadLayoutCode(Archive& ar, GPOrder& order) {
  const std::int32_t code = ar.ReadInt32();
  const std::int32_t a = ar.ReadInt32();
  const std::int32_t b = ar.ReadInt32();
  order.amount = ar.ReadDouble();
  order.secondAmount = ar.ReadDouble();
  order.exitTime = ar.ReadInt32();

  const bool isLong = order.side == kSideLong;
  auto channel = [&] {  // the highest high (long) or lowest low (short) of A bars
    order.node1.nodeType = isLong ? kHighest : kLowest;
    order.node1.inputType = isLong ? kHigh : kLow;
    order.node1.param1 = a;
  };
  auto atrOffset = [&] {
    order.node2.nodeType = kAveTrueRange;
    order.node2.param1 = b;
  };
  switch (code) {
    case 0: order.type = 0; break;
    case 1: order.type = 1; channel(); break;
    case 2: order.type = 1; order.node1.nodeType = kClose; atrOffset(); break;
    case 3: order.type = 1; order.node1.nodeType = isLong ? kHigh : kLow; atrOffset(); break;
    case 4: order.type = 1; channel(); atrOffset(); break;
    case 5: order.type = 3; atrOffset(); break;
    case 6: order.type = 4; atrOffset(); break;
    case 7: order.type = 5; order.node1.param1 = a; break;
    case 8: order.type = 8; atrOffset(); break;
    case 9: order.type = 9; break;
    case 10: order.type = 11; break;
    default: order.type = kOrderUndefined; break;
  }
}

void LoadCompact(Archive& ar, GPOrder& order, std::int32_t v) {
  const std::int32_t code = ar.ReadInt32();
  if (v > kStoredTypes) order.type = CheckedType(ar, code);
  else if (v > kElevenTypes) order.type = MappedType(ar, code, kTypesTo12220);
  else order.type = MappedType(ar, code, kTypesTo11100);
  order.node1.nodeType = ar.ReadInt32();
  order.node1.inputType = ar.ReadInt32();
  order.node1.param1 = ar.ReadInt32();
  order.node2.nodeType = ar.ReadInt32();
  order.node3.nodeType = ar.ReadInt32();
  order.node2.inputType = ar.ReadInt32();
  order.node3.inputType = ar.ReadInt32();
  order.node2.param1 = ar.ReadInt32();
  order.node3.param1 = ar.ReadInt32();
  order.absDifference = ar.ReadInt32();
  order.amount = ar.ReadDouble();
  order.secondAmount = ar.ReadDouble();
  order.exitTime = ar.ReadInt32();
  if (v > kFixedTimeField) order.fixedExitTime = ar.ReadInt32();
}

}  // namespace

void GPOrder::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteInt32(type);
    StoreNode(archive, node1);
    StoreNode(archive, node2);
    StoreNode(archive, node3);
    archive.WriteInt32(absDifference);
    archive.WriteDouble(amount);
    archive.WriteDouble(secondAmount);
    archive.WriteInt32(exitTime);
    archive.WriteInt32(fixedExitTime);
    return;
  }
  Load(archive);
}

void GPOrder::Load(platform::Archive& archive) {
  const std::int32_t v = archive.GetSchema();
  // Read into a reset scratch order so that a damaged record changes nothing.
  GPOrder loaded(side);
  if (v > kFullLayout) {
    loaded.type = CheckedType(archive, archive.ReadInt32());
    LoadNode(archive, loaded.node1);
    LoadNode(archive, loaded.node2);
    LoadNode(archive, loaded.node3);
    loaded.absDifference = archive.ReadInt32();
    loaded.amount = archive.ReadDouble();
    loaded.secondAmount = archive.ReadDouble();
    loaded.exitTime = archive.ReadInt32();
    loaded.fixedExitTime = archive.ReadInt32();
  } else if (v > kLayoutCodes) {
    LoadCompact(archive, loaded, v);
  } else {
    LoadLayoutCode(archive, loaded);
  }
  // Price exits of these files were placed from the entry price.
  if (v <= kFullLayout && (loaded.type == kExitAtTargetPrice || loaded.type == kProtectiveStopPrice))
    loaded.node1.nodeType = kNodeZero;
  archive.SetSchema(v);
  *this = loaded;
}
