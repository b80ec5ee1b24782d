#pragma once
// The lowest or highest value of a window that ends at the newest bar and may
// start at any bar, even one the window of an earlier bar had already left
// (windows whose length follows an adaptive period). Bars are added one at a
// time; a bar that a newer one equals or beats can never again be a window's
// extreme (no window holds it without the newer bar) and is dropped for good.
// What stays rises in bar number and strictly in value, so a bar costs a few
// comparisons on average instead of a scan of its window. The result is the
// same value the scan finds; values that are not a number are never added.

#include <cstdint>

namespace indicators {

// Better is std::less for the lowest value, std::greater for the highest.
template <class Better>
class WindowExtreme {
 public:
  // `values` holds the series; `kept` has room for one element per bar added.
  // Bar numbers are kept as doubles (the work series' type): whole numbers
  // this small are exact.
  WindowExtreme(const double* values, double* kept) : values_(values), kept_(kept) {}

  // Adds bar k, later than every bar added before, whose value is a number.
  void Add(std::int32_t k) {
    const double v = values_[k];
    while (top_ >= 0 && !better_(values_[Bar(top_)], v)) --top_;
    kept_[++top_] = k;
  }

  // The extreme of the bars added from bar `from` on; the bar last added must be
  // at or after `from`.
  double From(std::int32_t from) {
    if (at_ > top_) at_ = top_;
    while (Bar(at_) < from) ++at_;
    while (at_ > 0 && Bar(at_ - 1) >= from) --at_;
    return values_[Bar(at_)];
  }

 private:
  std::int32_t Bar(std::int32_t i) const { return static_cast<std::int32_t>(kept_[i]); }

  [[no_unique_address]] Better better_;
  const double* values_;
  double* kept_;
  std::int32_t top_ = -1;  // the newest bar kept
  std::int32_t at_ = 0;    // the first bar kept inside the last window asked for
};

}  // namespace indicators
