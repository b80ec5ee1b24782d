/*
 * Maps the network's shape to block sizes, offsets and one flat weight vector. Shape gives the
 * sizes that Tensors allocates, and Unpack and Pack walk the blocks in the same order, so
 * unpacking and packing again gives the same vector. Unpack compares the count with WeightCount
 * before it reads, while Pack leaves the room in the target to its caller.
 */
#include "network/LstmLayout.h"

#include <algorithm>
#include <cstring>

namespace lstm {

std::int64_t WeightCount(std::int64_t inputs, std::int64_t layers, std::int64_t nodes) {
  // Without layers the formula gives negative or meaningless counts, and a
  // network could never be run: such a network has no weights.
  if (inputs <= 0 || layers <= 0 || nodes < 0) return 0;
  // Done in double because the integer product could overflow 64 bits for huge sizes; the exact
  // formula runs only once the result is known to fit.
  const double estimate =
      ((static_cast<double>(inputs) + (2.0 * layers - 1.0) * nodes + layers) * 4.0 + 1.0) * nodes + 1.0;
  if (estimate > static_cast<double>(INT32_MAX)) return kTooManyWeights;
  // 2 inputs, 2 layers and 3 nodes give ((2 + 9 + 2) * 4 + 1) * 3 + 1 = 160. Zero nodes give 1,
  // the output bias.
  return ((inputs + (2 * layers - 1) * nodes + layers) * 4 + 1) * nodes + 1;
}

std::size_t Shape::WOffset(int layer) const {
  // Only layer 0 has rows as wide as the inputs: with 2 inputs and 3 nodes, layer 1 starts at 6
  // and layer 2 at 15. Passing the layer count gives the total size.
  if (layer <= 0) return 0;
  const std::size_t h = static_cast<std::size_t>(std::max(nodes, 0));
  return h * static_cast<std::size_t>(std::max(inputs, 0)) + static_cast<std::size_t>(layer - 1) * h * h;
}

std::size_t Shape::USize() const {
  const std::size_t h = static_cast<std::size_t>(std::max(nodes, 0));
  return static_cast<std::size_t>(std::max(layers, 0)) * h * h;
}

std::size_t Shape::BSize() const {
  return static_cast<std::size_t>(std::max(layers, 0)) * static_cast<std::size_t>(std::max(nodes, 0));
}

void Tensors::Allocate(const Shape& s) {
  shape = s;
  for (int g = 0; g < kGates; ++g) {
    W[g].assign(shape.WSize(), 0.0f);
    U[g].assign(shape.USize(), 0.0f);
    B[g].assign(shape.BSize(), 0.0f);
  }
  out.assign(static_cast<std::size_t>(std::max(shape.nodes, 0)), 0.0f);
}

void Tensors::Clear() {
  shape = Shape{};
  for (int g = 0; g < kGates; ++g) {
    W[g] = {};
    U[g] = {};
    B[g] = {};
  }
  out = {};
}

namespace {

const float* Take(std::vector<float>& block, const float* from) {
  // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
  if (!block.empty()) std::memcpy(block.data(), from, block.size() * sizeof(float));
  return from + block.size();
}

float* Put(const std::vector<float>& block, float* to) {
  if (!block.empty()) std::memcpy(to, block.data(), block.size() * sizeof(float));
  return to + block.size();
}

}  // namespace

bool Unpack(const float* flat, std::int64_t count, const Shape& shape, Tensors& tensors) {
  const std::int64_t expected = WeightCount(shape.inputs, shape.layers, shape.nodes);
  if (expected <= 0 || count != expected) {
    tensors.Clear();
    return false;
  }
  tensors.Allocate(shape);
  const float* p = flat;
  for (int g = 0; g < kGates; ++g) {
    p = Take(tensors.W[g], p);
    p = Take(tensors.U[g], p);
  }
  for (int g = 0; g < kGates; ++g) p = Take(tensors.B[g], p);
  p = Take(tensors.out, p);
  tensors.outBias = *p;
  return true;
}

void Pack(const Tensors& tensors, float* flat) {
  float* p = flat;
  for (int g = 0; g < kGates; ++g) {
    p = Put(tensors.W[g], p);
    p = Put(tensors.U[g], p);
  }
  for (int g = 0; g < kGates; ++g) p = Put(tensors.B[g], p);
  p = Put(tensors.out, p);
  *p = tensors.outBias;
}

}  // namespace lstm
