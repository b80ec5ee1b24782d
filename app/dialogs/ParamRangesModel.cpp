/*
 * Edits the minimum and maximum of each parameter range, for the project settings and for the
 * selected market. The fixed stop, target and entry sizes can come from the market's own range,
 * from a default based on ATR or from the settings; Load decides which. Typing in such a row or
 * calling UseDefaults marks the range as the market's own, and Apply writes the market first and
 * the settings after it. Ranges may be out of order while being edited, and Apply puts them right
 * before storing.
 */
#include "app/dialogs/ParamRangesModel.h"

#include <algorithm>
#include <cmath>

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/SettingsWrite.h"
#include "core/OutputMessages.h"
#include "core/UtilitiesNumberText.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"

namespace {

struct RealFields {
  double GPSettings::*min;
  double GPSettings::*max;
};
// Indexed by RealRow, so the entries must stand in the order of that enumeration; a swapped pair
// would load and store the wrong settings.
constexpr std::array<RealFields, ParamRangesModel::kRealRows> kRealFields{{
    {&GPSettings::EntrySizeMin, &GPSettings::EntrySizeMax},
    {&GPSettings::EntryPctMin, &GPSettings::EntryPctMax},
    {&GPSettings::EntryDiffMin, &GPSettings::EntryDiffMax},
    {&GPSettings::StopSizeMin, &GPSettings::StopSizeMax},
    {&GPSettings::StopPctMin, &GPSettings::StopPctMax},
    {&GPSettings::TargetSizeMin, &GPSettings::TargetSizeMax},
    {&GPSettings::TargetPctMin, &GPSettings::TargetPctMax},
    {&GPSettings::ExitDiffMin, &GPSettings::ExitDiffMax},
}};
struct IntFields {
  std::int32_t GPSettings::*min;
  std::int32_t GPSettings::*max;
};
// Indexed by IntRow, under the same rule of order.
constexpr std::array<IntFields, ParamRangesModel::kIntRows> kIntFields{{
    {&GPSettings::IndLookbackMin, &GPSettings::IndLookbackMax},
    {&GPSettings::PatternLookbackMin, &GPSettings::PatternLookbackMax},
    {&GPSettings::ExitBarsMin, &GPSettings::ExitBarsMax},
    {&GPSettings::IndShiftMin, &GPSettings::IndShiftMax},
}};

bool IsFixed(ParamRangesModel::RealRow row) {
  return row == ParamRangesModel::kEntryFixed || row == ParamRangesModel::kStopFixed ||
         row == ParamRangesModel::kTargetFixed;
}

// Unequal or unordered reals count as different.
bool Differs(double a, double b) { return !(a == b); }

// Indexed by FixedKind in the order stop, target, entry. kProblem, marketSet_ and the arrays in
// Load share that order.
const wchar_t* const kRecalculating[3] = {
    L"Re-calculating default fixed stop size range based on ATR of price data. Please wait...",
    L"Re-calculating default fixed target size range based on ATR of price data. Please wait...",
    L"Re-calculating default fixed entry size range based on ATR of price data. Please wait..."};
const wchar_t* const kProblem[3] = {L"Problem calculating default stop size range. Range not changed.",
                                    L"Problem calculating default target size range. Range not changed.",
                                    L"Problem calculating default entry size range. Range not changed."};

}  // namespace

// Fixed sizes are written with significant digits, the two difference rows with three decimals and
// the percentages with two.
std::wstring ParamRangesModel::FormatReal(RealRow row, double value) {
  if (IsFixed(row)) return FormatSignificantMin2Decimals(value, 6, 1);
  if (row == kEntryDiff || row == kExitDiff) return FormatFixedDecimals(value, 3);
  return FormatFixedDecimals(value, 2);
}

ParamRangesModel::RealRow ParamRangesModel::RowOf(FixedKind kind) {
  return kind == kStop ? kStopFixed : kind == kTarget ? kTargetFixed : kEntryFixed;
}

