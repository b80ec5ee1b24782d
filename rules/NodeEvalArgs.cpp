/*
 * Hands out a per-thread, grow-only zero buffer; a larger request may move it.
 */
#include "rules/NodeEvalArgs.h"

#include <vector>

const double* NodeEvalArgs::NoVolume(std::int32_t bars) {
  thread_local std::vector<double> zeros;
  if (bars > 0 && zeros.size() < static_cast<std::size_t>(bars)) zeros.assign(static_cast<std::size_t>(bars), 0.0);
  return zeros.data();
}
