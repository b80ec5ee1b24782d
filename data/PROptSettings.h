#pragma once
// One training objective or condition of a network, as the build settings keep
// them (plain record: held in GPArrayF).

#include <cstdint>

struct PROptSettings {
  std::int32_t Use = 1;     // 1 = in use
  std::int32_t Metric = 0;  // number of the network prediction metric
  std::int32_t Kind = 0;    // 0 minimise, 1 maximise, 3 condition
  double Weight = 1.0;
  std::int32_t Operator = 0;
  double Value = 0.0;
  double Value2 = 0.0;
};
