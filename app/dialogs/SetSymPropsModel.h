#pragma once
// "Set Properties": a few properties set on several markets at once. The caller
// fills the values and reads them back after OK; it applies the ticked ones.

#include <cstdint>
#include <string>
#include <vector>

struct SetSymPropsModel {
  std::int32_t barType = 0;  // 0..5
  double barSize = 0.0;
  double tradingCosts = 0.0;
  std::wstring symbolsText;  // the markets concerned, shown read-only
  std::int32_t setPrimary = 0, setBarType = 0, setBarSize = 0, setTradingCosts = 0;

  // The bar types the combo offers (no "Unknown").
  static const std::vector<std::wstring>& BarTypeNames();
  // Only intraday and range bars have a size to set.
  bool BarSizeEnabled() const { return barType == 0 || barType == 5; }
};
