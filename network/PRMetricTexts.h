#pragma once
// Names and value texts of the prediction metrics, and the text of a training
// objective or condition as the build report shows it.

#include <cstdint>
#include <string>

#include "data/PROptSettings.h"

// "" for a number outside 0..19.
std::wstring PRMetricName(std::int32_t metric);
// The metric's own format; "DNN Complexity" is a whole number (truncated).
std::wstring FormatPRMetricValue(std::int32_t metric, double value);
// "Maximize Net Points/Bar, weight 1.0000", "Dir Correct (Pct) >=  55.00% (Train)", or "Not Selected".
std::wstring DescribePROptSetting(const PROptSettings& setting);
