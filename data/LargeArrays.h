#pragma once
// Arrays of a whole price file (a million bars and more) are filled right after
// they are sized: preparing their pages before the first write spares a
// trap per small page (see platform/LargePages.h).

#include "core/GPArray.h"
#include "platform/LargePages.h"

template <class T>
void PrepareLargeArray(GPArrayF<T>& array) {
  if (array.items != nullptr && array.capacity > 0)
    platform::PrepareLargeBlock(array.items, sizeof(T) * static_cast<std::size_t>(array.capacity));
}
