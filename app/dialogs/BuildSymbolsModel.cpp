/*
 * Edits a working copy of a market set and, in build mode, the split of its date range into
 * training, test and validation. Changes stay in settings_ and markets_ until Apply compares both
 * with the project's and replaces what differs. DeriveDateRange finds the range and its limits
 * from the markets and ends in ComputeSegments. The split works in two directions: sliders set
 * fractions, from which ComputeSegments gets the end dates, while edited end dates go through
 * SegmentEndsChanged, which updates the fractions and then the sliders.
 */
#include "app/dialogs/BuildSymbolsModel.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/SettingsWrite.h"
#include "core/OutputMessages.h"
#include "data/BarTypes.h"
#include "genome/GenomeTexts.h"
#include "platform/WideString.h"

namespace {

using platform::DateTime;

bool IsSet(const DateTime& t) { return t.GetStatus() == DateTime::Valid; }

// Bar sizes and costs that differ by no more than this count as equal, so a tiny rounding
// difference in typed text does not alter the market.
constexpr double kRealTolerance = 1.1920928955078125e-7;
constexpr int kIntraday = 0, kTick = 4, kRange = 5;

bool IsEquityCurve(const MarketData& m) { return m.symbol.SymbolType == kSymbolEquityCurve; }

int NearestPercent(double fraction) { return static_cast<int>(fraction * 100.0 + 0.5); }

}  // namespace

const std::vector<std::wstring>& BuildSymbolsModel::SeriesNames() {
  // The index is the value kept in dataSeries: 0 is Primary, 1 reads as 2 and 19 as 20.
  static const std::vector<std::wstring> names = [] {
    std::vector<std::wstring> n{L"Primary"};
    for (int k = 2; k <= 20; ++k) n.push_back(std::to_wstring(k));
    return n;
  }();
  return names;
}

BuildSymbolsModel::BuildSymbolsModel(Mode mode, const GPSettings& settings, const GPMarkets& buildMarkets,
                                     const GPMarkets& evalMarkets, const DateTime& now)
    : mode_(mode), settings_(settings), now_(now) {
  // Without evaluation markets the build markets are the starting point; they
  // reach the project only with OK, like every other change here.
  const bool fromBuild = mode == kEvaluation && evalMarkets.markets.GetSize() == 0 && buildMarkets.markets.GetSize() > 0;
  markets_ = mode == kBuild || fromBuild ? buildMarkets : evalMarkets;
  if (mode_ == kBuild) LoadSliders();
  if (IsSet(markets_.startDate) && IsSet(markets_.endDate) && markets_.markets.GetSize() > 0) {
    DeriveDateRange();  // for the limits; the stored dates stay
  } else {
    // Clearing both dates makes DeriveDateRange fill them in, because it keeps a range only when
    // both ends are set.
    markets_.startDate = DateTime::MakeNull();
    markets_.endDate = DateTime::MakeNull();
    DeriveDateRange();
  }
  if (mode_ == kBuild) ComputeSegments();
}

void BuildSymbolsModel::LoadSliders() {
  // Training has priority, test is cut to what remains and validation gets the rest; the stored
  // ValidateFraction is not read. Stored fractions of 0.7 and 0.5 load as 0.7, 0.3 and about 0.
  const double t = settings_.TrainFraction;
  const double u = std::min(settings_.TestFraction, 1.0 - t);
  const double v = 1.0 - t - u;
  // Each value is rounded by itself, so the sliders need not add up to 100: 0.336, 0.336 and 0.328
  // show as 34, 34 and 33.
  trainingSlider = NearestPercent(t);
  testSlider = NearestPercent(u);
  validationSlider = NearestPercent(v);
}

void BuildSymbolsModel::StoreFractions(double t, double u, double v) {
  settings_.TrainFraction = t;
  settings_.TestFraction = u;
  settings_.ValidateFraction = v;
  ComputeSegments();
}

// Test keeps its fraction if it still fits, and validation takes the rest. From 0.5, 0.3 and 0.2,
// moving training to 60 leaves validation 0.1; moving it to 80 cuts test to 0.2 and validation to
// 0. StoreFractions comes last because the sums need the old fractions.
void BuildSymbolsModel::MoveTrainingSlider(int percent) {
  const double t = percent / 100.0;
  const double u = std::min(settings_.TestFraction, 1.0 - t);
  const double v = 1.0 - t - u;
  trainingSlider = percent;
  testSlider = static_cast<int>(u * 100.0);
  validationSlider = static_cast<int>(v * 100.0);
  StoreFractions(t, u, v);
}

