#pragma once
// The set of markets that one build, evaluation or strategy works on: every
// market the user added, which of them are in use, the common dates of the run,
// the market selected in the symbol dialogs and the ideal trades per segment.
//
// A used market is primary (data series 0) or the secondary series k, written
// as data series k + 1 of the strategy's chart; an equity-curve market (symbol
// type 3) holds an equity curve instead of prices and is left out of most
// derivations.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "data/GPPrices.h"
#include "platform/DateTime.h"
#include "platform/Serializable.h"

class GPNode;
class GPSettings;
namespace platform {
class Archive;
class Event;
}  // namespace platform

// One market of a set.
struct MarketData : GPPrices {
  std::int32_t used = 0;        // 1 when the market takes part in runs
  std::int32_t dataSeries = 0;  // 0 primary, k the secondary series written as data series k + 1
};

inline bool IsPrimaryMarket(const MarketData& m) {
  return m.used != 0 && m.dataSeries == 0 && m.symbol.SymbolType != kSymbolEquityCurve;
}
inline bool IsEquityCurveMarket(const MarketData& m) {
  return m.used != 0 && m.symbol.SymbolType == kSymbolEquityCurve;
}
// Whether the market is an equity curve, used or not.
inline bool IsCurve(const MarketData& m) { return m.symbol.SymbolType == kSymbolEquityCurve; }

// Segments of the common date range.
inline constexpr std::int32_t kSegmentTraining = 0;
inline constexpr std::int32_t kSegmentTest = 1;
inline constexpr std::int32_t kSegmentValidation = 2;

class GPMarkets : public platform::Serializable {
 public:
  GPArray<MarketData> markets;     // in the order the user added them
  platform::DateTime startDate;    // common run dates
  platform::DateTime endDate;
  std::int32_t selectedMarket;     // index into markets, -1 for none
  GPArrayF<std::int32_t> included; // indices into markets of the used markets, in array order
  std::int32_t idealTradesUsed;    // the ideal-trades metric is in use
  std::int32_t idealTradesTraining, idealTradesTest, idealTradesValidation, idealTradesTotal;

  GPMarkets();
  GPMarkets(const GPMarkets&) = default;
  GPMarkets& operator=(const GPMarkets&) = default;  // the whole set, bars included
  GPMarkets(GPMarkets&&) noexcept = default;
  GPMarkets& operator=(GPMarkets&&) noexcept = default;
  ~GPMarkets() override = default;

  void RemoveAll();
  // Same markets (settings, use and series, not bars) in the same order, dates,
  // selection and used list.
  bool operator==(const GPMarkets& other) const;
  bool operator!=(const GPMarkets& other) const { return !(*this == other); }
  // The other set's definitions without any bars or indicator values: what a
  // genome carries.
  void CopyDefinitions(const GPMarkets& other);

  // ---- The used markets ----
  std::int32_t GetNumMarkets() const { return included.count; }
  // The i-th used market; no bound check.
  MarketData& GetMarket(std::int32_t i) { return markets[included[i]]; }
  const MarketData& GetMarket(std::int32_t i) const { return markets[included[i]]; }
  void UpdateIncluded();
  // Appends the symbol's market as a used market (an equity curve as series 20, the
  // others primary) and selects it; the used list is left to the caller. The new
  // index, or -1 when the set could not grow.
  std::int32_t AppendSymbol(const SymbolData& symbol);
  // Position in `included` of the first primary market, or -1.
  std::int32_t FirstPrimaryMarket() const;
  // Position in `included` of the market of a secondary series, or -1; series 0 gives `fallback`.
  std::int32_t FindMarketForSeries(std::int32_t series, std::int32_t fallback) const;
  std::int32_t CountEquityCurves() const;
  // The i-th used market is a secondary series (neither 0 nor 20) of prices, not an equity curve.
  std::int32_t IsSecondaryMarket(std::int32_t i) const;
  // Used markets of the primary series that hold prices.
  std::int32_t CountPrimaryMarkets() const;
  // Symbol of the first market of the series (series 0: the first primary market), or empty.
  std::wstring GetSeriesSymbol(std::int32_t series) const;

  // ---- Settings and dates derived from the markets ----
  // Session, bar type and size, tick size, point value, costs, data file and the
  // averaged parameter ranges of the used primary markets.
  void UpdateSettings(GPSettings& settings) const;
  // Dates of the training, test or validation segment of the common range.
  void GetSegmentDates(platform::DateTime& start, platform::DateTime& end, std::int32_t segment,
                       const GPSettings& settings) const;
  // Copy the common start (end) date into every used market, kept within its data file.
  void ApplyStartDate();
  void ApplyEndDate();
  // Sets unset common dates from the used primary and equity-curve markets.
  void ComputeDateSpan();
  // Whether this set holds loaded bars for every used market of `other`, at the
  // same bar settings and dates.
  bool HasLoadedData(const GPMarkets& other, bool forBuild, const GPSettings& settings) const;
  // Takes the other set's dates, used list and per-market settings, keeping the bars here.
  void MatchSettingsFrom(const GPMarkets& other);
  // Gives the used markets the settings of the other's used markets, position by position.
  void CopySettingsFrom(const GPMarkets& other);
  // Rebuilds the settings' custom indicators from the used markets and fits the
  // indicator lists to them.
  void CollectCustomIndicators(GPSettings& settings, int version) const;
  std::int32_t CountEquityCurveBars() const;
  // Counts the ideal trades of the primary markets per segment when metric 115 is
  // among the objectives, conditions or `selectedMetrics`.
  void ComputeIdealTrades(const GPSettings& settings, const GPArrayF<std::int32_t>& selectedMetrics);
  // Normalised closes of the primary markets; on a stop the cancel event is set.
  void NormalizePrices(std::int32_t lookBack, platform::Event* cancelEvent);

  // The set inside projects, strategy files and genomes, by the file version set on
  // the archive. A load that fails leaves this set as it was.
  void SerializeMarkets(platform::Archive& archive, GPArray<std::wstring>& folders);
  // Markets are archived through SerializeMarkets only.
  void Serialize(platform::Archive&) override {}
  const char* ClassName() const override { return "GPMarkets"; }

 private:
  // A market's range, bar settings, costs, fill options and parameter ranges;
  // neither its symbol record nor its bars.
  static void CopyMarketSettings(GPPrices& to, const GPPrices& from);
};
