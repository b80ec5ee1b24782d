/*
 * Brings the plotted points up to date with a member's errors, holding the population lock while
 * it reads them. Points already held are kept and only later steps are added, unless a reset
 * empties the list first.
 */
#include "app/dialogs/ConvergenceModel.h"

#include <cfloat>
#include <cmath>

#include "platform/EventLock.h"
#include "platform/WideString.h"

bool ConvergenceModel::Update(bool reset, platform::Event* populationLock, std::int32_t memberNumber,
                              const GPArrayF<float>* errors) {
  rescaleX = rescaleY = false;
  if (errors == nullptr || reset) points.clear();
  if (errors == nullptr || populationLock == nullptr) return true;
  platform::EventLock held(*populationLock, kLockWaitMs);
  if (!held) return false;
  title = platform::FormatW(L"DNN Convergence: Population Member %d", memberNumber);
  const std::int32_t n = errors->count;
  bool flat = false;
  if (n >= 2) {
    float highest = 0.0f, lowest = FLT_MAX;
    for (float e : *errors) {
      if (e > highest) highest = e;
      if (e < lowest) lowest = e;
    }
    flat = std::fabs(static_cast<double>(highest) - lowest) < 1.1920928955078125e-7;
    rescaleX = true;
  }
  rescaleY = true;
  // With 3 points held and 5 errors, steps 4 and 5 append errors 3 and 4 (from 0); with no new
  // errors the loop does nothing.
  for (std::int32_t step = static_cast<std::int32_t>(points.size()) + 1; step <= n; ++step) {
    if (flat)
      points.push_back(points.empty() ? (*errors)[0] : points.back());
    else
      points.push_back((*errors)[step - 1]);
  }
  return true;
}
