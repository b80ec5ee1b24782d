#pragma once
// The forward pass of the network for one bar: the order of every operation is
// fixed, so that the main program and the inference library, compiling this same
// unit, give the same output bit for bit. Weights are 32-bit and widened before
// use; every sum, product and activation is 64-bit. Cell and hidden states start
// at zero in every call, so the output depends only on the input vector.

#include <vector>

#include "network/LstmLayout.h"

namespace lstm {

// The values of one call, kept per layer ([layer][unit]) for the training pass.
// Reused from call to call: it only grows.
struct Trace {
  std::vector<double> gate[kGates];  // activations i, f, o and the candidate G
  std::vector<double> cell;
  std::vector<double> hidden;

  void Prepare(const Shape& shape);
  const double* Hidden(int layer, int nodes) const { return hidden.data() + static_cast<std::size_t>(layer) * nodes; }
};

// Output y for the input vector x (shape.inputs values).
double Forward(const Tensors& tensors, const double* x, Trace& trace);

// The activations, as the pass computes them.
double Logistic(double z);

}  // namespace lstm
