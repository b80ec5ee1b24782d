/*
 * Turns a batch of bars into a gradient over the network's weights, the training metrics and,
 * through ObjectiveValue, a fitness per segment. Train unpacks the weights and prepares a
 * PRObjectiveState, then for each sample runs the forward and sensitivity pass and hands the
 * output to AccumulateObjectiveGradients. That step adds what a single sample can settle directly
 * to the gradient and parks the rest in the state. FinishObjectiveGradients resolves the parked
 * parts once the whole batch has been seen, so it must run last and only after a complete batch.
 */
#include <algorithm>
#include <cmath>

#include "data/GPPrices.h"
#include "data/GPSettings.h"
#include "network/PRNeuralNet.h"
#include "network/PRObjectiveState.h"
#include "network/PRPriceAccess.h"

namespace {

constexpr double kTiny = 2.220446049250313e-16;    // 2^-52
constexpr double kSmall = 1.1920928955078125e-07;  // 2^-23
constexpr std::int32_t kCondition = 3;

// (2 / (e^-u + e^u))^2: the slope of tanh, which smooths the sign of a predicted move.
double SmoothStepSlope(double u) {
  // The slope is 1 at u = 0 and about 0.42 at u = 1 or -1. For a very large u one exponential
  // overflows to infinity and the result is 0, not NaN.
  const double s = 2.0 / (std::exp(-u) + std::exp(u));
  return s * s;
}

// v[k] = v[k] + (32-bit)(s[k]·kappa), the sum in 32 bits.
void AddScaled(GPArrayF<float>& v, const GPArrayF<float>& s, double kappa) {
  // The shorter length rules, so an empty vector on either side makes the call do nothing.
  const std::int32_t n = std::min(v.count, s.count);
  for (std::int32_t k = 0; k < n; ++k) v[k] = v[k] + static_cast<float>(static_cast<double>(s[k]) * kappa);
}

// v[k] = v[k] + (32-bit)((s[k]·kappa)·w).
void AddWeighted(GPArrayF<float>& v, const GPArrayF<float>& s, double kappa, double w) {
  const std::int32_t n = std::min(v.count, s.count);
  for (std::int32_t k = 0; k < n; ++k)
    v[k] = v[k] + static_cast<float>((static_cast<double>(s[k]) * kappa) * w);
}

// v = kappa·s.
void ReplaceScaled(GPArrayF<float>& v, const GPArrayF<float>& s, double kappa) {
  v.SetSize(s.count);
  const std::int32_t n = std::min(v.count, s.count);
  for (std::int32_t k = 0; k < n; ++k) v[k] = static_cast<float>(static_cast<double>(s[k]) * kappa);
}

// Where a gain term goes: a condition keeps it in its own vector, an objective
// adds it to the gradient with its weight (and sign).
void AddTerm(OptCondVals& v, const PROptSettings& record, GPArrayF<float>& gradient, const GPArrayF<float>& s,
             double kappa, double signedWeight) {
  // A condition's gradient is parked without its weight, because only the finished batch shows
  // whether the condition is broken.
  if (record.Kind == kCondition) AddScaled(v.vector, s, kappa);
  else AddWeighted(gradient, s, kappa, signedWeight);
}

}  // namespace

void PRObjectiveState::Prepare(const GPArrayF<PROptSettings>& settings, std::int32_t weightCount) {
  records = &settings;
  values.RemoveAll();
  // Unused records get a slot too, so that one index r serves both the records and the values.
  values.SetSize(settings.count);
  bool gainRatio = false;
  for (std::int32_t r = 0; r < settings.count && r < values.count; ++r) {
    if (settings[r].Use == 0) continue;
    if (settings[r].Kind == kCondition) {
      // SetSize leaves the entries unset, and the samples add to them, so they must be zeroed.
      values[r].vector.SetSize(weightCount);
      values[r].vector.SetAll(0.0f);
    }
    if (settings[r].Metric == 4) gainRatio = true;
  }
  if (gainRatio) {
    // Reads n from the state, so the caller has to set n before calling Prepare.
    gains.SetSize(n);
    gainDerivatives.SetSize(n);
    gainSensitivities.SetSize(n);
  }
}

