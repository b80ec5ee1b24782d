#include "results/GPResults.h"

#include <exception>

#include "core/OutputMessages.h"
#include "platform/Archive.h"
#include "platform/WideString.h"
#include "results/ArchiveVersions.h"

namespace {
constexpr const wchar_t* kResultsNotReadText = L"Results data not read. Incompatible file contents.";
}

GPResults& GPResults::operator=(const GPResults& other) {
  if (this == &other) return *this;
  fitness = other.fitness;
  significance = other.significance;
  metrics = other.metrics;
  onBuildMarkets = other.onBuildMarkets;
  keepEquityCurve = other.keepEquityCurve;
  return *this;
}

void GPResults::AssignScores(const GPResults& other) {
  if (this == &other) return;
  fitness = other.fitness;
  significance = other.significance;
  for (std::size_t s = 0; s < metrics.size(); ++s) metrics[s].AssignScores(other.metrics[s]);
  onBuildMarkets = other.onBuildMarkets;
  keepEquityCurve = other.keepEquityCurve;
}

void GPResults::Reset(std::int32_t clearFitness) {
  if (clearFitness != 0) fitness.fill(0.0);
  significance = -1.0;
  for (CMetric& set : metrics) set.Reset();
  onBuildMarkets = 1;
  keepEquityCurve = 0;
  ClearRunFigures();
}

void GPResults::ResetKeepingStorage(std::int32_t clearFitness) {
  if (clearFitness != 0) fitness.fill(0.0);
  significance = -1.0;
  for (CMetric& set : metrics) set.ResetKeepingStorage();
  onBuildMarkets = 1;
  keepEquityCurve = 0;
  ClearRunFigures();
}

// A run that meets no bar leaves these as they are: they start from zero, so that
// what an evaluation leaves does not depend on the genome's earlier runs.
void GPResults::ClearRunFigures() {
  hasCurveMarkets = 0;
  runEquity = 0.0;
  aveLossPerUnit = 0.0;
}

void GPResults::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    for (double value : fitness) archive.WriteDouble(value);
    archive << significance << onBuildMarkets << keepEquityCurve;
    for (CMetric& set : metrics) set.Serialize(archive);
    return;
  }
  const std::int32_t version = archive.GetSchema();
  Reset(1);
  try {
    LoadFrom(archive, version);
  } catch (const std::exception& error) {
    // Reading on after a failed record would take the next object's bytes from
    // the middle of this one: report it and fail the whole load.
    PostOutputMessage(kResultsNotReadText, 1);
    const auto* archiveError = dynamic_cast<const platform::ArchiveException*>(&error);
    throw platform::ArchiveException(
        archiveError != nullptr ? archiveError->cause() : platform::ArchiveException::Cause::BadData,
        archive.FileName(), platform::ToUtf8(kResultsNotReadText));
  }
}

void GPResults::LoadFrom(platform::Archive& archive, std::int32_t version) {
  for (double& value : fitness) value = archive.ReadDouble();
  archive >> significance >> onBuildMarkets;
  if (version > archive_version::kNoEquityPoints) archive >> keepEquityCurve;
  for (CMetric& set : metrics) set.Serialize(archive);
}
