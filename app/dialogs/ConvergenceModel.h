#pragma once
// "DNN Training Convergence": the training error of one population member's
// network, step by step, as one line series. Runs append errors to the member
// while the window reads them under the project's population lock; the window
// waits at most a second for that lock and otherwise skips the redraw.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"

namespace platform {
class Event;
}

struct ConvergenceModel {
  static constexpr std::uint32_t kLockWaitMs = 1000;
  static constexpr const wchar_t* kCaption = L"DNN Training Convergence";

  std::wstring title = L"DNN Convergence";
  std::vector<double> points;  // point n (from 1) is points[n - 1]
  bool rescaleX = false, rescaleY = false;

  // `errors` null: no member attached. False when the lock stayed taken for the
  // whole wait: then nothing is read and the chart is not to be redrawn.
  bool Update(bool reset, platform::Event* populationLock, std::int32_t memberNumber, const GPArrayF<float>* errors);
};
