#pragma once
// "Symbol Properties": one symbol record in a property list whose rows depend on
// the symbol's type and bar type. Works on copies of the symbol and of the
// project's build settings; the caller takes them back after OK (the settings
// only when SettingsChanged()).

#include <cstdint>
#include <string>
#include <vector>

#include "data/GPSettings.h"
#include "data/SymbolData.h"
#include "ui/model/PropertyItem.h"

class SymbolPropsModel {
 public:
  // Data ids of the rows.
  enum : int {
    kSymbolId = 0, kDescriptionId = 1, kBarTypeId = 2, kBarSizeId = 3, kFileId = 4, kSessionStartId = 5,
    kSessionEndId = 6, kPointValueId = 7, kTickSizeId = 8, kSpreadId = 9, kPriceBandId = 10, kCostsId = 11,
    kSymbolTypeId = 12, kCostTypeId = 13,
  };

  SymbolPropsModel(const SymbolData& symbol, const GPSettings& settings, bool newSymbol);

  const SymbolData& Symbol() const { return symbol_; }
  SymbolData& Symbol() { return symbol_; }
  const GPSettings& Settings() const { return settings_; }
  bool IsNewSymbol() const { return newSymbol_; }
  bool SettingsChanged() const { return settingsChanged_; }

  static const std::vector<std::wstring>& SymbolTypeNames();
  static const std::vector<std::wstring>& BarTypeNames();
  static const std::vector<std::wstring>& CostTypeNames();

  std::vector<ui::PropertyItem> Properties() const;

  // What an edit of a row asks of the dialog.
  enum class After { Nothing, Refill, OpenFormat };
  After Change(int id, const std::wstring& value);

  // The file filter offered for a new data file: the one of the present file's kind first.
  std::wstring DataFileFilter() const;

  // The data-file format dialog is about to open: false (with the message posted)
  // when the symbol has no data file.
  bool CanFormat() const;
  // After the format dialog: OK takes the file's custom indicators and contract
  // values into the settings copy. False when the whole dialog is to close with
  // Cancel (a new symbol whose format was cancelled).
  bool FormatClosed(bool ok);
  // Rescans the data file's first and last dates; true when the list is to be refilled.
  bool Reload();

 private:
  SymbolData symbol_;
  GPSettings settings_;
  bool newSymbol_;
  bool settingsChanged_ = false;
};
