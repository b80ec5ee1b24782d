#pragma once
// Watches the size of every allocation made through operator new in this process,
// the library's included (its nothrow requests resolve to the replacements in
// AllocationProbe.cpp).

#include <cstddef>

namespace inftest {

// The largest request seen since the probe was made.
class AllocationProbe {
 public:
  AllocationProbe();
  std::size_t Largest() const;
};

}  // namespace inftest
