#pragma once
// GPArray<T>: growable array of elements that own resources; copies use T's assignment.
// GPArrayF<T>: the same for plain records, numbers and enums; copies are byte copies.

#include "core/GrowableArray.h"

template <class T>
class GPArray : public core_detail::GrowableArray<T, false> {
 public:
  using core_detail::GrowableArray<T, false>::GrowableArray;
};

template <class T>
class GPArrayF : public core_detail::GrowableArray<T, true> {
 public:
  using core_detail::GrowableArray<T, true>::GrowableArray;
};
