#pragma once
// Shared fixtures of the network tests: networks with seeded random weights, a
// small market with the network's scaling series, and the Messages queue's texts.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "data/GPPrices.h"
#include "data/GPSettings.h"
#include "network/PRNeuralNet.h"

namespace nettest {

// A sized network whose weights are normal draws of the given spread.
inline PRNeuralNet MakeNetwork(int inputs, int layers, int nodes, unsigned seed, double spread = 0.5) {
  PRNeuralNet net;
  net.SetSize(inputs, nodes, layers, 20, 1);
  std::mt19937 gen(seed);
  std::normal_distribution<double> normal(0.0, spread);
  for (float& w : net.weights) w = static_cast<float>(normal(gen));
  return net;
}

inline GPArrayF<double> Vector(const std::vector<double>& values) {
  GPArrayF<double> v;
  for (double x : values) v.Add(x);
  return v;
}

// A market whose closes follow `closes` (open = previous close), with the
// rolling lowest and highest close over `lookBack` bars and the scaled close.
inline GPPrices MakeMarket(const std::vector<double>& closes, int lookBack, double tick = 0.25) {
  GPPrices p;
  p.symbol.Symbol = L"ES";
  p.symbol.TickSize = tick;
  for (std::size_t b = 0; b < closes.size(); ++b) {
    const double c = closes[b];
    const double o = b == 0 ? c : closes[b - 1];
    p.close.Add(c);
    p.open.Add(o);
    p.high.Add(std::max(o, c));
    p.low.Add(std::min(o, c));
    p.dates.Add(platform::DateTime(45000.0 + static_cast<double>(b)));
    double lo = c, hi = c;
    for (int k = 0; k <= lookBack && k <= static_cast<int>(b); ++k) {
      lo = std::min(lo, closes[b - k]);
      hi = std::max(hi, closes[b - k]);
    }
    p.lowestClose.Add(lo);
    p.highestClose.Add(hi);
    p.normalizedClose.Add(hi - lo > 2.220446049250313e-16 ? (c - lo) / (hi - lo) : 0.0);
  }
  p.barCount = static_cast<std::int32_t>(closes.size());
  return p;
}

// Every text waiting in the Messages queue, in order; the queue is left empty.
inline std::vector<std::wstring> TakeMessages() {
  std::vector<std::wstring> texts;
  for (const OutputMessage& m : OutputMessageQueue) texts.push_back(m.text);
  DiscardOutputMessages();
  return texts;
}

inline PROptSettings Objective(int metric, int kind, double weight = 1.0, int op = 0, double value = 0.0) {
  PROptSettings s;
  s.Metric = metric;
  s.Kind = kind;
  s.Weight = weight;
  s.Operator = op;
  s.Value = value;
  return s;
}

// Settings whose network objectives and conditions are the given records.
inline GPSettings Settings(const std::vector<PROptSettings>& records) {
  GPSettings settings;
  settings.DNNOptSettings.RemoveAll();
  for (const PROptSettings& r : records) settings.DNNOptSettings.Add(r);
  return settings;
}

}  // namespace nettest
