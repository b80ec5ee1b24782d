#pragma once
// A count read from a file: never negative, and its items must fit in the bytes
// left, so a damaged count can neither misalign the reading nor size a huge block.

#include <cstddef>
#include <cstdint>

#include "platform/Archive.h"

inline std::int32_t ReadStoredCount(platform::Archive& archive, std::size_t bytesEach) {
  const std::int32_t n = archive.ReadInt32();
  if (n < 0) archive.Fail(platform::ArchiveException::Cause::BadData, "negative count");
  archive.RequireItems(n, bytesEach);
  return n;
}