// Validation gives way first, then training. From 0.5, 0.3 and 0.2, moving test to 40 leaves
// validation 0.1 and training 0.5; moving it to 70 leaves validation 0 and training 0.3.
void BuildSymbolsModel::MoveTestSlider(int percent) {
  const double u = percent / 100.0;
  const double v = std::max(1.0 - settings_.TrainFraction - u, 0.0);
  const double t = 1.0 - u - v;
  testSlider = percent;
  trainingSlider = static_cast<int>(t * 100.0);
  validationSlider = static_cast<int>(v * 100.0);
  StoreFractions(t, u, v);
}

// Test gives way first, then training: with training at 0.5, moving validation to 60 leaves test 0
// and training 0.4.
void BuildSymbolsModel::MoveValidationSlider(int percent) {
  const double v = percent / 100.0;
  const double u = std::max(1.0 - settings_.TrainFraction - v, 0.0);
  const double t = 1.0 - u - v;
  validationSlider = percent;
  trainingSlider = static_cast<int>(t * 100.0);
  testSlider = static_cast<int>(u * 100.0);
  StoreFractions(t, u, v);
}

void BuildSymbolsModel::SetTestFirst(bool testFirst) {
  settings_.TestFirst = testFirst ? 1 : 0;
  ComputeSegments();
}

void BuildSymbolsModel::ComputeSegments() {
  if (mode_ != kBuild) return;
  const DateTime s = markets_.startDate, e = markets_.endDate;
  if (!IsSet(s) || !IsSet(e)) {
    trainingEnd_ = testEnd_ = now_;
    return;
  }
  const double span = e.Value() - s.Value();
  const double t = settings_.TrainFraction, u = settings_.TestFraction;
  // With fractions 0.6 and 0.2 over a span of 100, training first ends training at 60 and test at
  // 80; test first ends test at 20 and training at 80. Validation is what follows the later end.
  if (settings_.TestFirst == 0) {
    trainingEnd_ = DateTime(s.Value() + span * t);
    testEnd_ = DateTime(s.Value() + span * (t + u));
  } else {
    testEnd_ = DateTime(s.Value() + span * u);
    trainingEnd_ = DateTime(s.Value() + span * (u + t));
  }
}

void BuildSymbolsModel::DeriveDateRange() {
  GPArray<MarketData>& list = markets_.markets;
  if (list.GetSize() == 0) {
    // An empty set gets now_ for its dates and limits alike; Apply recognises the equal dates and
    // clears them again.
    markets_.startDate = markets_.endDate = firstLimit_ = lastLimit_ = now_;
    ComputeSegments();
    return;
  }
  // A complete range survives, and only the limits are refreshed. Methods that want a new range
  // set both dates to null before calling.
  const bool keep = IsSet(markets_.startDate) && IsSet(markets_.endDate);
  DateTime start = now_, end = now_;
  const int current = markets_.selectedMarket;
  // The selected market, if used, supplies the dates for the case where the loop below finds none.
  if (current >= 0 && current < list.GetSize() && list[current].used != 0) {
    if (IsSet(list[current].startDate)) start = list[current].startDate;
    if (IsSet(list[current].endDate)) end = list[current].endDate;
  }
  bool anyStart = false, anyEnd = false, anyLimit = false;
  // These stand for nothing until their flag is set, so each comparison tests the flag first.
  DateTime earliest, latest, first, last;
  for (int i = 0; i < list.GetSize(); ++i) {
    const MarketData& m = list[i];
    if (!IsPrimaryMarket(m) && !IsEquityCurveMarket(m)) continue;
    if (IsSet(m.startDate) && (!anyStart || m.startDate.Value() < earliest.Value())) {
      earliest = m.startDate;
      anyStart = true;
    }
    if (IsSet(m.endDate) && (!anyEnd || m.endDate.Value() > latest.Value())) {
      latest = m.endDate;
      anyEnd = true;
    }
    // The range comes from the markets' own dates, the limits from their symbols' dates. A symbol
    // counts towards the limits only when both of its dates are set.
    if (IsSet(m.symbol.FirstDate) && IsSet(m.symbol.LastDate)) {
      if (!anyLimit || m.symbol.FirstDate.Value() < first.Value()) first = m.symbol.FirstDate;
      if (!anyLimit || m.symbol.LastDate.Value() > last.Value()) last = m.symbol.LastDate;
      anyLimit = true;
    }
  }
  if (anyStart) start = earliest;
  if (anyEnd) end = latest;
  firstLimit_ = anyLimit ? first : now_;
  lastLimit_ = anyLimit ? last : now_;
  if (!keep) {
    markets_.startDate = start;
    markets_.endDate = end;
  }
  ComputeSegments();
}

