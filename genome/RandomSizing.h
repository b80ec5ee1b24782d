#pragma once
// Random position sizing and random intraday bar size of a new or mutated
// strategy, from its build settings.

#include <cstdint>

class GPMarkets;
class GPSettings;

// Mode 0 draws a method and its parameter, mode 1 the parameter of the build
// settings' method; both settings copies receive them. Other modes do nothing.
void RandomPositionSizing(std::int32_t mode, GPSettings& build, GPSettings& strategy);

// The optimal bar size in minutes: 0 unless the bar-size search is on and some
// primary market has minute bars, else a size of the search grid not below the
// largest such market's bar size. The search flag ends up on only in that case.
std::int32_t RandomBarSize(const GPMarkets& markets, GPSettings& build);
