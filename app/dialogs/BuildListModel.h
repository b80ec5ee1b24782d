#pragma once
// The "Indicators" and "Order Types" pop-ups: per row whether a build may
// consider the indicator (or order type) and whether every strategy must
// include it. Rows the code type cannot express show no marks, take no clicks
// and are not written back.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"

class GPMarkets;
class GPSettings;
class SettingsWrite;

struct BuildListRow {
  std::int32_t index = 0;  // into the settings' consider and include arrays
  std::wstring name;
  std::int32_t consider = 0, include = 0;
  bool available = true;
};

class BuildListModel {
 public:
  // The 44 indicators in their display order, then the project's custom ones.
  // Call RefreshCustomIndicators first so the rows match the markets.
  static BuildListModel Indicators(const GPSettings& settings);
  // The 22 order types (all but type 12) in their display order.
  static BuildListModel OrderTypes(const GPSettings& settings, const GPMarkets& buildMarkets);

  const std::vector<BuildListRow>& Rows() const { return rows_; }
  std::wstring NameHeader() const { return indicators_ ? L"Indicator" : L"Order Type"; }

  // A click in a column of row r (its place in Rows()).
  void ClickConsider(int r);
  void ClickInclude(int r);
  void ConsiderAll();
  void ConsiderNone();
  // Back to the values the project had when the list was made.
  void Reset();

  // Every available row is stored and the project is marked modified, changed or not.
  void Apply(GPSettings& settings, SettingsWrite& write) const;

 private:
  std::vector<BuildListRow> rows_;
  std::vector<BuildListRow> saved_;
  bool indicators_ = true;
};

// Brings the settings' custom indicators (and the indicator arrays) into line
// with the build markets; a project change even when the dialog is cancelled.
void RefreshCustomIndicators(GPSettings& settings, const GPMarkets& buildMarkets);
