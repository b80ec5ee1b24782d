#include "ui/model/SettingsLists.h"

#include "platform/Archive.h"
#include "platform/ArchiveException.h"

namespace {

void WriteCount(platform::Archive& ar, std::size_t count) {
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
  ar.RequireItems(count, bytesEach);
  return count;
}

}  // namespace

std::vector<std::uint8_t> ArchiveIntList(const std::vector<std::int32_t>& values) {
  platform::Archive ar = platform::Archive::StoreToMemory();
  WriteCount(ar, values.size());
  for (std::int32_t v : values) ar.WriteInt32(v);
  return ar.TakeBytes();
}

std::vector<std::int32_t> ReadIntList(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return {};
  try {
    platform::Archive ar = platform::Archive::LoadFromMemory(bytes);
    std::vector<std::int32_t> values(static_cast<std::size_t>(ReadCount(ar, 4)));
    for (std::int32_t& v : values) v = ar.ReadInt32();
    return values;
  } catch (const platform::ArchiveException&) {
    return {};
  }
}

std::vector<std::uint8_t> ArchiveStringList(const std::vector<std::wstring>& values) {
  platform::Archive ar = platform::Archive::StoreToMemory();
  WriteCount(ar, values.size());
  for (const std::wstring& v : values) ar.WriteString(v);
  return ar.TakeBytes();
}

std::vector<std::wstring> ReadStringList(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return {};
  try {
    platform::Archive ar = platform::Archive::LoadFromMemory(bytes);
    std::vector<std::wstring> values(static_cast<std::size_t>(ReadCount(ar, 1)));
    for (std::wstring& v : values) v = ar.ReadString();
    return values;
  } catch (const platform::ArchiveException&) {
    return {};
  }
}
