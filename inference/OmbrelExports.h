#pragma once
// The library's seven C exports, as the generated strategy code declares them.
// The platform calls DNNInit once with the network's shape and weight file, then
// one inference per bar: DNNInference from EasyLanguage (bars 1, 2, ...) or
// DNNInferenceNT from NinjaScript (bars 0, 1, ...). Both return the prediction in
// price units, and 0.0 when the network is not ready or the call cannot be served.

#include "inference/EasyLanguageKit.h"

#if defined(OMBREL_BUILDING)
#define OMBREL_API __attribute__((visibility("default")))
#else
#define OMBREL_API
#endif

extern "C" {

// 1 when the weight file fits the shape and the network is ready, else 0.
OMBREL_API int DNNInit(int ninputs, int nlayers, int nnodes, int nlookback, const char* wgtfile);
// name: the study's one-dimensional inputs array, declared with upper bound ninputs.
OMBREL_API double DNNInference(IEasyLanguageObject* study, int bar, const char* name);
// inputs: ninputs values.
OMBREL_API double DNNInferenceNT(double close, int bar, double* inputs);
// The weight count of the shape last passed to DNNInit; 0 for an impossible shape.
OMBREL_API int GetNumWgts();
// Single weights of the loaded network: input-gate input weight, candidate
// recurrent weight, output weight; 0 for an index outside the network.
OMBREL_API float GetiWgts(int layer, int unit, int k);
OMBREL_API float GetrcWgts(int layer, int unit, int k);
OMBREL_API float GetoutWgts(int i);
}
