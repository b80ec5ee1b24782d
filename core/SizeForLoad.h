#pragma once
// Sizes an array for a load and fails the archive when the storage cannot be had,
// so that no element is ever read into storage that does not exist.

#include <cstdint>
#include <string>

#include "platform/Archive.h"

template <class Array>
void SizeForLoad(platform::Archive& archive, Array& array, std::int32_t count, const char* what) {
  array.SetSize(count);
  if (array.GetSize() != count)
    archive.Fail(platform::ArchiveException::Cause::BadData, std::string("out of memory for ") + what);
}
