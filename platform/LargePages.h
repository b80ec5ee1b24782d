#pragma once
// Prepares a large block that is about to be filled whole. On virtual machines
// the first touch of every small page of fresh memory costs a trap into the host,
// which dominates filling arrays of many megabytes. The block is backed with large
// pages where they fit inside it (so no memory beyond the block is taken) and its
// pages are made present in one call instead of a trap each. A mere hint: the
// block behaves the same whether or not the system follows it.

#include <cstddef>

namespace platform {

void PrepareLargeBlock(void* block, std::size_t bytes);

// A block of at least `bytes`, starting on a large-page bound and prepared as
// above, so that all of it is backed by large pages where the system has
// them: for memory that is kept and written over again and again. Null when
// refused (the allocation rules of Allocation.h apply). Given back with
// ReleaseLargePageBlock.
void* AllocateLargePageBlock(std::size_t bytes) noexcept;
void ReleaseLargePageBlock(void* block) noexcept;

}  // namespace platform