void PRNeuralNet::AccumulateObjectiveGradients(PRObjectiveState& state, std::int32_t t, std::int32_t i, double y,
                                               const GPArrayF<float>& s, GPArrayF<float>& gradient) const {
  const GPPrices& prices = *state.prices;
  const std::int32_t h = state.horizon;
  const double n = state.n;
  // t is the bar's offset in the evaluated range, while i is the sample's position in the batch.
  // Train has already checked that b0 and bT lie inside every series read here.
  const std::int32_t b0 = state.firstBar + t;
  const std::int32_t bT = b0 + h;
  const double lo = prices.lowestClose[b0];
  const double hi = prices.highestClose[b0];
  // Brings the scaled output back to a price: with lo 90, hi 110 and y 0.6, p is 102.
  const double p = (hi - lo) * y + lo;
  const double c0 = prices.close[b0];
  const double cT = prices.close[bT];
  // The gain is measured from the open after the signal bar to the close at the horizon. This bar
  // exists because the horizon is at least 1 and bT was checked.
  const double o1 = prices.open[b0 + 1];
  const double target = prices.normalizedClose[bT];
  const double tick = prices.symbol.TickSize;
  // Five percent of the close sets the width of the smoothed step, so a close of 100 gives 5. The
  // fixed fallback avoids a division by zero.
  const double yScale = std::fabs(c0) > kSmall ? 0.05 * std::fabs(c0) : 1.1920928955078125e-06;
  // The smoothed gain is tanh(2(p - c0) / yScale) times the move per bar, and slope times q is its
  // derivative by p. With c0 100, p 102, o1 101, cT 104 and h 1, q is 1.2 and slope about 0.56,
  // giving about 0.67.
  const double q = 2.0 * (cT - o1) / (h * yScale);
  // A prediction at or above the current close counts as long, one below as short. In the same
  // example the gain is 3 points; a prediction of 98 would make it -3.
  const double g = p >= c0 ? (cT - o1) / h : (o1 - cT) / h;
  // Percentages need a nonzero base, so a close near zero is replaced by the tick size, or by 0.01
  // if that is negligible too.
  const double tickOr = tick > kSmall ? tick : 0.01;
  const double base0 = std::fabs(c0) > kSmall ? std::fabs(c0) : tickOr;
  const double slope = SmoothStepSlope(2.0 * (p - c0) / yScale);

  const GPArrayF<PROptSettings>& records = *state.records;
  for (std::int32_t r = 0; r < records.count && r < state.values.count; ++r) {
    const PROptSettings& record = records[r];
    // Metrics outside 0..11 have no per-sample part and get no gradient here.
    if (record.Use == 0 || record.Metric < 0 || record.Metric > 11) continue;
    OptCondVals& v = state.values[r];
    const double w = record.Weight;
    switch (record.Metric) {
      case 0: {  // Mean Sqr Error
        const double e = y - target;
        v.value += e * e / n;
        AddScaled(gradient, s, 2.0 * w * e / n);
        break;
      }
      case 1:  // Net Points
      case 2:  // Net Points/Bar
      case 3: {  // Pct Gain/Bar
        if (record.Metric == 1) v.value += g;
        else if (record.Metric == 2) v.value += g / n;
        else v.value += std::fabs(c0) > kSmall ? g * 100.0 / (n * c0) : g * 100.0 / (n * tickOr);
        double kappa = slope * q;
        // Leaves the switch only after the metric's value has been added, so a negligible slope
        // costs the gradient term but not the gain.
        if (std::fabs(kappa) <= kTiny) break;
        if (record.Metric == 2) kappa /= n;
        else if (record.Metric == 3) kappa *= 100.0 / (n * base0);
        // Gains enter with a negative weight and errors with a positive one, so the gradient
        // points towards worse results for both.
        AddTerm(v, record, gradient, s, kappa, -w);
        break;
      }
      case 4: {  // Gain Ratio: its gradient needs the whole batch
        const double gain = std::fabs(c0) > kSmall ? g * 100.0 / c0 : g * 100.0 / tickOr;
        const float gain32 = static_cast<float>(gain);
        v.value += static_cast<double>(gain32) / n;
        const double kappa = slope * q * 100.0 / (n * base0);
        // Stored by batch position i, not by bar offset t. The sensitivity vector is kept for each
        // sample, so memory grows with the batch size times the weight count.
        if (i >= 0 && i < state.gains.count && i < state.gainDerivatives.count && i < state.gainSensitivities.count) {
          state.gains[i] = gain32;
          state.gainDerivatives[i] = static_cast<float>(kappa);
          state.gainSensitivities[i] = s;
        }
        break;
      }
      case 5: {  // Dir Correct (Pct)
        // Positive only when the predicted and actual moves have the same sign, so a flat move on
        // either side earns nothing. Three hits in four samples give 75.
        if ((p - c0) * (cT - c0) > 0.0) v.value += 100.0 / n;
        double kappa = 0.0;
        if (cT > c0 && p > c0) kappa = slope * 200.0 / (n * yScale);
        else if (cT <= c0 && p < c0) kappa = -slope * 200.0 / (n * yScale);
        if (std::fabs(kappa) > kTiny) AddTerm(v, record, gradient, s, kappa, -w);
        break;
      }
      case 6: {  // Ave Error (Pct), a percentage like every other percentage metric
        const double e = cT - p;
        const double absE = std::fabs(e);
        const double absC = std::fabs(cT);
        if (absC > kTiny) v.value += 100.0 * absE / (n * absC);
        const double kappa = absE > kTiny && absC * absE > kTiny ? -e / (n * absC * absE) : 0.0;
        if (std::fabs(kappa) > kTiny) AddTerm(v, record, gradient, s, kappa, w);
        break;
      }
      case 7: {  // Ave Error (Pts)
        const double e = cT - p;
        const double absE = std::fabs(e);
        v.value += absE / n;
        // The derivative of the absolute error by p is 1/n above the actual close and -1/n below
        // it. An exact hit has no defined slope and contributes 0.
        const double kappa = absE > kTiny ? -e / (n * absE) : 0.0;
        if (std::fabs(kappa) > kTiny) AddTerm(v, record, gradient, s, kappa, w);
        break;
      }
      default: {  // 8..11: Max and Min Error (Pct, Pts): the sample that sets the extreme gives the vector
        const double e = cT - p;
        const double absE = std::fabs(e);
        const double absC = std::fabs(cT);
        const bool pct = record.Metric == 8 || record.Metric == 10;
        const bool largest = record.Metric == 8 || record.Metric == 9;
        const double base = absC > kTiny ? absC : tickOr;
        // With p 102 and cT 104 the error is 2 points, or about 1.92 percent of the actual close.
        const double extreme = pct ? absE * 100.0 / base : absE;
        if (i == 0) v.value = extreme;
        if (largest ? extreme > v.value : extreme < v.value) {
          v.value = extreme;
          if (pct && absE > kTiny && absE * absC > kTiny) ReplaceScaled(v.vector, s, -100.0 * e / (absE * absC));
          else if (!pct && extreme > kTiny) ReplaceScaled(v.vector, s, -e / absE);
        }
        break;
      }
    }
  }
}

