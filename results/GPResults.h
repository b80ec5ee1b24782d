#pragma once
// The evaluation result of one strategy: six metric sets, the fitness per data
// segment, the significance test's outcome and the working values of the last run.

#include <array>
#include <cstdint>

#include "core/GPArray.h"
#include "platform/Serializable.h"
#include "results/CMetric.h"
#include "results/DateValue.h"

// The six metric sets of a result.
enum ResultSet : std::int32_t {
  ResultTrain = 0,
  ResultTest = 1,
  ResultValidate = 2,
  ResultAllSegs = 3,  // the complete trade list; the only set with equity points
  ResultAllLong = 4,
  ResultAllShort = 5,
};

inline constexpr std::int32_t kResultSetCount = 6;
inline constexpr std::int32_t kSegmentCount = 4;  // Train, Test, Validate, All Segs

class GPResults : public platform::Serializable {
 public:
  std::array<CMetric, kResultSetCount> metrics;
  std::int32_t onBuildMarkets = 1;  // the last run used the build markets and dates
  std::array<double, kSegmentCount> fitness{};
  double significance = -1.0;  // -1: not computed
  std::int32_t keepEquityCurve = 0;

  // Working values of a run: neither copied nor stored.
  std::int32_t hasCurveMarkets = 0;
  double curveTotal = 0.0;
  GPArray<DateValue> curvePoints;
  double runEquity = 0.0;
  std::int32_t curveCursor = 0;
  double aveLossPerUnit = 0.0;

  GPResults() = default;
  // A copy starts with fresh working values.
  GPResults(const GPResults& other) : platform::Serializable() { *this = other; }
  // Copies the fitness, the significance, the six metric sets (values, dates,
  // starting equity, counts, trades and points), onBuildMarkets and
  // keepEquityCurve; the working values keep this record's contents.
  GPResults& operator=(const GPResults& other);
  // The same without the sets' trades and points (see CMetric::AssignScores).
  void AssignScores(const GPResults& other);
  // Moves hand over every block, the working values' included.
  GPResults(GPResults&&) noexcept = default;
  GPResults& operator=(GPResults&&) noexcept = default;

  // Before each evaluation. With clearFitness non-zero the four fitness values
  // become 0; always the significance becomes -1 and the metric sets, the build
  // markets flag, both curve flags, the run's equity and average loss per unit
  // are reset. curvePoints is not touched.
  void Reset(std::int32_t clearFitness);
  // The same for the next evaluation of this genome: the metric sets keep their storage.
  void ResetKeepingStorage(std::int32_t clearFitness);

  // Loading reads by the archive's schema number (the file version). A record
  // that cannot be read posts "Results data not read. Incompatible file
  // contents." to the Messages queue and raises an ArchiveException carrying that
  // text, so that the document's load fails instead of reading on from a
  // misaligned position.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "GPResults"; }

 private:
  void ClearRunFigures();
  void LoadFrom(platform::Archive& archive, std::int32_t version);
};
