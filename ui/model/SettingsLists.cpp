/*
 * Turns lists of integers or strings into bytes and back through an archive. The typed functions
 * hand a reader or writer for one element to shared templates, which deal with the count, the loop
 * and, on reading, archive errors.
 */
#include "ui/model/SettingsLists.h"

#include "platform/Archive.h"
#include "platform/ArchiveException.h"

namespace {

void WriteCount(platform::Archive& ar, std::size_t count) {
  // 0xFFFF marks the long form, so 65534 elements take a 2-byte count and 65535 already take 6
  // bytes.
  if (count < 0xFFFF) {
    ar.WriteUInt16(static_cast<std::uint16_t>(count));
  } else {
    ar.WriteUInt16(0xFFFF);
    ar.WriteUInt32(static_cast<std::uint32_t>(count));
  }
}

std::int64_t ReadCount(platform::Archive& ar, std::size_t bytesEach) {
  std::int64_t count = ar.ReadUInt16();
  if (count == 0xFFFF) count = ar.ReadUInt32();
  // The count comes from stored bytes, so it is checked here before ReadList sizes its vector by
  // it.
  ar.RequireItems(count, bytesEach);
  return count;
}

template <class T, class Write>
std::vector<std::uint8_t> ArchiveList(const std::vector<T>& values, Write write) {
  platform::Archive ar = platform::Archive::StoreToMemory();
  WriteCount(ar, values.size());
  for (const T& v : values) write(ar, v);
  return ar.TakeBytes();
}

// The list the bytes hold; empty where they hold none or are damaged.
template <class T, class Read>
std::vector<T> ReadList(const std::vector<std::uint8_t>& bytes, std::size_t bytesEach, Read read) {
  if (bytes.empty()) return {};
  try {
    platform::Archive ar = platform::Archive::LoadFromMemory(bytes);
    // An archive error part way through ends in the catch, so a list comes back whole or empty.
    std::vector<T> values(static_cast<std::size_t>(ReadCount(ar, bytesEach)));
    for (T& v : values) v = read(ar);
    return values;
  } catch (const platform::ArchiveException&) {
    return {};
  }
}

}  // namespace

std::vector<std::uint8_t> ArchiveIntList(const std::vector<std::int32_t>& values) {
  return ArchiveList(values, [](platform::Archive& ar, std::int32_t v) { ar.WriteInt32(v); });
}

std::vector<std::int32_t> ReadIntList(const std::vector<std::uint8_t>& bytes) {
  return ReadList<std::int32_t>(bytes, 4, [](platform::Archive& ar) { return ar.ReadInt32(); });
}

std::vector<std::uint8_t> ArchiveStringList(const std::vector<std::wstring>& values) {
  return ArchiveList(values, [](platform::Archive& ar, const std::wstring& v) { ar.WriteString(v); });
}

std::vector<std::wstring> ReadStringList(const std::vector<std::uint8_t>& bytes) {
  // Strings vary in length, so the check counts just one byte for each.
  return ReadList<std::wstring>(bytes, 1, [](platform::Archive& ar) { return ar.ReadString(); });
}
