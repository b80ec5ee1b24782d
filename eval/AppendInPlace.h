#pragma once
// Adds to a growable array in place while it has room, so that the adds of a
// hot loop over a list sized beforehand stay inline; grows it otherwise.

template <class Array, class T>
[[gnu::noinline]] void AppendGrowing(Array& a, const T& value) {
  a.Add(value);
}

template <class Array, class T>
inline void AppendInPlace(Array& a, const T& value) {
  if (a.count < a.capacity) [[likely]]
    a.items[a.count++] = value;
  else
    AppendGrowing(a, value);
}
