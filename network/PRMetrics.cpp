/*
 * Holds the metric values of a segment with their valid flag and moves them to and from an
 * archive. Loading resets first, so a file without metrics leaves zeros that are not valid.
 */
#include "network/PRMetrics.h"

#include "core/OutputMessages.h"
#include "platform/Archive.h"

void PRMetrics::Reset() {
  values.Allocate(kPRMetricCount);
  if (values.items != nullptr) {
    values.count = kPRMetricCount;
    values.SetAll(0.0);
  }
  valid = 0;
}

double PRMetrics::Value(std::int32_t metric) const {
  return metric >= 0 && metric < values.count ? values[metric] : 0.0;
}

void PRMetrics::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteInt32(values.count);
    for (double v : values) archive.WriteDouble(v);
    archive.WriteInt32(valid);
    return;
  }
  Reset();
  if (archive.GetSchema() < 47101) return;
  bool memoryFailed = false;
  try {
    const std::int32_t n = archive.ReadCount(sizeof(double));
    // A file with 12 values still gets 20 slots, and one with 25 keeps them all.
    const std::int32_t size = n > kPRMetricCount ? n : kPRMetricCount;
    values.SetSize(size);
    if (values.error != 0 || values.count != size) {
      // Set before Fail so that the handler below does not post a second message about the file
      // contents.
      memoryFailed = true;
      PostOutputMessage(L"Data not read. Memory error allocating arrays for file reading.", 1);
      archive.Fail(platform::ArchiveException::Cause::BadData, "prediction metrics could not be allocated");
    }
    for (std::int32_t i = 0; i < n; ++i) values[i] = archive.ReadDouble();
    valid = archive.ReadInt32();
  } catch (const platform::ArchiveException&) {
    if (!memoryFailed) PostOutputMessage(L"Data not read. Incompatible file contents.", 1);
    throw;
  }
}