void BuildSymbolsModel::EditStart(const DateTime& date) {
  DateTime start = date;
  // The end date is applied before the limits: with limits 10 to 90 and an end of 80, a start of
  // 95 becomes 80 and a start of 5 becomes 10.
  if (IsSet(markets_.endDate) && start.Value() > markets_.endDate.Value()) start = markets_.endDate;
  if (IsSet(start)) {
    if (IsSet(firstLimit_) && start.Value() < firstLimit_.Value()) start = firstLimit_;
    else if (IsSet(lastLimit_) && start.Value() > lastLimit_.Value()) start = lastLimit_;
  }
  markets_.startDate = start;
  if (markets_.markets.GetSize() > 0) markets_.ApplyStartDate();
  ComputeSegments();
}

void BuildSymbolsModel::EditEnd(const DateTime& date) {
  DateTime end = date;
  if (IsSet(markets_.startDate) && end.Value() < markets_.startDate.Value()) end = markets_.startDate;
  if (IsSet(end)) {
    if (IsSet(lastLimit_) && end.Value() > lastLimit_.Value()) end = lastLimit_;
    else if (IsSet(firstLimit_) && end.Value() < firstLimit_.Value()) end = firstLimit_;
  }
  markets_.endDate = end;
  if (markets_.markets.GetSize() > 0) markets_.ApplyEndDate();
  ComputeSegments();
}

std::vector<std::wstring> BuildSymbolsModel::SeriesChoices(int row) const {
  std::set<int> taken;
  // Series 0 is not collected, so any number of rows may be Primary, while a secondary series is
  // offered to one row only. If another row has dataSeries 2, the name 3 is missing here. Places
  // in the result can therefore differ from series indexes, and ChooseSeries expects an index into
  // SeriesNames.
  for (int i = 0; i < markets_.markets.GetSize(); ++i)
    if (i != row && markets_.markets[i].dataSeries > 0) taken.insert(markets_.markets[i].dataSeries);
  std::vector<std::wstring> choices;
  const auto& names = SeriesNames();
  for (int k = 0; k < static_cast<int>(names.size()); ++k)
    if (k == 0 || taken.count(k) == 0) choices.push_back(names[k]);
  return choices;
}

void BuildSymbolsModel::ChooseSeries(int row, int seriesIndex) {
  if (row < 0 || row >= markets_.markets.GetSize()) return;
  if (seriesIndex < 0 || seriesIndex >= static_cast<int>(SeriesNames().size())) return;
  markets_.markets[row].dataSeries = seriesIndex;
  // Which markets count as primary may have changed, so the old range is dropped and derived
  // afresh.
  markets_.startDate = markets_.endDate = DateTime::MakeNull();
  DeriveDateRange();
}

void BuildSymbolsModel::SelectRow(int row) {
  if (row >= 0 && row < markets_.markets.GetSize()) markets_.selectedMarket = row;
}

void BuildSymbolsModel::ToggleInclude(int row) {
  if (row < 0 || row >= markets_.markets.GetSize()) return;
  markets_.selectedMarket = row;
  markets_.markets[row].used = markets_.markets[row].used != 0 ? 0 : 1;
  markets_.UpdateIncluded();
  markets_.startDate = markets_.endDate = DateTime::MakeNull();
  DeriveDateRange();
}

void BuildSymbolsModel::DeleteRows(std::vector<int> rows) {
  if (markets_.markets.GetSize() == 0) return;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Rows go from the highest down so that the remaining numbers still point at the right markets.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int i = *it;
    if (i < 0 || i >= markets_.markets.GetSize()) continue;
    markets_.markets.RemoveAt(i);
    markets_.UpdateIncluded();
    // The selection follows its market: with five rows and 4 selected, deleting 1 and 3 moves it
    // to 3 and then 2. The clamp covers deleting a selected last row and gives 0 for an empty set.
    if (i < markets_.selectedMarket) --markets_.selectedMarket;
    markets_.selectedMarket = std::clamp(markets_.selectedMarket, 0, std::max(markets_.markets.GetSize() - 1, 0));
  }
  markets_.startDate = markets_.endDate = DateTime::MakeNull();
  DeriveDateRange();
}

void BuildSymbolsModel::Apply(GPSettings& settings, GPMarkets& projectMarkets, SettingsWrite& write) {
  if (!(settings_ == settings)) {
    settings = settings_;
    write.Mark();
  }
  // This must precede the comparison, or the now_ dates of an empty set would count as a change
  // and reach the project.
  if (markets_.markets.GetSize() == 0 && SameDateTime(markets_.startDate, markets_.endDate)) {
    markets_.startDate = DateTime::MakeNull();
    markets_.endDate = DateTime::MakeNull();
  }
  if (!(markets_ == projectMarkets)) {
    projectMarkets = markets_;
    write.Mark();
  }
}

