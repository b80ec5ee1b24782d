#pragma once
// Reads a network weight file (the float archive body: a 32-bit count, then the
// values) and distributes its values into the network's tensors.

#include "core/GPArray.h"
#include "network/LstmLayout.h"

namespace inference {

// The number of values read into weights; 0 when the file cannot be opened, holds
// a count of 0 or less, or ends before its count of values. Bytes after the
// counted values are not read. The count is checked against the file's size
// before any storage is sized by it.
int LoadWeightFile(const char* path, GPArrayF<float>& weights);

// Fills tensors with the values for the shape; false, tensors untouched, when the
// count of values is not the shape's weight count.
bool UnpackWeights(const GPArrayF<float>& weights, const lstm::Shape& shape, lstm::Tensors& tensors);

}  // namespace inference
