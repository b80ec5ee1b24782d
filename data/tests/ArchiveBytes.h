/*
 * Gives tests two byte vectors to compare: one spelled out through chained ByteWriter calls, the
 * other written by a record's own Serialize.
 */
#pragma once
// Builds expected archive bytes item by item, and stores records into memory.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Archive.h"

using Bytes = std::vector<std::uint8_t>;

struct ByteWriter {
  Bytes bytes;

  ByteWriter& Int(std::int32_t v) { return Raw(&v, 4); }
  ByteWriter& Dbl(double v) { return Raw(&v, 8); }
  // Uses a real archive, so the length prefix is whatever WriteString produces.
  ByteWriter& Str(const std::wstring& text) {
    platform::Archive archive = platform::Archive::StoreToMemory();
    archive.WriteString(text);
    return Raw(archive.TakeBytes());
  }
  ByteWriter& Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return *this;
  }
  ByteWriter& Raw(const Bytes& more) { return Raw(more.data(), more.size()); }
};

// The schema is set before Serialize, so a record can be stored in an older layout.
template <class Record>
Bytes Stored(Record&& record, std::int32_t schema) {
  platform::Archive archive = platform::Archive::StoreToMemory();
  archive.SetSchema(schema);
  record.Serialize(archive);
  return archive.TakeBytes();
}
