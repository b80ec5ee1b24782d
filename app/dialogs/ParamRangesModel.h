#pragma once
// "Parameter Ranges": the ranges from which a build draws stop, target and entry
// sizes, price-difference multiples, look-backs, exit-after bars and indicator
// shifts. The three money ranges are also kept with the current build market,
// which can reset them from the average true range of its prices.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class GPMarkets;
class GPSettings;
class SettingsWrite;

class ParamRangesModel {
 public:
  enum RealRow { kEntryFixed, kEntryPct, kEntryDiff, kStopFixed, kStopPct, kTargetFixed, kTargetPct, kExitDiff,
                 kRealRows };
  enum IntRow { kIndLookback, kPatternLookback, kExitBars, kIndShift, kIntRows };
  // The money ranges, in the order of the market's flags.
  enum FixedKind { kStop, kTarget, kEntry };

  struct RealRange {
    double min = 0.0, max = 0.0;
    std::wstring minText, maxText;  // as typed; rebuilt by the arrows and the defaults
  };
  struct IntRange {
    std::int32_t min = 1, max = 1;
  };

  void Load(const GPSettings& settings, const GPMarkets& buildMarkets);

  const RealRange& Real(RealRow row) const { return reals_[row]; }
  const IntRange& Int(IntRow row) const { return ints_[row]; }
  std::int32_t Probability() const { return probability_; }
  bool HasMarket() const { return hasMarket_; }
  bool MarketRangeSet(FixedKind kind) const { return marketSet_[kind] != 0; }

  // Typing: a minimum keeps at least 0 (1 for integers), a maximum at least its
  // minimum; the text stays as typed. Typing a money range makes it the market's own.
  void TypeReal(RealRow row, bool isMax, const std::wstring& text);
  void TypeInt(IntRow row, bool isMax, std::int32_t value);
  void TypeProbability(const std::wstring& text);
  // The arrows, by `delta` steps; the texts follow.
  void StepReal(RealRow row, bool isMax, int delta);
  void StepInt(IntRow row, bool isMax, int delta);
  void StepProbability(int delta);

  // "Use Defaults" of a money row: the ATR range of the current market, computed
  // at most once (through `compute`, which gives false when it cannot). Posts its
  // progress to the Messages queue. False when nothing changed.
  using ComputeRange = std::function<bool(double& min, double& max)>;
  bool UseDefaults(FixedKind kind, const ComputeRange& compute);

  // Writes into the current market and the build settings what differs.
  void Apply(GPSettings& settings, GPMarkets& buildMarkets, SettingsWrite& write);

  static std::wstring FormatReal(RealRow row, double value);

 private:
  static RealRow RowOf(FixedKind kind);

  std::array<RealRange, kRealRows> reals_{};
  std::array<IntRange, kIntRows> ints_{};
  std::int32_t probability_ = 20;
  bool hasMarket_ = false;
  std::int32_t marketIndex_ = -1;
  std::array<std::int32_t, 3> marketSet_{};
  std::int32_t atrKnown_ = 0;
  double atrMin_ = 0.0, atrMax_ = 0.0;
};
