#pragma once
// The records of the build settings' objective and condition lists, and the
// legacy report record that old project files carry.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "platform/DateTime.h"

// One term of the fitness function.
struct BuildObjective {
  std::int32_t Metric = 0;  // metric number
  std::int32_t Kind = 0;    // 0 Minimize, 1 Maximize, 2 Target
  double Weight = 0.0;
};

// One build condition or "Top Strategies" condition.
struct FilterRule {
  std::int32_t Metric = 0;
  std::int32_t Segment = 0;   // 0 Train, 1 Test, 2 Validate, 3 All Segs
  std::int32_t Operator = 0;  // 0 " >= ", 1 " <= ", 2 " = ", 3 " between "
  double Value1 = 0.0;
  double Value2 = 0.0;        // upper value of " between "
};

// Read from old project files only; kept and copied, never written or used.
struct ReportData {
  std::wstring Text1;
  std::int32_t Number = 0;
  double Real1 = 0.0;
  platform::DateTime Time1, Time2, Time3, Time4;
  double Real2 = 0.0;
  double Real3 = 0.0;
  std::wstring Text2;
};

// Equal counts and, record by record, equal ints and reals within 2^-23.
bool operator==(const GPArrayF<BuildObjective>& a, const GPArrayF<BuildObjective>& b);
bool operator==(const GPArrayF<FilterRule>& a, const GPArrayF<FilterRule>& b);
