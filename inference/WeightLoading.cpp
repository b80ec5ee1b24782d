/*
 * Loads the counted floats of a weight file and splits them into tensors for a given shape. Both
 * steps work on a local object and move it to the caller only on success, so a failure leaves the
 * caller's earlier data in place.
 */
#include "inference/WeightLoading.h"

#include <filesystem>
#include <utility>

#include "core/FloatSave.h"
#include "platform/Archive.h"

namespace inference {

int LoadWeightFile(const char* path, GPArrayF<float>& weights) {
  if (path == nullptr || *path == '\0') return 0;
  FloatSave body;
  try {
    platform::Archive archive = platform::Archive::OpenForLoad(std::filesystem::path(path));
    body.Serialize(archive);
  } catch (const platform::ArchiveException&) {
    return 0;  // cannot be opened, or ends before its count of values
  }
  if (body.values.count <= 0) return 0;
  weights = std::move(body.values);
  return weights.count;
}

bool UnpackWeights(const GPArrayF<float>& weights, const lstm::Shape& shape, lstm::Tensors& tensors) {
  const std::int64_t expected = lstm::WeightCount(shape.inputs, shape.layers, shape.nodes);
  // The count must match exactly; a file for a smaller or larger network is refused before
  // unpacking.
  if (expected <= 0 || expected == lstm::kTooManyWeights || weights.count != expected) return false;
  lstm::Tensors unpacked;
  if (!lstm::Unpack(weights.items, weights.count, shape, unpacked)) return false;
  tensors = std::move(unpacked);
  return true;
}

}  // namespace inference
