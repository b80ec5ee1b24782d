#pragma once
// The training pass's backward sweep: the exact derivative of the forward pass's
// output with respect to every weight and bias, for one input vector.
//
// With the state zero at the start of every call the cell value of a unit is
// G·i, so the recurrent weights and the forget gate do not reach the output:
// their sensitivities are exact zeros, as finite differences confirm.

#include <vector>

#include "network/LstmForward.h"
#include "network/LstmLayout.h"

namespace lstm {

// Reused between calls (the sweep's per-unit factors).
struct GradientScratch {
  std::vector<double> delta;  // d output / d hidden value of the current layer
  std::vector<double> below;  // the same for the layer below
};

// Fills sens (allocated by the caller for tensors.shape) from the trace that
// Forward(tensors, x, trace) left. Values are computed in 64 bits, stored in 32.
void Gradient(const Tensors& tensors, const double* x, const Trace& trace, Tensors& sens, GradientScratch& scratch);

}  // namespace lstm
