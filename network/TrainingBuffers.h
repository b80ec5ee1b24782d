#pragma once
// The per-sample sensitivities of the training pass, shaped like the network's
// working storage (W0..W3, U0..U3, B0..B3, output weights, output bias), with the
// forward values the backward sweep reads.

#include "network/LstmForward.h"
#include "network/LstmGradient.h"
#include "network/LstmLayout.h"

struct TrainingBuffers {
  lstm::Tensors sensitivity;
  lstm::Trace trace;
  lstm::GradientScratch scratch;

  // All sensitivities zero.
  void Allocate(int inputs, int nodes, int layers) { sensitivity.Allocate(lstm::Shape{inputs, layers, nodes}); }
  void Free() {
    sensitivity.Clear();
    sensitivity.outBias = 0.0f;
  }
};