void ParamRangesModel::Load(const GPSettings& s, const GPMarkets& markets) {
  // The texts stay empty here and are written at the end of Load, once the source of each range is
  // settled.
  for (int r = 0; r < kRealRows; ++r) reals_[r] = {s.*kRealFields[r].min, s.*kRealFields[r].max, {}, {}};
  for (int r = 0; r < kIntRows; ++r) ints_[r] = {s.*kIntFields[r].min, s.*kIntFields[r].max};
  probability_ = s.IndShiftProb;

  marketIndex_ = markets.selectedMarket;
  // An equity curve counts as no market: its fixed ranges come from the settings, and UseDefaults
  // refuses it.
  hasMarket_ = marketIndex_ >= 0 && marketIndex_ < markets.markets.GetSize() &&
               markets.markets[marketIndex_].symbol.SymbolType != kSymbolEquityCurve;
  if (hasMarket_) {
    const MarketData& m = markets.markets[marketIndex_];
    atrKnown_ = m.defaultRangeSet;
    atrMin_ = m.defaultRangeMin;
    atrMax_ = m.defaultRangeMax;
    marketSet_ = {m.ownStopRange, m.ownTargetRange, m.ownEntryRange};
    const std::array<std::int32_t, 3> settingsSet{s.UserStopRange, s.UserTargetRange, s.UserEntryRange};
    const std::array<std::pair<double, double>, 3> own{
        {{m.stopRangeMin, m.stopRangeMax}, {m.targetRangeMin, m.targetRangeMax}, {m.entryRangeMin, m.entryRangeMax}}};
    for (int k = 0; k < 3; ++k) {
      RealRange& range = reals_[RowOf(static_cast<FixedKind>(k))];
      // The market's own range comes first. Without one, the ATR default applies if it is known
      // and the settings hold no range of their own; otherwise the settings' values loaded above
      // remain.
      if (marketSet_[k] != 0) {
        range.min = own[k].first;
        range.max = own[k].second;
      } else if (settingsSet[k] == 0 && atrKnown_ != 0) {
        range.min = atrMin_;
        range.max = atrMax_;
      }
    }
  }
  for (int r = 0; r < kRealRows; ++r) {
    reals_[r].minText = FormatReal(static_cast<RealRow>(r), reals_[r].min);
    reals_[r].maxText = FormatReal(static_cast<RealRow>(r), reals_[r].max);
  }
}

void ParamRangesModel::TypeReal(RealRow row, bool isMax, const std::wstring& text) {
  RealRange& range = reals_[row];
  // Text that is not a number reads 0, which the limits below then correct.
  const double value = ReadRealLikeAtof(text);
  if (isMax) {
    range.maxText = text;
    // The box keeps the text as typed while the value is raised: with a minimum of 5, typing "3"
    // shows "3" but holds 5. Raising the minimum does not lift the maximum; that waits for Apply.
    range.max = std::max(value, range.min);
  } else {
    range.minText = text;
    range.min = std::max(value, 0.0);
  }
  // A typed fixed size belongs to the selected market from now on, so Apply stores it there and
  // the next Load prefers it.
  if (hasMarket_) {
    if (row == kStopFixed) marketSet_[kStop] = 1;
    if (row == kTargetFixed) marketSet_[kTarget] = 1;
    if (row == kEntryFixed) marketSet_[kEntry] = 1;
  }
}

void ParamRangesModel::TypeInt(IntRow row, bool isMax, std::int32_t value) {
  IntRange& range = ints_[row];
  // As for the reals, a maximum is held at or above the minimum, but here a minimum goes no lower
  // than 1.
  if (isMax) range.max = std::max(value, range.min);
  else range.min = std::max(value, 1);
}

void ParamRangesModel::TypeProbability(const std::wstring& text) {
  const double value = ReadRealLikeAtof(text);
  // Clamped while still a double, because converting a value beyond the integer's range is
  // undefined. "250.7" is cut to 250 and becomes 100.
  probability_ = static_cast<std::int32_t>(std::clamp(std::trunc(value), 0.0, 100.0));
}

void ParamRangesModel::StepReal(RealRow row, bool isMax, int delta) {
  RealRange& range = reals_[row];
  // A step from 0.5 by -1 stops at 0.
  if (isMax) range.max = std::max(range.max + delta, range.min);
  else range.min = std::max(range.min + delta, 0.0);
  // Both texts are written anew, so a typed text that differed from its held value now shows that
  // value.
  range.minText = FormatReal(row, range.min);
  range.maxText = FormatReal(row, range.max);
}

void ParamRangesModel::StepInt(IntRow row, bool isMax, int delta) {
  IntRange& range = ints_[row];
  if (isMax) range.max = std::max(range.max + delta, range.min);
  else range.min = std::max(range.min + delta, 1);
}

void ParamRangesModel::StepProbability(int delta) { probability_ = std::clamp(probability_ + delta, 0, 100); }

