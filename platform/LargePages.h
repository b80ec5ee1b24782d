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

}  // namespace platform
