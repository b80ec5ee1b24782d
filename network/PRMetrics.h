#pragma once
// The 20 prediction metrics of one data segment of a network run.

#include <cstdint>

#include "core/GPArray.h"
#include "platform/Serializable.h"

inline constexpr std::int32_t kPRMetricCount = 20;

// Metric numbers (index into PRMetrics::values).
enum PRMetricId : std::int32_t {
  kPRMeanSqrError = 0,
  kPRNetPoints = 1,
  kPRNetPointsPerBar = 2,
  kPRPctGainPerBar = 3,
  kPRGainRatio = 4,
  kPRDirCorrectPct = 5,
  kPRAveErrorPct = 6,
  kPRAveErrorPts = 7,
  kPRMaxErrorPct = 8,
  kPRMaxErrorPts = 9,
  kPRMinErrorPct = 10,
  kPRMinErrorPts = 11,
  kPRComplexity = 12,
};

class PRMetrics : public platform::Serializable {
 public:
  GPArrayF<double> values;  // by metric number
  std::int32_t valid = 0;   // 1 when computed for this segment

  PRMetrics() { Reset(); }

  // 20 zeros, not valid. A refused allocation leaves the values empty with the error flag set.
  void Reset();
  // The value of a metric, 0 when the values do not reach it.
  double Value(std::int32_t metric) const;

  // Count, the values as doubles, the valid flag. Loading from files older than
  // 47101 reads nothing. A load that fails is reported and then passed on, so the
  // enclosing record never reads on from a misaligned position.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "PRMetrics"; }
};
