/*
 * Writes node records byte by byte in the layouts of several file versions and checks what
 * GPNode::Serialize makes of them. Bytes collects what a callback stores, and Load reads it back
 * under a given version, which must be set on the archive before the node is read. Older layouts
 * hold fewer fields, so the tests also fix how types are renumbered and how missing values are
 * filled in.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Archive.h"
#include "rules/GPNode.h"

namespace {

using platform::Archive;
using platform::ArchiveException;

std::vector<std::uint8_t> Bytes(const std::function<void(Archive&)>& write) {
  Archive out = Archive::StoreToMemory();
  write(out);
  return out.TakeBytes();
}

GPNode Load(std::vector<std::uint8_t> bytes, std::int32_t version) {
  Archive in = Archive::LoadFromMemory(std::move(bytes));
  in.SetSchema(version);
  GPNode node;
  node.Serialize(in);
  // Leftover bytes would mean that the reader took the wrong layout for this version, and in a
  // real file the next object would then start at the wrong place. The archive's schema must also
  // survive, whatever schema the record itself carries.
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(in.GetSchema(), version);
  return node;
}

// Node type, value, value type and arity: the head every version starts with.
void WriteHead(Archive& a, std::int32_t type, std::int32_t valType, std::int32_t arity = 0) {
  a.WriteInt32(type);
  a.WriteDouble(2.5);
  a.WriteInt32(valType);
  a.WriteInt32(arity);
}

// A record of a version between 24100 and 33300: four slots with values.
std::vector<std::uint8_t> FourSlotRecord(std::int32_t type, std::int32_t valType,
                                         std::array<std::int32_t, 4> slotTypes = {8, 1, 14, 14},
                                         std::array<double, 4> slotValues = {}) {
  // All four slots are written although the arity is 2: in these versions the slot count does not
  // follow the arity.
  return Bytes([&](Archive& a) {
    WriteHead(a, type, valType, 2);
    a.WriteInt32(30000);  // schema
    a.WriteInt32(3);      // bar shift
    a.WriteInt32(1);      // data series
    for (std::size_t i = 0; i < 4; ++i) {
      a.WriteInt32(slotTypes[i]);
      a.WriteDouble(slotValues[i]);
    }
  });
}

TEST(GPNodeArchive, CurrentRecordRoundTrips) {
  GPNode node;
  node.nodeType = 54;
  node.value = 1.25;
  node.valType = 17;
  node.arity = 2;
  node.argTypes.Add(8);
  node.argTypes.Add(1);
  node.barShift = 4;
  node.dataSeries = 2;
  node.fixedValue = 3.5;
  const auto bytes = Bytes([&](Archive& a) { node.Serialize(a); });
  // 20 bytes of head, 4 of schema, 8 for the two argument types, 4 each for bar shift and data
  // series, and 8 for the fixed value make 48.
  EXPECT_EQ(bytes.size(), 48u);
  const GPNode back = Load(bytes, kCurrentNodeSchema);
  EXPECT_EQ(back.nodeType, 54);
  EXPECT_EQ(back.value, 1.25);
  EXPECT_EQ(back.valType, 17);
  EXPECT_EQ(back.arity, 2);
  EXPECT_EQ(back.schema, kCurrentNodeSchema);
  EXPECT_EQ(back.argTypes, node.argTypes);
  EXPECT_EQ(back.barShift, 4);
  EXPECT_EQ(back.dataSeries, 2);
  EXPECT_EQ(back.fixedValue, 3.5);
}

TEST(GPNodeArchive, OldTypesAreRenumbered) {
  struct Case {
    std::int32_t version, type, valType, expectedType, expectedValType;
  };
  // The same number means different things by version: type 80 becomes 101 from version 20000 but
  // stays 80 from 30000, and value type 16 becomes 60 from 15000 but stays 16 from 15201. Low
  // types such as 52 keep their number.
  const Case cases[] = {
      {12220, 60, 8, 103, 8},  {12220, 52, 8, 52, 8},   {20000, 80, 8, 101, 8},  {20000, 74, 8, 74, 8},
      {30000, 80, 8, 80, 8},   {15000, 7, 16, 7, 60},   {15000, 7, 40, 7, 63},   {20100, 7, 37, 7, 60},
      {25000, 7, 40, 7, 40},   {15201, 7, 16, 7, 16},
  };
  for (const Case& c : cases) {
    const auto bytes = Bytes([&](Archive& a) {
      WriteHead(a, c.type, c.valType);
      a.WriteInt32(c.version);
      // The layout grows with the version. 14100 and older end after one retired field, 15000 has
      // a bar shift and three slots, 20000 has four slots, and only versions past 24100 add the
      // data series.
      if (c.version <= 14100) {
        a.WriteInt32(0);  // retired field
        return;
      }
      a.WriteInt32(0);                        // bar shift
      if (c.version > 24100) a.WriteInt32(0);  // data series
      for (int slot = 0; slot < (c.version > 16310 ? 4 : 3); ++slot) {
        a.WriteInt32(14);
        a.WriteDouble(0.0);
      }
    });
    const GPNode node = Load(bytes, c.version);
    EXPECT_EQ(node.nodeType, c.expectedType) << c.version << " " << c.type;
    EXPECT_EQ(node.valType, c.expectedValType) << c.version << " " << c.valType;
  }
}

TEST(GPNodeArchive, FourSlotRecordsTakeTheFixedValueFromTheirSlots) {
  // The fixed value comes from the third slot, 1.0, and not from the 7.0 in the fourth. All four
  // slot types are kept.
  const GPNode node = Load(FourSlotRecord(53, 8, {8, 1, 18, 19}, {0.0, 0.0, 1.0, 7.0}), 30000);
  EXPECT_EQ(node.argTypes.count, 4);
  EXPECT_EQ(node.argTypes[2], 18);
  EXPECT_EQ(node.fixedValue, 1.0);
  EXPECT_EQ(node.barShift, 3);
  EXPECT_EQ(node.dataSeries, 1);
  EXPECT_EQ(node.schema, 30000);
}

TEST(GPNodeArchive, OldestRecordsTakeTheirSlotTypesFromTheType) {
  struct Case {
    std::int32_t version, type;
    std::vector<GPValType> slots;
  };
  // These records store no slots, so the reader derives three from the node type, whatever arity
  // was written, and fills unused ones with 14.
  const Case cases[] = {
      {14100, 53, {8, 1, 18}},   // "Standard Deviation" still had three arguments
      {14100, 7, {12, 1, 14}},   // "Simple Mov Ave"
      {11000, 44, {14, 14, 14}}, // "Accumulation/Distribution" had none
      {12220, 60, {14, 14, 14}}, // a custom indicator (renumbered to 103)
  };
  for (const Case& c : cases) {
    const auto bytes = Bytes([&](Archive& a) {
      WriteHead(a, c.type, 8, 1);
      // Version 11000 stores no schema of its own, so the node must end up with 11000. The retired
      // field comes only from 12111 on; its -7 must be skipped and not land in the bar shift,
      // which is checked to be 0.
      if (c.version > 11000) a.WriteInt32(c.version);
      if (c.version >= 12111) a.WriteInt32(-7);  // retired field
    });
    const GPNode node = Load(bytes, c.version);
    EXPECT_EQ(std::vector<GPValType>(node.argTypes.begin(), node.argTypes.end()), c.slots) << c.type;
    EXPECT_EQ(node.schema, c.version > 11000 ? c.version : 11000);
    EXPECT_EQ(node.barShift, 0);
    EXPECT_EQ(node.fixedValue, 0.0);
  }
}

TEST(GPNodeArchive, DamagedRecordsFailAndChangeNothing) {
  GPNode good;
  good.nodeType = 22;
  good.value = 9.0;
  const auto current = Bytes([&](Archive& a) {
    GPNode node;
    node.nodeType = 7;
    node.arity = 2;
    node.argTypes.SetSize(2);
    node.Serialize(a);
  });
  // The first record loses only its last byte, so type and value have already been read when it
  // fails. The node can keep its old contents only if Serialize assigns nothing before the whole
  // record is read.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      std::vector<std::uint8_t>(current.begin(), current.end() - 1),                  // truncated
      Bytes([](Archive& a) { WriteHead(a, 7, 8, 1000000); a.WriteInt32(50100); }),  // arity out of range
      Bytes([](Archive& a) { WriteHead(a, 7, 8, -1); a.WriteInt32(50100); }),
  };
  for (const auto& bytes : damaged) {
    Archive in = Archive::LoadFromMemory(bytes);
    in.SetSchema(kCurrentNodeSchema);
    // Each record gets a fresh copy whose type 22 and value 9.0 differ from those in the damaged
    // records, so a partial load would show.
    GPNode node = good;
    EXPECT_THROW(node.Serialize(in), ArchiveException);
    EXPECT_EQ(node.nodeType, 22);
    EXPECT_EQ(node.value, 9.0);
  }
}

}  // namespace
