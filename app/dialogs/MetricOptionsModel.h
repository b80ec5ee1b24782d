#pragma once
// "Metric Options": how the ideal trades of the Ideal Matches metric are
// defined: the market sides, fixed-size or ATR-adaptive trades, and their
// limits. The four real boxes read their text as atof would ("." as the point,
// text that is not a number reads 0); typing in a box of one mode selects it.

#include <array>
#include <cstdint>
#include <string>

class GPSettings;
class SettingsWrite;

struct MetricOptionsModel {
  enum Box { kMinProfit = 0, kMaxMAE = 1, kMinProfitATR = 2, kMaxMAEATR = 3 };

  std::int32_t sides = 2;     // 0 "Long Only", 1 "Short Only", 2 "Long/Short"
  std::int32_t adaptive = 0;  // 0 fixed size, 1 adaptive to ATR
  std::array<std::wstring, 4> texts;
  std::array<double, 4> values{};
  std::int32_t atrLength = 0;

  void Load(const GPSettings& settings);
  // A real box's new text; the box's mode becomes the chosen one.
  void TypeReal(int box, const std::wstring& text);
  // Typing in the averaging length selects the ATR mode.
  void TypeLength() { adaptive = 1; }
  // Stores what differs, in the order sides, mode, the two fixed values, the two
  // multiples, the length; true when anything was written.
  bool Apply(GPSettings& settings, SettingsWrite& write) const;
};
