/*
 * Builds the rows of two choice lists, applies clicks to them and writes the marks back into the
 * settings arrays. Both factories read the arrays into rows, copy the rows to saved_ for Reset and
 * then blank those that are unavailable. The click methods hold to one rule: a row that must be
 * included is also considered. Apply uses indicators_ to choose the pair of arrays it writes to.
 */
#include "app/dialogs/BuildListModel.h"

#include <array>

#include "app/dialogs/SettingsWrite.h"
#include "platform/WideString.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "rules/GPOrder.h"
#include "rules/IndicatorNames.h"
#include "rules/NodeDescTable.h"

namespace {

// Maps a display place to an indicator index: the fifth row shows indicator 31. The values 0 to 43
// appear once each; a repeated one would give two rows writing to the same settings entry.
constexpr std::array<std::int32_t, 44> kIndicatorOrder{0,  1,  2,  3,  31, 32, 33, 4,  5,  6,  7,
                                                       8,  9,  10, 11, 41, 34, 35, 36, 37, 12, 13,
                                                       14, 15, 16, 17, 18, 40, 19, 20, 21, 22, 23,
                                                       24, 25, 26, 27, 38, 39, 42, 43, 28, 29, 30};
// The node type that stands for indicator i when asking whether a code type has it.
constexpr std::array<std::int32_t, 44> kRepresentativeNode{7,  8,  57, 58, 47, 59, 46, 9,  48, 49, 10,
                                                           11, 55, 42, 43, 12, 13, 14, 53, 54, 56, 15,
                                                           16, 38, 44, 45, 51, 26, 17, 18, 37, 62, 63,
                                                           64, 65, 66, 67, 68, 71, 73, 74, 75, 76, 77};
constexpr std::array<std::int32_t, 22> kOrderTypeOrder{0, 18, 19, 1, 20, 21, 2, 13, 14, 3,  15,
                                                       4, 6,  7,  8, 5,  16, 17, 9, 10, 11, 22};
constexpr std::int32_t kExitEndOfDay = 11, kExitEndOfWeek = 22;

// The settings arrays may be shorter than the list of rows; an entry they lack reads as 0,
// unmarked.
std::int32_t At(const GPArrayF<std::int32_t>& values, std::int32_t i) {
  return i >= 0 && i < values.GetSize() ? values[i] : 0;
}

bool IndicatorAvailable(std::int32_t indicator) {
  // An empty table can rule nothing out, so each indicator then counts as available.
  if (NodeDescTable.GetSize() == 0) return true;
  const GPNodeDesc* desc = NodeDescTable.Find(kRepresentativeNode[indicator]);
  return desc != nullptr && desc->available != 0;
}

// Only types 11 and 22 depend on the code type. With code type 4 and bar type 0, type 11 is
// available and 22 is not; with bar type 1 neither is.
bool OrderTypeAvailable(std::int32_t type, std::int32_t codeType, std::int32_t barType) {
  if (type != kExitEndOfDay && type != kExitEndOfWeek) return true;
  if (codeType == 2 || codeType == 3) return false;
  if (codeType == 4 || codeType == 8)
    return type == kExitEndOfDay && (barType == 0 || barType == 4 || barType == 5);
  return true;
}

}  // namespace

void RefreshCustomIndicators(GPSettings& settings, const GPMarkets& buildMarkets) {
  buildMarkets.CollectCustomIndicators(settings, kSettingsVersion);
}

BuildListModel BuildListModel::Indicators(const GPSettings& s) {
  BuildListModel model;
  for (std::int32_t i : kIndicatorOrder)
    model.rows_.push_back({i, IndicatorName(i), At(s.BuildSetInd, i), At(s.MustUseInd, i), IndicatorAvailable(i)});
  // One custom indicator on another series is enough to make all the custom names state theirs,
  // counted from 1: DataSeries 0 reads as data1.
  bool anySecondary = false;
  for (int n = 0; n < s.CustInds.GetSize(); ++n) anySecondary = anySecondary || s.CustInds[n].DataSeries != 0;
  for (int n = 0; n < s.CustInds.GetSize(); ++n) {
    const CustInd& ind = s.CustInds[n];
    const std::int32_t index = kBuiltInIndicators + n;
    const std::wstring name =
        anySecondary ? platform::FormatW(L"Custom %d: %ls of data%d", n + 1, ind.CodeStatement.c_str(), ind.DataSeries + 1)
                     : platform::FormatW(L"Custom %d: %ls", n + 1, ind.CodeStatement.c_str());
    model.rows_.push_back({index, name, At(s.BuildSetInd, index), At(s.MustUseInd, index), true});
  }
  model.saved_ = model.rows_;
  for (BuildListRow& row : model.rows_)
    if (!row.available) row.consider = row.include = 0;
  return model;
}

BuildListModel BuildListModel::OrderTypes(const GPSettings& s, const GPMarkets& buildMarkets) {
  // UpdateSettings works on a copy, so the caller's settings stay untouched; only the bar type is
  // taken from that copy.
  GPSettings derived = s;
  buildMarkets.UpdateSettings(derived);
  BuildListModel model;
  model.indicators_ = false;
  for (std::int32_t t : kOrderTypeOrder)
    model.rows_.push_back({t, OrderTypeName(t), At(s.BuildSetOrd, t), At(s.MustUseOrd, t),
                           OrderTypeAvailable(t, s.CodeType, derived.BarType)});
  model.saved_ = model.rows_;
  for (BuildListRow& row : model.rows_)
    if (!row.available) row.consider = row.include = 0;
  return model;
}

void BuildListModel::ClickConsider(int r) {
  if (r < 0 || r >= static_cast<int>(rows_.size()) || !rows_[r].available) return;
  BuildListRow& row = rows_[r];
  row.consider = row.consider != 0 ? 0 : 1;
  if (row.consider == 0) row.include = 0;
}

void BuildListModel::ClickInclude(int r) {
  if (r < 0 || r >= static_cast<int>(rows_.size()) || !rows_[r].available) return;
  BuildListRow& row = rows_[r];
  row.include = row.include != 0 ? 0 : 1;
  if (row.include != 0) row.consider = 1;
}

// Include marks stay as they are here, while ConsiderNone has to clear them too, since an included
// row must be considered.
void BuildListModel::ConsiderAll() {
  for (BuildListRow& row : rows_)
    if (row.available) row.consider = 1;
}

void BuildListModel::ConsiderNone() {
  for (BuildListRow& row : rows_)
    if (row.available) row.consider = row.include = 0;
}

void BuildListModel::Reset() {
  // The same r fits both vectors because no row is added, removed or moved after the factories
  // fill them.
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].available) {
      rows_[r].consider = saved_[r].consider;
      rows_[r].include = saved_[r].include;
    }
}

void BuildListModel::Apply(GPSettings& s, SettingsWrite& write) const {
  GPArrayF<std::int32_t>& consider = indicators_ ? s.BuildSetInd : s.BuildSetOrd;
  GPArrayF<std::int32_t>& include = indicators_ ? s.MustUseInd : s.MustUseOrd;
  for (const BuildListRow& row : rows_) {
    // The zeros shown in an unavailable row are not the project's values; skipping the row keeps
    // its stored marks.
    if (!row.available) continue;
    // row.index is the settings index, not the place on screen. The arrays are not grown here, so
    // marks past their end are dropped.
    if (row.index < consider.GetSize()) consider[row.index] = row.consider;
    if (row.index < include.GetSize()) include[row.index] = row.include;
  }
  write.Mark();
}
