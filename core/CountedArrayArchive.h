#pragma once
// Loading and storing a counted array: a 32-bit count, then that many element
// records. A load bounds the count by the bytes left before it sizes anything,
// fails the archive when the storage is refused, reads the elements into a new
// array and replaces the target only once all are read, so a damaged record
// leaves the target as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Archive.h"
#include "platform/ArchiveException.h"

// How a load fails when the storage for the elements is refused.
struct RefusedStorage {
  std::string_view detail;
  platform::ArchiveException::Cause cause = platform::ArchiveException::Cause::BadData;
};

namespace counted_array_detail {

template <class Array, class ReadElement>
void ReadElements(platform::Archive& archive, Array& array, std::int32_t count, const RefusedStorage& refused,
                  ReadElement& readElement) {
  array.RemoveAll();
  array.SetSize(count);
  if (array.GetSize() != count) archive.Fail(refused.cause, std::string(refused.detail));
  for (auto& element : array) readElement(element);
}

}  // namespace counted_array_detail

// Reads `count` elements of at least minBytesEach bytes each with
// readElement(element), the count coming from a record read earlier. A count
// the bytes left cannot hold fails with EndOfFile before any storage is sized.
template <class Array, class ReadElement>
void LoadArrayOfCount(platform::Archive& archive, Array& target, std::int32_t count, std::size_t minBytesEach,
                      const RefusedStorage& refused, ReadElement&& readElement) {
  archive.RequireItems(count, minBytesEach);
  Array loaded;
  counted_array_detail::ReadElements(archive, loaded, count, refused, readElement);
  target = std::move(loaded);
}

// Reads the count (negative: BadData; more than the bytes left can hold:
// EndOfFile), then the elements as LoadArrayOfCount.
template <class Array, class ReadElement>
void LoadCountedArray(platform::Archive& archive, Array& target, std::size_t minBytesEach,
                      const RefusedStorage& refused, ReadElement&& readElement) {
  const std::int32_t count = archive.ReadCount(minBytesEach);
  LoadArrayOfCount(archive, target, count, minBytesEach, refused, readElement);
}

// The same, read straight into the target for records that keep what was read
// before a failure (a damaged symbol library keeps the symbols it could read):
// the target is emptied once the count has been read and checked.
template <class Array, class ReadElement>
void LoadCountedArrayInPlace(platform::Archive& archive, Array& target, std::size_t minBytesEach,
                             const RefusedStorage& refused, ReadElement&& readElement) {
  const std::int32_t count = archive.ReadCount(minBytesEach);
  counted_array_detail::ReadElements(archive, target, count, refused, readElement);
}

// Writes the count, then each element with writeElement(element).
template <class Array, class WriteElement>
void StoreCountedArray(platform::Archive& archive, Array& source, WriteElement&& writeElement) {
  archive.WriteInt32(source.GetSize());
  for (auto& element : source) writeElement(element);
}
