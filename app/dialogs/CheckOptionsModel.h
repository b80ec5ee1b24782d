#pragma once
// The two check-box pop-ups: "Order Placing Options" (how limit and stop orders
// are placed and filled) and "Lock Options" (the parts of strategies a build
// from the prior population leaves alone).

#include <array>
#include <cstdint>

class GPSettings;
class SettingsWrite;

struct OrderPlacingModel {
  // In the order of the boxes: beyond the limit, bid/ask spread, no better than
  // the limit, within the price band, well-formed entries.
  std::array<std::int32_t, 5> flags{0, 0, 0, 0, 1};

  void Load(const GPSettings& settings);
  void Apply(GPSettings& settings, SettingsWrite& write) const;
};

struct LockOptionsModel {
  // Long and short entry conditions, long and short exit conditions, long and
  // short entry orders, long and short exit orders, the network indicator.
  std::array<std::int32_t, 9> locks{};

  void Load(const GPSettings& settings);
  void LockAll() { locks.fill(1); }
  void UnlockAll() { locks.fill(0); }
  // The nine go together, and mark the project once, when any one differs.
  void Apply(GPSettings& settings, SettingsWrite& write) const;
};

// The settings' lock flags in the order above.
std::array<std::int32_t*, 9> LockFlagsOf(GPSettings& settings);
