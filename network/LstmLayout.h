#pragma once
// Shape, weight count and flat weight order of the stacked LSTM network.
//
// This unit and LstmForward are compiled unchanged into the inference library,
// so they depend on the standard library only. The flat order is shared with
// the weight file: W0, U0, W1, U1, W2, U2, W3, U3 (each by layer, unit, input),
// then the biases B0..B3 (by layer, unit), the output weights, the output bias.
// Gates are numbered 0 input, 1 forget, 2 output, 3 cell candidate.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lstm {

inline constexpr int kGates = 4;

// Weight count for the sizes; 0 when there are no inputs or no layers, and
// kTooManyWeights when the count does not fit a 32-bit count.
inline constexpr std::int64_t kTooManyWeights = INT64_MAX;
std::int64_t WeightCount(std::int64_t inputs, std::int64_t layers, std::int64_t nodes);

struct Shape {
  int inputs = 0;
  int layers = 0;
  int nodes = 0;

  // Entries per input-weight row of a layer: the inputs in layer 0, the units below elsewhere.
  int Width(int layer) const { return layer == 0 ? inputs : nodes; }
  // Offset of layer l's block in an input-weight tensor.
  std::size_t WOffset(int layer) const;
  std::size_t WSize() const { return WOffset(layers); }
  std::size_t USize() const;
  std::size_t BSize() const;
  bool operator==(const Shape&) const = default;
};

// Unpacked weights: one contiguous block per tensor, indexed [layer][unit][k].
// Training sensitivities use the same storage.
struct Tensors {
  Shape shape;
  std::vector<float> W[kGates];  // input weights
  std::vector<float> U[kGates];  // recurrent weights
  std::vector<float> B[kGates];  // biases
  std::vector<float> out;        // output weight of each unit of the last layer
  float outBias = 0.0f;

  // Sizes every block for the shape, all entries 0; the output bias keeps its value.
  void Allocate(const Shape& s);
  // Empties every block; the output bias keeps its value.
  void Clear();
  bool Empty() const { return shape.layers == 0 && out.empty(); }

  const float* WRow(int g, int layer, int unit) const {
    return W[g].data() + shape.WOffset(layer) + static_cast<std::size_t>(unit) * shape.Width(layer);
  }
  float* WRow(int g, int layer, int unit) {
    return W[g].data() + shape.WOffset(layer) + static_cast<std::size_t>(unit) * shape.Width(layer);
  }
  const float* URow(int g, int layer, int unit) const { return U[g].data() + RowIndex(layer, unit) * shape.nodes; }
  float* URow(int g, int layer, int unit) { return U[g].data() + RowIndex(layer, unit) * shape.nodes; }
  std::size_t RowIndex(int layer, int unit) const {
    return static_cast<std::size_t>(layer) * shape.nodes + static_cast<std::size_t>(unit);
  }
};

// Fills the tensors (sized for the shape) from a flat vector of WeightCount values.
// False, and the tensors are left empty, when count is not the shape's weight count.
bool Unpack(const float* flat, std::int64_t count, const Shape& shape, Tensors& tensors);
// Writes the tensors in the flat order; flat must have room for the weight count of their shape.
void Pack(const Tensors& tensors, float* flat);

}  // namespace lstm
