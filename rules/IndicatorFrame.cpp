/*
 * Implements the evaluation frame and the borrowing of work memory. A work series first asks the
 * frame's scratch for a free slot and allocates its own array when there is none; releasing it
 * frees the slot for the next kernel. The lent scratch is a pointer per thread, so threads don't
 * see each other's.
 */
#include "rules/IndicatorFrame.h"

namespace indicators {
namespace {
// Stand in for null flags, so that the tests inside the bar loops need no null check.
const std::atomic<std::int32_t> kGoOn{1};
const std::atomic<std::int32_t> kNotStopped{0};
thread_local KernelScratch* lentScratch = nullptr;
}  // namespace

// The outer pointer is saved before it is overwritten, so nested objects must end in reverse order
// of creation.
LentKernelScratch::LentKernelScratch(KernelScratch* scratch) : outer_(lentScratch) { lentScratch = scratch; }
LentKernelScratch::~LentKernelScratch() { lentScratch = outer_; }
KernelScratch* LentKernelScratch::Current() { return lentScratch; }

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
  // With F = 100 and H = 30, h is 70; starting at 90 gives a history of 20, and 90 - 20 is again
  // 70.
  inner.history_ = firstBar - HistoryStart();
  inner.first_ = firstBar;
  return inner;
}

EvalFrame EvalFrame::WithScratch(KernelScratch* scratch) const {
  EvalFrame frame = *this;
  frame.scratch_ = scratch;
  return frame;
}

std::int32_t KernelScratch::Take(std::int32_t n) {
  std::int32_t chosen = -1;
  for (std::int32_t i = 0; i < kSlots; ++i) {
    if (slots_[i].busy) continue;
    if (slots_[i].series.count >= n) {
      chosen = i;
      break;
    }
    if (chosen < 0) chosen = i;  // the first free one, grown, when none is large enough
  }
  if (chosen < 0) return -1;
  GPArrayF<double>& series = slots_[chosen].series;
  if (series.count < n) {
    series.RemoveAll();  // no copy of the old contents
    series.SetSize(n);
    if (series.count < n || series.error != 0) return -1;
    std::fill(series.begin(), series.end(), 0.0);  // never an undefined value, even for a series not cleared
  }
  // Marked only after any growth has succeeded, so a refused slot stays free.
  slots_[chosen].busy = true;
  return chosen;
}

std::int32_t EvalFrame::Finish() const {
  if (Continuing()) return 1;
  SetCode(kErrTimedOut);
  return 0;
}

bool WorkSeries::Allocate(const EvalFrame& frame, std::int32_t indicatorIndex) {
  return Take(frame, indicatorIndex, true);
}

bool WorkSeries::AllocateUncleared(const EvalFrame& frame, std::int32_t indicatorIndex) {
  return Take(frame, indicatorIndex, false);
}

bool WorkSeries::Take(const EvalFrame& frame, std::int32_t indicatorIndex, bool clear) {
  // Gives back a slot already held, which would otherwise stay busy for good.
  Release();
  const std::int32_t n = std::max(1, frame.LastBar() + 1);
  if (KernelScratch* scratch = frame.Scratch()) {
    const std::int32_t slot = scratch->Take(n);
    if (slot >= 0) {
      scratch_ = scratch;
      slot_ = slot;
      data_ = scratch->slots_[slot].series.items;
      count_ = n;
      if (clear) Clear();
      return true;
    }
  }
  own_.SetSize(n);
  if (own_.items != nullptr && own_.error == 0) {
    data_ = own_.items;
    count_ = n;
    // Fresh memory is zeroed even for an uncleared request, which promises defined values.
    Clear();
    return true;
  }
  frame.SetCode(kErrOutOfMemory);
  frame.SetIndex(indicatorIndex);
  return false;
}

void WorkSeries::Release() {
  if (scratch_ != nullptr) scratch_->Give(slot_);
  scratch_ = nullptr;
  slot_ = -1;
  data_ = nullptr;
  count_ = 0;
}

}  // namespace indicators
