#pragma once
// The archived form of one market inside projects, strategy files, chart records
// and network results: its symbol record, range, bar settings, costs and
// parameter ranges, never its bars.

#include <string>

#include "core/GPArray.h"
#include "data/GPPrices.h"

namespace platform {
class Archive;
}

// Stores the newest layout, or loads the layout of the file version set on the
// archive (nothing for 10100 and older), which it leaves set. Loading starts from
// GPPrices::Reset. A record older than 17211 names its data file by path: the
// file is found again through `folders` (records up to 16100 add its folder to
// them) and the market's range is pulled onto the file's dates.
void SerializeMarketPrices(GPPrices& market, platform::Archive& archive, GPArray<std::wstring>& folders);

// The fewest bytes a stored market record takes in any layout: bounds a count of
// records read from a file.
inline constexpr std::size_t kMinMarketRecordBytes = 84;
