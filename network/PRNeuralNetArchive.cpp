/*
 * Stores and loads a network's sizes, weight file location, train date, input trees and results as
 * one flat sequence of fields. Serialize handles both directions, and LoadFromFile wraps its
 * loading half, turning an archive exception into false. The weights are not part of the record,
 * so they must be supplied separately before UnpackWeights can succeed.
 */
#include "core/CountedArrayArchive.h"
#include "network/PRNeuralNet.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/UserPrompts.h"

namespace {

constexpr int kNetworkFileSchema = 50100;

}  // namespace

void PRNeuralNet::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    // The record has no field tags, so the loading branch must read these fields in exactly this
    // order and width.
    archive.WriteInt32(nodesPerLayer);
    archive.WriteInt32(layers);
    archive.WriteInt32(lookBack);
    archive.WriteInt32(horizon);
    archive.WriteString(weightFileName);
    archive.WriteString(weightFolder);
    archive.WriteDouble(trainDate);
    archive.WriteInt32(networkNumber);
    StoreCountedArray(archive, inputTrees, [&](GPArray<GPNode>& tree) {
      StoreCountedArray(archive, tree, [&](GPNode& node) { node.Serialize(archive); });
    });
    results.Serialize(archive);
    return;
  }
  Clear();
  try {
    nodesPerLayer = archive.ReadInt32();
    layers = archive.ReadInt32();
    lookBack = archive.ReadInt32();
    horizon = archive.ReadInt32();
    weightFileName = archive.ReadString();
    weightFolder = archive.ReadString();
    trainDate = archive.ReadDouble();
    networkNumber = archive.ReadInt32();
    LoadCountedArray(archive, inputTrees, sizeof(std::int32_t), {"input trees could not be allocated"},
                     [&](GPArray<GPNode>& tree) {
                       LoadCountedArray(archive, tree, 1, {"input tree could not be allocated"},
                                        [&](GPNode& node) { node.Serialize(archive); });
                     });
    results.Serialize(archive);
  } catch (const platform::ArchiveException&) {
    platform::SendTextToMainWindow(L"Deep neural network data not read. Incompatible file contents.");
    // Fields read before the failure stay set, so a caller that catches this must not use the
    // network.
    throw;
  }
}

bool PRNeuralNet::LoadFromFile(const std::wstring& path) {
  try {
    platform::Archive archive = platform::Archive::OpenForLoad(platform::ToNativePath(path));
    // An empty file is refused before Serialize clears anything, so the current network survives.
    if (archive.BytesLeft() == 0) return false;
    archive.SetSchema(kNetworkFileSchema);
    Serialize(archive);
    return true;
  } catch (const platform::ArchiveException&) {
    return false;
  }
}