std::wstring BuildSymbolsModel::CellText(int row, int column) const {
  if (row < 0 || row >= markets_.markets.GetSize()) return {};
  const MarketData& m = markets_.markets[row];
  const bool equity = IsEquityCurve(m);
  switch (column) {
    case 0: return std::to_wstring(row + 1);
    case 1: return m.used != 0 ? L"X" : L"";
    case 2:
      return MarketDescription(m.symbol.SymbolType, m.symbol.Symbol, m.symbol.FileBarType, m.symbol.FileBarSize, 20);
    case 3:
      // The clamp keeps a stored series outside the names from indexing past them: 25 shows as the
      // last name, 20.
      return equity ? L"NA" : SeriesNames()[std::clamp(m.dataSeries, 0, static_cast<int>(SeriesNames().size()) - 1)];
    case 5: return equity ? L"NA" : BarTypeName(m.barType);
    case 6:
      if (equity) return L"NA";
      if (m.barType == kIntraday || m.barType == kTick) return std::to_wstring(static_cast<long long>(m.barSize));
      if (m.barType == kRange) return ShortestRealText(m.barSize);
      return L"NA";
    case 7: return equity ? L"NA" : platform::FormatW(L"%.7g", m.costs);
    default: return {};
  }
}

bool BuildSymbolsModel::IsEditable(int row, int column) const {
  if (row < 0 || row >= markets_.markets.GetSize()) return false;
  const MarketData& m = markets_.markets[row];
  if (IsEquityCurve(m)) return false;
  // CellText also shows a size for bar type 4, but only types 0 and 5 let it be edited.
  if (column == 6) return m.barType == kIntraday || m.barType == kRange;
  return column == 3 || column == 5 || column == 7;
}

void BuildSymbolsModel::SetBarType(int row, int barType) {
  if (!IsEditable(row, 5) || barType < 0 || barType > 6) return;
  markets_.markets[row].barType = barType;
}

void BuildSymbolsModel::SetBarSize(int row, const std::wstring& text) {
  if (!IsEditable(row, 6)) return;
  MarketData& m = markets_.markets[row];
  if (m.barType == kIntraday) {
    int value = 0;
    if (!CheckInteger(text, value).empty()) return;
    // Widening to double first matters for the lowest int, which has no positive counterpart as an
    // int.
    const double size = std::abs(static_cast<double>(value));
    // Whole parts are compared, as that is what the cell shows: typing 5 over a stored 5.5 leaves
    // 5.5.
    if (static_cast<long long>(size) != static_cast<long long>(m.barSize)) m.barSize = size;
  } else {
    const double size = std::abs(ReadRealLikeAtof(text));
    if (std::abs(size - m.barSize) > kRealTolerance) m.barSize = size;
  }
}

void BuildSymbolsModel::SetCost(int row, const std::wstring& text) {
  if (!IsEditable(row, 7)) return;
  MarketData& m = markets_.markets[row];
  const double cost = std::abs(ReadRealLikeAtof(text));
  if (std::abs(cost - m.costs) > kRealTolerance) m.costs = cost;
}

void BuildSymbolsModel::EditTrainingEnd(const DateTime& date) {
  if (mode_ != kBuild) return;
  DateTime end = date;
  if (IsSet(markets_.startDate) && end.Value() < markets_.startDate.Value()) end = markets_.startDate;
  if (IsSet(markets_.endDate) && end.Value() > markets_.endDate.Value()) end = markets_.endDate;
  trainingEnd_ = end;
  // Training first: a later training end pushes the test end; test first: an
  // earlier training end pulls the test end back.
  if (settings_.TestFirst == 0 && trainingEnd_.Value() > testEnd_.Value()) testEnd_ = trainingEnd_;
  if (settings_.TestFirst != 0 && trainingEnd_.Value() < testEnd_.Value()) testEnd_ = trainingEnd_;
  SegmentEndsChanged();
}

// Mirrors EditTrainingEnd: the edited date stands and the other end moves if their order would
// break. With training first and ends at 60 and 80, a test end of 50 pulls the training end to 50
// and leaves the test part empty.
void BuildSymbolsModel::EditTestEnd(const DateTime& date) {
  if (mode_ != kBuild) return;
  DateTime end = date;
  if (IsSet(markets_.startDate) && end.Value() < markets_.startDate.Value()) end = markets_.startDate;
  if (IsSet(markets_.endDate) && end.Value() > markets_.endDate.Value()) end = markets_.endDate;
  testEnd_ = end;
  if (settings_.TestFirst == 0 && testEnd_.Value() < trainingEnd_.Value()) trainingEnd_ = testEnd_;
  if (settings_.TestFirst != 0 && testEnd_.Value() > trainingEnd_.Value()) trainingEnd_ = testEnd_;
  SegmentEndsChanged();
}

