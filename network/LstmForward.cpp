/*
 * Runs the stacked LSTM network for one input vector and leaves in the Trace the values that the
 * backward sweep needs. Each layer computes its gate sums, then the activations, then the cell and
 * hidden values, and its hidden values are the input of the layer above. The top layer's hidden
 * values, weighted and added to the output bias, give the result.
 */
#include "network/LstmForward.h"

#include <algorithm>
#include <cmath>

// Every product and sum is rounded on its own (never fused into one multiply-add),
// whatever the compiler and target, so that each build of this unit gives the same bits.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace lstm {

namespace {

// s = 0, then s = s + row[k]·v[k] in ascending k.
double DotProduct(const float* row, const double* v, int length) {
  double s = 0.0;
  for (int k = 0; k < length; ++k) s = s + static_cast<double>(row[k]) * v[k];
  return s;
}

}  // namespace

// For a very negative z the exponential becomes infinite and the result 0, so a finite z never
// gives NaN.
double Logistic(double z) { return 1.0 / (std::exp(-z) + 1.0); }

// After a larger network the blocks stay longer than this shape needs, so readers must go by the
// shape and not by size().
void Trace::Prepare(const Shape& shape) {
  const std::size_t n = shape.BSize();
  for (auto& g : gate)
    if (g.size() < n) g.resize(n);
  if (cell.size() < n) cell.resize(n);
  if (hidden.size() < n) hidden.resize(n);
}

double Forward(const Tensors& tensors, const double* x, Trace& trace) {
  const Shape& shape = tensors.shape;
  const int h = shape.nodes;
  trace.Prepare(shape);
  const double* v = x;
  for (int l = 0; l < shape.layers; ++l) {
    const std::size_t base = static_cast<std::size_t>(l) * h;
    double* c = trace.cell.data() + base;
    double* hl = trace.hidden.data() + base;
    // The trace still holds the previous call's values. The recurrent product below reads hl
    // before this layer writes it, so both states must be zeroed first.
    std::fill(c, c + h, 0.0);
    std::fill(hl, hl + h, 0.0);
    const int width = shape.Width(l);
    for (int g = 0; g < kGates; ++g) {
      double* z = trace.gate[g].data() + base;
      const float* bias = tensors.B[g].data() + base;
      for (int u = 0; u < h; ++u) {
        const double a = DotProduct(tensors.WRow(g, l, u), v, width);
        const double r = DotProduct(tensors.URow(g, l, u), hl, h);  // zero state: exact zeros
        const double s = a + r;
        z[u] = static_cast<double>(bias[u]) + s;
      }
    }
    double* in = trace.gate[0].data() + base;
    double* forget = trace.gate[1].data() + base;
    double* outGate = trace.gate[2].data() + base;
    double* cand = trace.gate[3].data() + base;
    for (int u = 0; u < h; ++u) {
      in[u] = Logistic(in[u]);
      forget[u] = Logistic(forget[u]);
      outGate[u] = Logistic(outGate[u]);
      cand[u] = std::tanh(cand[u]);
    }
    for (int u = 0; u < h; ++u) {
      // c[u] on the right is still the zero set above, which leaves cand * in as the cell value.
      c[u] = forget[u] * c[u] + cand[u] * in[u];
      hl[u] = std::tanh(c[u]) * outGate[u];
    }
    v = hl;
  }
  double y = static_cast<double>(tensors.outBias);
  const int outputs = std::min<int>(h, static_cast<int>(tensors.out.size()));
  for (int u = 0; u < outputs; ++u) y = y + static_cast<double>(tensors.out[u]) * v[u];
  return y;
}

}  // namespace lstm
