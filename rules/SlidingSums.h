#pragma once
// Window sums kept running from bar to bar instead of summed afresh at every bar.
// Both resum afresh every n bars and whenever a term that leaves the window is
// not finite or dwarfs what stays, so rounding cannot build up: the results stay
// within 1e-9 relative of the sums taken afresh.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace indicators {

// The sum of term(j) over the n bars j = k - n + 1 .. k. Exactly 0 while every
// term in the window is 0. Call At with k rising by one from call to call.
template <class Term>
class SlidingSum {
 public:
  SlidingSum(std::int32_t n, Term term) : n_(n), term_(term) {}

  double At(std::int32_t k) {
    const double in = term_(k);
    // The window is all zeros when the run of zero terms up to bar k covers it.
    zeros_ = age_ < 0 ? ZerosUpTo(k) : (in != 0.0 ? 0 : zeros_ + 1);
    if (age_ < 0 || ++age_ >= n_) {
      Resum(k, in);
    } else {
      const double out = term_(k - n_);
      sum_ += in - out;
      // A large term leaving would leave its rounding behind in what stays.
      if (!std::isfinite(out) || std::fabs(out) > 1e4 * std::fabs(sum_)) Resum(k, in);
    }
    return zeros_ >= n_ ? 0.0 : sum_;
  }

  // out[k] = At(k) for k = from..to, where every term from from - n to to is
  // above 0 and finite: the window is then never all zeros and no term leaving
  // it is infinite or not a number, so each bar takes only the sum's step and
  // the test for a large term leaving, and the resums every n bars come from
  // counting.
  void FillPositive(std::int32_t from, std::int32_t to, double* out) {
    std::int32_t k = from;
    while (k <= to) {
      if (age_ < 0 || age_ + 1 >= n_) {
        Resum(k, term_(k));
        out[k++] = sum_;
        continue;
      }
      // The bars before the next resum by age.
      const std::int32_t end = std::min(to, k + (n_ - 2 - age_));
      const std::int32_t begin = k;
      double sum = sum_;
      for (; k <= end; ++k) {
        const double leaving = term_(k - n_);
        sum += term_(k) - leaving;
        if (leaving > 1e4 * std::fabs(sum)) break;
        out[k] = sum;
      }
      if (k <= end) {
        Resum(k, term_(k));
        out[k++] = sum_;
      } else {
        sum_ = sum;
        age_ += k - begin;
      }
    }
    if (from <= to) zeros_ = 0;
  }

 private:
  // Newest term first; `in` is term(k).
  void Resum(std::int32_t k, double in) {
    sum_ = 0.0;
    sum_ += in;
    for (std::int32_t t = 1; t < n_; ++t) sum_ += term_(k - t);
    age_ = 0;
  }

  // The zero terms in a row up to bar k, counting no further back than n bars.
  std::int32_t ZerosUpTo(std::int32_t k) const {
    std::int32_t zeros = 0;
    while (zeros < n_ && term_(k - zeros) == 0.0) ++zeros;
    return zeros;
  }

  std::int32_t n_;
  Term term_;
  double sum_ = 0.0;
  std::int32_t zeros_ = 0;  // zero terms in a row up to the last bar
  std::int32_t age_ = -1;   // bars since the last resum; -1 before the first
};

// The sum of (x[j] - mean)² over j = k - n + 1 .. k for a mean given per bar,
// from running sums of x - c and (x - c)² about a reference c (x at the last
// resum), so the squares are of deviations and not of prices. A window reaching
// before bar 0 counts x there as 0, as the averages do. Call At with k >= 0
// rising by one from call to call.
class SlidingSquares {
 public:
  SlidingSquares(const double* x, std::int32_t n) : x_(x), n_(n) {}

  double At(std::int32_t k, double mean) {
    if (age_ < 0 || ++age_ >= n_) {
      Resum(k);
    } else {
      const double in = x_[k] - ref_;
      const double out = X(k - n_) - ref_;
      sum_ += in - out;
      squares_ += in * in - out * out;
      // A large deviation leaving would leave its rounding behind in what stays.
      if (!std::isfinite(out) || out * out > 1e4 * squares_) Resum(k);
    }
    const double d = mean - ref_;
    const double value = squares_ - 2.0 * d * sum_ + n_ * d * d;
    return value > 0.0 ? value : (value == value ? 0.0 : value);  // rounding can go below 0; NaN stays
  }

 private:
  double X(std::int32_t j) const { return j >= 0 ? x_[j] : 0.0; }

  void Resum(std::int32_t k) {
    ref_ = x_[k];
    sum_ = 0.0;
    squares_ = 0.0;
    for (std::int32_t t = 0; t < n_; ++t) {
      const double v = X(k - t) - ref_;
      sum_ += v;
      squares_ += v * v;
    }
    age_ = 0;
  }

  const double* x_;
  std::int32_t n_;
  double ref_ = 0.0;
  double sum_ = 0.0;
  double squares_ = 0.0;
  std::int32_t age_ = -1;
};

}  // namespace indicators
