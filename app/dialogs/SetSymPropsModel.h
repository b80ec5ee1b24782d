#pragma once
// "Set Properties": a few properties set on several markets at once. The caller
// fills the choice and reads it back after OK; the markets dialog applies it.

#include <string>
#include <vector>

#include "app/dialogs/BuildSymbolsModel.h"

struct SetSymPropsModel {
  BuildSymbolsModel::SetAllChoice choice;  // bar type 0..5
  std::wstring symbolsText;                // the markets concerned, shown read-only

  // The bar types the combo offers (no "Unknown").
  static const std::vector<std::wstring>& BarTypeNames();
  // Only intraday and range bars have a size to set.
  bool BarSizeEnabled() const { return choice.barType == 0 || choice.barType == 5; }
};
