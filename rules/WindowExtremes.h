#pragma once
// The lowest or highest value of a window ending at the newest bar, for bars
// pushed in rising order, without scanning the window: a stack of the bars whose
// value beats every newer one (a newer equal value pushes an older one out). The
// window's extreme is then the first bar on the stack inside the window, and is
// the value a scan from the newest bar back settles on when it keeps the value
// it holds against equal ones: the newest of equal extremes.

#include <algorithm>
#include <cstdint>

namespace indicators {

template <class Better>
class WindowExtremeStack {
 public:
  // `bars` holds one element per bar that may be pushed (bar numbers are kept as
  // doubles, exactly, in a work series).
  WindowExtremeStack(const double* values, double* bars) : x_(values), bars_(bars) {}

  // Bar k's value must be a number: a NaN would stop later values pushing out
  // the ones before it.
  void Push(std::int32_t k) {
    while (tail_ > head_ && !better_(x_[Bar(tail_ - 1)], x_[k])) --tail_;
    bars_[tail_++] = k;
  }

  // Forgets the bars before `from`, which no later window reaches.
  void Forget(std::int32_t from) {
    while (head_ < tail_ && Bar(head_) < from) ++head_;
  }

  // The extreme of the bars from `from` to the newest pushed one, which must be
  // at or after `from`.
  double From(std::int32_t from) const {
    if (Bar(head_) >= from) return x_[Bar(head_)];
    const double* at = std::partition_point(bars_ + head_, bars_ + tail_, [from](double b) { return b < from; });
    return x_[static_cast<std::int32_t>(*at)];
  }

 private:
  std::int32_t Bar(std::int32_t slot) const { return static_cast<std::int32_t>(bars_[slot]); }

  [[no_unique_address]] Better better_;
  const double* x_;
  double* bars_;
  std::int32_t head_ = 0;
  std::int32_t tail_ = 0;
};

}  // namespace indicators