bool ParamRangesModel::UseDefaults(FixedKind kind, const ComputeRange& compute) {
  if (!hasMarket_) return false;
  // The range is computed once and kept for all three kinds, so a second call for another kind
  // skips the messages and the work.
  if (atrKnown_ == 0) {
    PostOutputMessage(kRecalculating[kind], 1);
    double min = 0.0, max = 0.0;
    // A missing function counts as a failed one. The results go into locals first, so a failure
    // leaves the model as it was.
    if (!compute || !compute(min, max)) {
      PostOutputMessage(kProblem[kind], 1);
      return false;
    }
    atrMin_ = min;
    atrMax_ = max;
    atrKnown_ = 1;
    PostOutputMessage(L"Done.", 1);
  }
  // The default becomes the market's own range, which makes Apply store both the flag and the two
  // limits.
  marketSet_[kind] = 1;
  RealRange& range = reals_[RowOf(kind)];
  range.min = atrMin_;
  range.max = atrMax_;
  range.minText = FormatReal(RowOf(kind), range.min);
  range.maxText = FormatReal(RowOf(kind), range.max);
  return true;
}

void ParamRangesModel::Apply(GPSettings& s, GPMarkets& markets, SettingsWrite& write) {
  // Done before anything is stored, because the market and the settings below both take these
  // three rows.
  for (RealRow row : {kStopFixed, kTargetFixed, kEntryFixed}) {
    reals_[row].min = std::max(reals_[row].min, 0.0);
    reals_[row].max = std::max(reals_[row].max, reals_[row].min);
  }
  // The size is tested again since the list passed here may be shorter than the one Load saw.
  if (hasMarket_ && marketIndex_ < markets.markets.GetSize()) {
    MarketData& m = markets.markets[marketIndex_];
    write.Store(m.defaultRangeSet, atrKnown_);
    if (atrKnown_ != 0) {
      if (Differs(m.defaultRangeMin, atrMin_)) write.StoreReal(m.defaultRangeMin, atrMin_);
      if (Differs(m.defaultRangeMax, atrMax_)) write.StoreReal(m.defaultRangeMax, atrMax_);
    }
    // Holds references into the market, so that one loop can write all three ranges in place.
    struct Own {
      std::int32_t& flag;
      double& min;
      double& max;
      RealRow row;
    };
    for (const Own& own : {Own{m.ownStopRange, m.stopRangeMin, m.stopRangeMax, kStopFixed},
                           Own{m.ownTargetRange, m.targetRangeMin, m.targetRangeMax, kTargetFixed},
                           Own{m.ownEntryRange, m.entryRangeMin, m.entryRangeMax, kEntryFixed}}) {
      // The inverse of RowOf: from the row back to its kind.
      const std::int32_t set = marketSet_[own.row == kStopFixed ? kStop : own.row == kTargetFixed ? kTarget : kEntry];
      // The flag is stored even when it is 0, but the limits only when the market has its own
      // range.
      write.Store(own.flag, set);
      if (set != 0) {
        write.StoreReal(own.min, reals_[own.row].min);
        write.StoreReal(own.max, reals_[own.row].max);
      }
    }
  }

  // A money range written here becomes the settings' own.
  auto storeFixed = [&](RealRow row, std::int32_t& flag) {
    // The rows hold whatever Load or UseDefaults put there, so a market's range or an ATR default
    // reaches the settings as well.
    const RealFields f = kRealFields[row];
    if (write.StoreReal(s.*f.min, reals_[row].min)) flag = 1;
    if (write.StoreReal(s.*f.max, reals_[row].max)) flag = 1;
  };
  storeFixed(kStopFixed, s.UserStopRange);
  storeFixed(kTargetFixed, s.UserTargetRange);
  storeFixed(kEntryFixed, s.UserEntryRange);

  // The minimum is corrected first because the maximum is measured against it: -1 and -5 become 0
  // and 0.
  auto storeReal = [&](RealRow row) {
    RealRange& r = reals_[row];
    r.min = std::max(r.min, 0.0);
    r.max = std::max(r.max, r.min);
    write.StoreReal(s.*kRealFields[row].min, r.min);
    write.StoreReal(s.*kRealFields[row].max, r.max);
  };
  // The same order of correction with a floor of 1: 0 and 0 become 1 and 1.
  auto storeInt = [&](IntRow row) {
    IntRange& r = ints_[row];
    r.min = std::max(r.min, 1);
    r.max = std::max(r.max, r.min);
    write.Store(s.*kIntFields[row].min, r.min);
    write.Store(s.*kIntFields[row].max, r.max);
  };
  storeReal(kStopPct);
  storeReal(kEntryDiff);
  storeInt(kIndLookback);
  storeInt(kPatternLookback);
  storeReal(kTargetPct);
  storeReal(kExitDiff);
  storeInt(kExitBars);
  storeInt(kIndShift);
  // Load takes the probability as stored, so the limit is applied here even if nobody edited it.
  probability_ = std::clamp(probability_, 0, 100);
  write.Store(s.IndShiftProb, probability_);
  storeReal(kEntryPct);
}
