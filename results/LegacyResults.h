#pragma once
// The results of project files up to 20100, which genomes stored piece by piece
// instead of as one results record, and the tidying every genome load ends with.

#include <cstdint>

class GPResults;
namespace platform {
class Archive;
}

// Up to 20100, after the rule of the data dates: the fitness of the test,
// validation and all-segments segments and the significance (from 17211 on),
// then the metric sets read by the file's version.
void ReadOldResults(platform::Archive& archive, std::int32_t version, GPResults& results);

// Genome fields that the oldest records (10100 and earlier) keep among their results.
struct OldestGenomeFields {
  std::int32_t maxBarsBack = 0;
  double creationTime = 0.0;
  std::int32_t memberNumber = 0;
  std::int32_t inputCount = 0;
};
// The oldest layout after the code text: training fitness and metrics, copied
// into the all-segments set, and (after 10000) the input count and the trades'
// profits.
void ReadOldestResults(platform::Archive& archive, std::int32_t version, GPResults& results,
                       OldestGenomeFields& fields);

// Up to 13010 the all-segments set was not stored: it becomes the training and
// test trades in the order of the evaluation, the last one taking the stored
// open-at-end value.
void RebuildAllSegments(GPResults& results, std::int32_t testFirst, std::int32_t openAtEnd);

// Only the all-segments set keeps its trades in memory.
void FreeSegmentTrades(GPResults& results);
