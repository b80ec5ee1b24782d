#include "rules/IndicatorFrame.h"

namespace indicators {
namespace {
const std::atomic<std::int32_t> kGoOn{1};
const std::atomic<std::int32_t> kNotStopped{0};
}  // namespace

EvalFrame::EvalFrame(std::int32_t firstBar, std::int32_t lastBar, std::int32_t barsOfHistory,
                     const std::atomic<std::int32_t>* continueFlag, const std::atomic<std::int32_t>* stopFlag,
                     BuildRetErr& error)
    : first_(firstBar),
      last_(lastBar),
      history_(barsOfHistory),
      continue_(continueFlag != nullptr ? continueFlag : &kGoOn),
      stop_(stopFlag != nullptr ? stopFlag : &kNotStopped),
      error_(&error) {}

EvalFrame EvalFrame::StartingAt(std::int32_t firstBar) const {
  EvalFrame inner = *this;
  inner.history_ = firstBar - HistoryStart();
  inner.first_ = firstBar;
  return inner;
}

std::int32_t EvalFrame::Finish() const {
  if (Continuing()) return 1;
  SetCode(kErrTimedOut);
  return 0;
}

bool WorkSeries::Allocate(const EvalFrame& frame, std::int32_t indicatorIndex) {
  series_.SetSize(std::max(1, frame.LastBar() + 1));
  if (series_.items != nullptr && series_.error == 0) return true;
  frame.SetCode(kErrOutOfMemory);
  frame.SetIndex(indicatorIndex);
  return false;
}

}  // namespace indicators