// ComputeSegments is not called here, since working the ends out again from the fractions could
// shift the date just edited by a rounding error.
void BuildSymbolsModel::SegmentEndsChanged() {
  SetSegmentFractions(markets_.startDate, trainingEnd_, testEnd_, markets_.endDate, settings_);
  LoadSliders();
}

// If the new set brings both dates they are kept; otherwise the range is derived from its markets.
void BuildSymbolsModel::ReplaceMarkets(const GPMarkets& markets) {
  markets_ = markets;
  DeriveDateRange();
}

// Prefers the current row, then the first used market, then row 0; -1 means there are no markets.
int BuildSymbolsModel::ViewDataRow(int currentRow) const {
  const GPArray<MarketData>& list = markets_.markets;
  if (list.GetSize() == 0) return -1;
  if (currentRow >= 0 && currentRow < list.GetSize()) return currentRow;
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i].used != 0) return i;
  return 0;
}

void BuildSymbolsModel::ApplySymbolProperties(int row, const SymbolData& edited, const GPSettings* changedSettings) {
  if (row < 0 || row >= markets_.markets.GetSize()) return;
  MarketData& market = markets_.markets[row];
  // Read before the symbol is replaced, because the tests below need to know whether the range sat
  // on the old dates.
  const DateTime oldFirst = market.symbol.FirstDate, oldLast = market.symbol.LastDate;
  market.symbol = edited;
  if (changedSettings != nullptr) settings_ = *changedSettings;
  const DateTime first = edited.FirstDate, last = edited.LastDate;
  DateTime& start = markets_.startDate;
  DateTime& end = markets_.endDate;
  // A start on the old first date follows the symbol, and one before the new first date is moved
  // up. With an old first date of 10 and a new one of 5, a start of 10 becomes 5 and a start of 20
  // stays; a new first date of 30 moves 20 to 30.
  if (IsSet(first) && (!IsSet(start) || start.Value() < first.Value() || SameDateTime(start, oldFirst))) {
    start = first;
    markets_.ApplyStartDate();
  }
  if (IsSet(last) && (!IsSet(end) || end.Value() > last.Value() || SameDateTime(end, oldLast))) {
    end = last;
    markets_.ApplyEndDate();
  }
  DeriveDateRange();
}

// Reduces a selection to sorted, distinct, existing rows without equity curves, whose series, bar
// and cost cells read NA and cannot be edited.
std::vector<int> BuildSymbolsModel::PriceRows(std::vector<int> rows) const {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [this](int r) {
    return r < 0 || r >= markets_.markets.GetSize() || IsEquityCurve(markets_.markets[r]);
  });
  return rows;
}

void BuildSymbolsModel::SetAll(const std::vector<int>& rows, const SetAllChoice& choice) {
  for (int r : PriceRows(rows)) {
    MarketData& m = markets_.markets[r];
    if (choice.primary) m.dataSeries = 0;
    // The bar type is set before the size because the size is judged by the new type: 2.5 is
    // stored as 2 for type 0 and as 2.5 for type 5, and other types ignore it.
    if (choice.setBarType && choice.barType >= 0 && choice.barType <= 6) m.barType = choice.barType;
    if (choice.setBarSize) {
      if (m.barType == kIntraday) {
        const double size = std::abs(std::trunc(choice.barSize));
        if (static_cast<long long>(size) != static_cast<long long>(m.barSize)) m.barSize = size;
      } else if (m.barType == kRange) {
        const double size = std::abs(choice.barSize);
        if (std::abs(size - m.barSize) > kRealTolerance) m.barSize = size;
      }
    }
    if (choice.setCost && std::abs(choice.cost - m.costs) > kRealTolerance) m.costs = choice.cost;
  }
}

bool BuildSymbolsModel::ReloadAll(const GPArray<std::wstring>& folders) {
  PostOutputMessage(L"Scanning symbol files for available dates. Please wait...", 1);
  bool changed = false;
  for (MarketData& m : markets_.markets)
    if (m.ClampDatesToFile(folders) != 0) changed = true;
  PostOutputMessage(L"Done scanning symbol files for available dates.", 1);
  // When both dates of the set are given, this refreshes the limits and segments but leaves the
  // chosen range alone.
  if (changed) DeriveDateRange();
  return changed;
}
