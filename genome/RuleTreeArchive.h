#pragma once
// The rule-tree parts of the genome records: trees whose node count is written
// ahead of them, the indicator input trees and the indicator weights. Loads
// bound every count by the bytes left and throw ArchiveException on damage.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPNode.h"

namespace platform {
class Archive;
}

// Bytes of the shortest node record of any version, to bound node counts.
inline constexpr std::size_t kMinNodeRecordBytes = 16;

void WriteTreeNodes(platform::Archive& archive, GPArray<GPNode>& tree);
// Reads `count` nodes (a count already read) and makes them the tree.
void ReadTreeNodes(platform::Archive& archive, GPArray<GPNode>& tree, std::int32_t count);
// A node count as it precedes a tree.
std::int32_t ReadNodeCount(platform::Archive& archive);

// Count, then each tree as its node count followed by its nodes.
void WriteInputTrees(platform::Archive& archive, GPArray<GPArray<GPNode>>& trees);
void ReadInputTrees(platform::Archive& archive, GPArray<GPArray<GPNode>>& trees);

// Count, then the weights as doubles.
void WriteWeights(platform::Archive& archive, const GPArrayF<double>& weights);
void ReadWeights(platform::Archive& archive, GPArrayF<double>& weights);
