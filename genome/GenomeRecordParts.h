#pragma once
// The parts that the strategy-file and project-file records of a genome share:
// the head with the rule trees, orders and network indicator, and the trailing
// settings, markets and deep network.

#include <cstdint>

class QWGenome;
namespace platform {
class Archive;
}

// Node and order counts of the record's head.
struct GenomePartCounts {
  std::int32_t longEntry = 0, shortEntry = 0, longOrders = 0, shortOrders = 0, longExit = 0, shortExit = 0;
};

// Rows 1 to 8: counts, maximum depth and the shared ATR flag. Files of version
// 11100 and older have no exit counts, those up to 20100 a retired field after
// the depth (project files only, hence the flag).
GenomePartCounts ReadRecordCounts(platform::Archive& archive, QWGenome& genome, bool retiredField,
                                  bool exitCounts);
// Rows 9 to 14: the trees and orders, each order given the side of its list.
void ReadTreesAndOrders(platform::Archive& archive, QWGenome& genome, const GenomePartCounts& counts);

// Rows 1 to 25 as now written: head, trees, orders, network indicator, code text,
// max bars back, creation time, member number and input count.
void StoreRecordHead(platform::Archive& archive, QWGenome& genome);

// Both settings, both market sets and the deep network, each nested record
// reading the file version from the archive and handing it on; then the
// network's weights when the strategy uses it. A missing weight file leaves the
// network untrained, the genome still loads.
void LoadNestedRecords(platform::Archive& archive, QWGenome& genome, std::int32_t version);
void StoreNestedRecords(platform::Archive& archive, QWGenome& genome);
