#pragma once
// "Build Symbols" and "Evaluation Symbols": the markets of a project with their
// data series, bar type and size and costs, the common date range and, for a
// build, its training, test and validation segments. Works on whole copies of
// the settings and the markets; only OK puts them back.

#include <cstdint>
#include <string>
#include <vector>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/DateTime.h"

class SettingsWrite;

class BuildSymbolsModel {
 public:
  enum Mode { kEvaluation = 0, kBuild = 1 };

  // Evaluation mode on a project without evaluation markets starts from a copy
  // of its build markets, stored (as any change) only by OK.
  BuildSymbolsModel(Mode mode, const GPSettings& settings, const GPMarkets& buildMarkets,
                    const GPMarkets& evalMarkets, const platform::DateTime& now);

  Mode GetMode() const { return mode_; }
  std::wstring Caption() const { return mode_ == kBuild ? L"Build Symbols" : L"Evaluation Symbols"; }
  std::wstring DateGroupCaption() const { return mode_ == kBuild ? L"Data Segments" : L"Evaluation Date Range"; }
  bool ShowsSegments() const { return mode_ == kBuild; }

  const GPSettings& Settings() const { return settings_; }
  const GPMarkets& Markets() const { return markets_; }

  // ---- Segments (build mode) ----
  double Training() const { return settings_.TrainFraction; }
  double Test() const { return settings_.TestFraction; }
  double Validation() const { return settings_.ValidateFraction; }
  // Slider positions, percent.
  int trainingSlider = 0, testSlider = 0, validationSlider = 0;
  void MoveTrainingSlider(int percent);
  void MoveTestSlider(int percent);
  void MoveValidationSlider(int percent);
  void SetTestFirst(bool testFirst);
  platform::DateTime TrainingEnd() const { return trainingEnd_; }
  platform::DateTime TestEnd() const { return testEnd_; }
  // A segment end typed into its box: kept within the date range and in order
  // with the other end; the fractions and sliders follow.
  void EditTrainingEnd(const platform::DateTime& date);
  void EditTestEnd(const platform::DateTime& date);

  // ---- Dates ----
  platform::DateTime Start() const { return markets_.startDate; }
  platform::DateTime End() const { return markets_.endDate; }
  void EditStart(const platform::DateTime& date);
  void EditEnd(const platform::DateTime& date);

  // ---- Rows ----
  // "Primary", "2" .. "20".
  static const std::vector<std::wstring>& SeriesNames();
  // The series a row may choose: "Primary", its own and those no other market has.
  std::vector<std::wstring> SeriesChoices(int row) const;
  void ChooseSeries(int row, int seriesIndex);
  // The Include cell: toggles the used flag and derives the dates again.
  void ToggleInclude(int row);
  void SelectRow(int row);
  // The grid's cell texts: row number, Include, Symbol, Series, Available
  // Dates (empty; shown by the view in the user's format), Bar Type, Bar Size, Costs.
  std::wstring CellText(int row, int column) const;
  // Whether a cell takes an edit: Series, Bar Type and Costs of price markets,
  // Bar Size of intraday and range bars.
  bool IsEditable(int row, int column) const;
  void SetBarType(int row, int barType);
  void SetBarSize(int row, const std::wstring& text);
  void SetCost(int row, const std::wstring& text);
  void DeleteRows(std::vector<int> rows);

  // ---- Commands of the buttons and the menu ----
  // "Add...": the markets the add-symbols dialog returned replace the list.
  void ReplaceMarkets(const GPMarkets& markets);
  // "View Data...": the current row, else the first used market, else the
  // first; -1 on an empty list.
  int ViewDataRow(int currentRow) const;
  // "Properties...": the edited symbol replaces the market's, and (when the
  // dialog changed them) the settings replace the copy; start and end follow
  // the symbol's new data range where they stood on its old ends.
  void ApplySymbolProperties(int row, const SymbolData& edited, const GPSettings* changedSettings);
  // "Set All...": which properties to set on every chosen price market.
  struct SetAllChoice {
    bool primary = false, setBarType = false, setBarSize = false, setCost = false;
    std::int32_t barType = 0;
    double barSize = 0.0, cost = 0.0;
  };
  // The distinct price markets (not equity curves) among the rows.
  std::vector<int> PriceRows(std::vector<int> rows) const;
  void SetAll(const std::vector<int>& rows, const SetAllChoice& choice);
  // "Reload All": rescans every market's data-file dates; true when any changed.
  bool ReloadAll(const GPArray<std::wstring>& folders);

  // Stores the copies that differ from the project's; an empty list stores unset dates.
  void Apply(GPSettings& settings, GPMarkets& projectMarkets, SettingsWrite& write);

 private:
  void LoadSliders();
  void DeriveDateRange();
  void ComputeSegments();
  void StoreFractions(double t, double u, double v);
  void SegmentEndsChanged();

  Mode mode_;
  GPSettings settings_;
  GPMarkets markets_;
  platform::DateTime now_;
  platform::DateTime firstLimit_, lastLimit_;
  platform::DateTime trainingEnd_, testEnd_;
};
