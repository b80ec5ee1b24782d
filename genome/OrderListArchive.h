#pragma once
// The order lists of the genome records. Each order is given the side of its list
// before it is written or read: older order records are converted by side.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPOrder.h"

namespace platform {
class Archive;
}

// Bytes of the shortest order record of any version, to bound order counts.
inline constexpr std::size_t kMinOrderRecordBytes = 16;

void WriteOrderList(platform::Archive& archive, GPArray<GPOrder>& orders, std::int32_t side);
// Empties the list, gives it room for max(16, count) orders and reads `count`
// orders (a count already read).
void ReadOrderList(platform::Archive& archive, GPArray<GPOrder>& orders, std::int32_t count, std::int32_t side);
// An order count as it sits in the record's head.
std::int32_t ReadOrderCount(platform::Archive& archive);
