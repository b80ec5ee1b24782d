/*
 * Walks the layers from the output down and turns the values in the Trace into the derivative of
 * the output for each weight and bias. A unit's hidden derivative becomes one factor per gate,
 * which is the bias sensitivity and, times an input, the weight sensitivity. The trace must come
 * from Forward with the same tensors and input.
 */
#include "network/LstmGradient.h"

#include <algorithm>
#include <cmath>

namespace lstm {

void Gradient(const Tensors& tensors, const double* x, const Trace& trace, Tensors& sens, GradientScratch& scratch) {
  const Shape& shape = tensors.shape;
  const int h = shape.nodes;
  const int layers = shape.layers;
  if (layers <= 0) {
    sens.outBias = 1.0f;
    return;
  }
  scratch.delta.assign(static_cast<std::size_t>(h), 0.0);
  for (int u = 0; u < h; ++u) scratch.delta[u] = static_cast<double>(tensors.out[u]);

  constexpr double kStartState = 0.0;  // cell and hidden state before every call
  for (int l = layers - 1; l >= 0; --l) {
    const std::size_t base = static_cast<std::size_t>(l) * h;
    const int width = shape.Width(l);
    const double* v = l == 0 ? x : trace.Hidden(l - 1, h);
    if (l > 0) scratch.below.assign(static_cast<std::size_t>(h), 0.0);
    for (int u = 0; u < h; ++u) {
      const double dh = scratch.delta[u];
      const double i = trace.gate[0][base + u];
      const double f = trace.gate[1][base + u];
      const double o = trace.gate[2][base + u];
      const double g = trace.gate[3][base + u];
      const double tc = std::tanh(trace.cell[base + u]);
      // h = tanh(c)·o with c = f·c0 + G·i.
      const double dc = dh * o * (1.0 - tc * tc);
      double dz[kGates];
      // The logistic gates have the slope i * (1 - i), for example 0.25 at i = 0.5; the tanh
      // candidate has 1 - g * g.
      dz[0] = dc * g * i * (1.0 - i);
      dz[1] = dc * kStartState * f * (1.0 - f);
      dz[2] = dh * tc * o * (1.0 - o);
      dz[3] = dc * i * (1.0 - g * g);
      for (int gate = 0; gate < kGates; ++gate) {
        sens.B[gate][base + u] = static_cast<float>(dz[gate]);
        float* wRow = sens.WRow(gate, l, u);
        // Assigned and not added, so a new call replaces the former sensitivities.
        for (int k = 0; k < width; ++k) wRow[k] = static_cast<float>(dz[gate] * v[k]);
        float* uRow = sens.URow(gate, l, u);
        for (int m = 0; m < h; ++m) uRow[m] = static_cast<float>(dz[gate] * kStartState);
        if (l > 0) {
          const float* weights = tensors.WRow(gate, l, u);
          // Summed, because a unit below feeds all gates of all units in this layer; hence the
          // reset to zero for each layer.
          for (int k = 0; k < h; ++k) scratch.below[k] += dz[gate] * static_cast<double>(weights[k]);
        }
      }
    }
    if (l > 0) std::swap(scratch.delta, scratch.below);
  }
  const double* top = trace.Hidden(layers - 1, h);
  for (int u = 0; u < h; ++u) sens.out[u] = static_cast<float>(top[u]);
  sens.outBias = 1.0f;
}

}  // namespace lstm