void PRNeuralNet::FinishObjectiveGradients(PRObjectiveState& state, std::int32_t complexity,
                                           GPArrayF<float>& gradient) {
  const GPArrayF<PROptSettings>& records = *state.records;
  PRMetrics& train = results.metrics[0];
  for (std::int32_t r = 0; r < records.count && r < state.values.count; ++r) {
    const PROptSettings& record = records[r];
    if (record.Use == 0) continue;
    OptCondVals& v = state.values[r];
    const double w = record.Weight;
    if (record.Metric == 4) {
      const std::int32_t n = std::min({state.n, state.gains.count, state.gainDerivatives.count,
                                       state.gainSensitivities.count});
      // The samples have added up gain / n, so this is the batch mean until the ratio replaces it
      // below.
      const double m = v.value;
      if (n >= 2) {
        double var = 0.0;
        for (std::int32_t k = 0; k < n; ++k) {
          // Sample variance, which needs at least two gains: 1, 2 and 3 have mean 2 and deviation
          // 1, so the ratio is 2. A smaller batch, or one with equal gains, scores 0.
          const double d = static_cast<double>(state.gains[k]) - m;
          var += d * d / (n - 1);
        }
        const double sd = std::sqrt(var);
        for (std::int32_t k = 0; k < n; ++k) {
          const double z = var > kTiny ? (static_cast<double>(state.gains[k]) - m) / ((n - 1) * sd) : 0.0;
          const double lambda =
              sd > kTiny ? (1.0 - z * m / sd) * static_cast<double>(state.gainDerivatives[k]) / sd : 0.0;
          // For a condition this fills v.vector, so it has to come before the condition test
          // further down.
          AddTerm(v, record, gradient, state.gainSensitivities[k], lambda, -w);
        }
        v.value = sd > kTiny ? m / sd : 0.0;
      } else {
        v.value = 0.0;
      }
    }
    if (record.Metric >= 0 && record.Metric < train.values.count)
      train.values[record.Metric] = record.Metric == kPRComplexity ? complexity : v.value;
    // An ordinary objective has already added its terms and keeps no vector, so its count is 0.
    const std::int32_t count = std::min(gradient.count, v.vector.count);
    if (record.Kind == kCondition) {
      const bool errorMetric = record.Metric == 0 || (record.Metric >= 6 && record.Metric <= 11);
      const bool gainMetric = record.Metric >= 1 && record.Metric <= 5;
      // A broken condition adds its parked vector at full size. With a limit of 2 on the average
      // error in points, 2.5 steers the gradient and 1.5 leaves it alone.
      if (errorMetric && v.value > record.Value)
        for (std::int32_t k = 0; k < count; ++k) gradient[k] = gradient[k] + v.vector[k];
      else if (gainMetric && v.value < record.Value)
        for (std::int32_t k = 0; k < count; ++k) gradient[k] = gradient[k] - v.vector[k];
    } else if (record.Metric >= 8 && record.Metric <= 11) {
      for (std::int32_t k = 0; k < count; ++k)
        gradient[k] = gradient[k] + static_cast<float>(w * static_cast<double>(v.vector[k]));
    }
  }
  // Set after the values are in place, because ObjectiveValue gives a row without this mark a
  // fitness of 0.
  train.valid = 1;
}

