// The node record inside strategy and project files. Files of every version since
// 10000 are read; the current layout is always written.

#include <limits>

#include "platform/Archive.h"
#include "rules/DefaultSettings.h"
#include "rules/GPNode.h"

namespace {

// Version gates of the node record.
constexpr std::int32_t kSchemaField = 11000;       // above: the record carries its schema
constexpr std::int32_t kOldSlotsFrom = 12111;      // to 14100: one retired field
constexpr std::int32_t kNoSlots = 14100;           // up to: no shift, series or slot types
constexpr std::int32_t kThreeSlots = 16310;        // up to: three slots, else four
constexpr std::int32_t kSeriesField = 24100;       // above: the data series
constexpr std::int32_t kSlotValues = 33300;        // up to: four slots with values; above: one per argument
constexpr std::int32_t kCustomAt53 = 12220;        // up to: custom types started at 53
constexpr std::int32_t kCustomAt75 = 25000;        // up to: custom types started at 75
constexpr std::int32_t kValueTypesMoved = 20100;   // up to: value types from 37 sat 23 lower
constexpr std::int32_t kCustomValueAt16 = 15200;   // up to: the custom value type was 16

GPNodeType RenumberedNodeType(GPNodeType type, std::int32_t version, const platform::Archive& archive) {
  std::int32_t raise = 0;
  if (version <= kCustomAt53 && type >= 53) raise = 43;
  else if (version > kCustomAt53 && version <= kCustomAt75 && type >= 75) raise = 21;
  if (type > std::numeric_limits<std::int32_t>::max() - raise)
    archive.Fail(platform::ArchiveException::Cause::BadData, "node type out of range");
  return type + raise;
}

GPValType RenumberedValueType(GPValType valType, std::int32_t version, const platform::Archive& archive) {
  if (version <= kValueTypesMoved && valType >= 37) {
    if (valType > std::numeric_limits<std::int32_t>::max() - 23)
      archive.Fail(platform::ArchiveException::Cause::BadData, "value type out of range");
    valType += 23;
  }
  if (version <= kCustomValueAt16 && valType == kValCustomPlaceholder) valType = kFirstCustomValType;
  return valType;
}

}  // namespace

void GPNode::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteInt32(nodeType);
    archive.WriteDouble(value);
    archive.WriteInt32(valType);
    archive.WriteInt32(arity);
    archive.WriteInt32(schema);
    archive.WriteInt32(barShift);
    archive.WriteInt32(dataSeries);
    for (std::int32_t slot = 0; slot < arity; ++slot)
      archive.WriteInt32(slot < argTypes.count ? argTypes[slot] : kValUndefined);
    archive.WriteDouble(fixedValue);
    return;
  }

  // Read into a scratch node so that a damaged record changes nothing.
  const std::int32_t v = archive.GetSchema();
  GPNode loaded;
  loaded.returnType = returnType;
  loaded.desc_ = desc_;
  loaded.nodeType = archive.ReadInt32();
  loaded.value = archive.ReadDouble();
  loaded.valType = archive.ReadInt32();
  loaded.arity = archive.ReadInt32();
  if (loaded.arity < 0 || loaded.arity > SlotTypeList::kMaxSlots)
    archive.Fail(platform::ArchiveException::Cause::BadData, "node arity out of range");
  loaded.schema = v > kSchemaField ? archive.ReadInt32() : kSchemaField;
  if (v >= kOldSlotsFrom && v <= kNoSlots) archive.ReadInt32();

  const std::int32_t slots = v > kSlotValues ? loaded.arity : (v > kThreeSlots ? 4 : 3);
  loaded.argTypes.SetSize(slots);
  if (v > kNoSlots) {
    loaded.barShift = archive.ReadInt32();
    if (v > kSeriesField) loaded.dataSeries = archive.ReadInt32();
    bool fixedFound = false;
    for (std::int32_t slot = 0; slot < slots; ++slot) {
      loaded.argTypes[slot] = archive.ReadInt32();
      if (v > kSlotValues) continue;
      const double slotValue = archive.ReadDouble();
      const GPValType type = loaded.argTypes[slot];
      if (!fixedFound && (type == 18 || type == 19)) {
        loaded.fixedValue = slotValue;
        fixedFound = true;
      }
    }
    if (v > kSlotValues) loaded.fixedValue = archive.ReadDouble();
  }

  loaded.nodeType = RenumberedNodeType(loaded.nodeType, v, archive);
  loaded.valType = RenumberedValueType(loaded.valType, v, archive);

  if (v <= kNoSlots) {
    // These files carry no slot types: take the ones the type had in that version.
    GPNodeDesc old;
    old.SetType(loaded.nodeType, v, 0, DefaultNodeSettings());
    for (std::int32_t slot = 0; slot < slots; ++slot)
      loaded.argTypes[slot] = slot < old.argTypes.count ? old.argTypes[slot] : kValUndefined;
  }
  *this = loaded;
}