bool PRNeuralNet::Train(const GPPrices& prices, std::int32_t firstBar, std::int32_t horizonBars,
                        std::int32_t complexity, const GPArrayF<GPArrayF<double>>& inputs,
                        const GPArrayF<std::int32_t>& barOffsets, std::int32_t n, GPArrayF<float>& gradient,
                        const GPSettings& settings, const PRRunControl& control) {
  const std::int32_t inputCount = inputTrees.count;
  // Only the first row is checked here; each row used is checked again in the loop before it is
  // read.
  if (inputs.count <= 0 || inputs[0].count != inputCount) {
    control.SetError(9);
    return false;
  }
  n = std::min(n, barOffsets.count);
  if (n <= 0) {
    control.SetError(3);
    return false;
  }
  if (!UnpackWeights() || gradient.count != weights.count) {  // weights or gradient not of this network's size
    control.SetError(9);
    return false;
  }

  PRObjectiveState state;
  state.prices = &prices;
  state.firstBar = firstBar;
  // The horizon comes from the argument, not from the network's own field, and is raised to 1
  // because the next bar's open is always read.
  state.horizon = std::max(horizonBars, 1);
  state.n = n;
  state.Prepare(settings.DNNOptSettings, weights.count);

  TrainingBuffers buffers;
  buffers.Allocate(inputCount, nodesPerLayer, layers);
  GPArrayF<float> sensitivity;
  bool result = true;
  for (std::int32_t i = 0; i < n; ++i) {
    if (control.StopRequested(true)) {
      result = false;
      break;
    }
    const std::int32_t t = barOffsets[i];
    const std::int32_t b0 = firstBar + t;
    // Checking the start and target bars also covers the bars between them, since the test is a
    // plain upper and lower bound.
    if (t < 0 || t >= inputs.count || inputs[t].count != inputCount || !PRSeriesReach(prices, b0) ||
        !PRSeriesReach(prices, b0 + state.horizon)) {
      control.SetError(9);  // a sample without its inputs or its target bar
      result = false;
      break;
    }
    double y = 0.0;
    TrainingPass(inputs[t], buffers, y);
    // Flattens the sensitivities into the order of the weight vector, so entry k belongs to weight
    // k.
    PackWeights(buffers, sensitivity);
    AccumulateObjectiveGradients(state, t, i, y, sensitivity, gradient);
  }
  buffers.Free();
  // After a stop or a bad sample the metrics are left alone, but the gradient keeps what earlier
  // samples added, so the caller must discard it on false.
  if (result) FinishObjectiveGradients(state, complexity, gradient);
  ClearTensors();
  return result;
}

void PRNeuralNet::ObjectiveValue(int row, const GPSettings& settings) {
  if (row < 0 || row >= kPRSegments) return;
  const PRMetrics& metrics = results.metrics[row];
  if (metrics.valid == 0) {
    results.fitness[row] = 0.0f;
    return;
  }
  float a = 0.0f;
  float s = 0.0f;
  for (const PROptSettings& record : settings.DNNOptSettings) {
    if (record.Use == 0) continue;
    const double v = metrics.Value(record.Metric);
    // Kind 0 values count against the fitness and Kind 1 values in its favour, since the sum is
    // negated at the end. A Kind 0 value of 2 at weight 0.5 and a Kind 1 value of 3 at weight 1
    // give a = -2.
    if (record.Kind == 0) a += static_cast<float>(v * record.Weight);
    else if (record.Kind == 1) a -= static_cast<float>(v * record.Weight);
    else if (record.Kind == kCondition && record.Operator == 0) s += static_cast<float>(std::max(0.0, record.Value - v));
    else if (record.Kind == kCondition && record.Operator == 1) s += static_cast<float>(std::max(0.0, v - record.Value));
  }
  constexpr float kNegligible = 1.1920929e-07f;
  // Negating a zero sum would give -0, so negligible totals are set to plain 0.
  results.fitness[row] = std::fabs(a) <= kNegligible && std::fabs(s) <= kNegligible ? 0.0f : -(a + s);
}
