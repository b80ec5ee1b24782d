#pragma once
// One market and the text file that holds its prices: the kind of market, the
// file's bar type and session, the contract values and costs, what each column
// of the file holds, how its dates and numbers are written, its custom-indicator
// columns and the record's place in the symbol library.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "data/ColLabels.h"
#include "data/CustInd.h"
#include "data/DataFormat.h"
#include "platform/DateTime.h"
#include "platform/Serializable.h"

// Symbol types.
inline constexpr std::int32_t kSymbolStock = 0;
inline constexpr std::int32_t kSymbolFutures = 1;
inline constexpr std::int32_t kSymbolForex = 2;
inline constexpr std::int32_t kSymbolEquityCurve = 3;
inline constexpr std::int32_t kSymbolCustomIndicator = 4;  // a file of custom-indicator values only

// Cost types: how TradingCosts applies.
inline constexpr std::int32_t kCostPerShare = 0;
inline constexpr std::int32_t kCostPerTrade = 1;
inline constexpr std::int32_t kCostPercentOfTrade = 2;

// The version this program writes into every record.
inline constexpr std::int32_t kSymbolDataVersion = 50100;

class SymbolData : public platform::Serializable {
 public:
  // The fewest bytes a stored record can take (empty strings, no columns, no
  // indicators, the oldest layout): bounds a record count read from a file.
  static constexpr std::size_t kMinStoredBytes = 147;

  std::wstring Symbol;
  std::wstring Description;
  std::int32_t SymbolType;
  std::int32_t FileBarType;  // bar-type codes of GPPrices
  double FileBarSize;        // minutes, ticks per bar or points; unused for daily and longer bars
  platform::DateTime SessionStart;  // time of day only (on 1899-12-30)
  platform::DateTime SessionEnd;
  platform::DateTime FirstDate;  // first and last date-time found in the data file
  platform::DateTime LastDate;
  double PointValue;
  std::int32_t CostType;
  double TradingCosts;
  double TickSize;
  std::wstring FileName;  // a bare name found through the data folders, or a path
  std::int32_t SumTickVolumes;
  GPArray<ColLabels> ColumnLabels;  // one code per file column, in column order
  GPArray<CustInd> CustInds;
  std::int32_t LocaleId;
  double BidAskSpread;
  double PriceBandSize;
  DataFormat Format;  // applies when UseLocale is 0
  std::int32_t UseLocale;
  std::int32_t TabDelimiter;
  std::int32_t CommaDelimiter;
  std::int32_t SpaceDelimiter;
  std::int32_t SemicolonDelimiter;
  std::int32_t Reserved;  // kept, copied and stored; nothing interprets it
  std::int32_t CategoryId;
  std::int32_t SubcategoryId;
  std::int32_t SymbolId;

  SymbolData();
  SymbolData(const SymbolData&) = default;
  SymbolData(SymbolData&&) = default;
  // Every member, custom-indicator values included.
  SymbolData& operator=(const SymbolData& other);
  SymbolData& operator=(SymbolData&&) = default;
  ~SymbolData() override = default;

  void SetDefaults();
  // The market's own values only: layout, formats, delimiters and library ids stay.
  void CopyProperties(const SymbolData& other);
  // Everything, but the custom indicators without their values.
  void CopyDefinition(const SymbolData& other);

  // Same data: names, file, layout and formats, then, by symbol type, the file's
  // bars and session and the contract values. Dates of the file, delimiters and
  // library ids are not compared.
  bool operator==(const SymbolData& other) const;
  bool operator!=(const SymbolData& other) const { return !(*this == other); }

  // Loading never throws: a damaged record comes back with its defaults.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "SymbolData"; }

 private:
  void CopyAllButIndicators(const SymbolData& other);
  void Store(platform::Archive& archive);
  void Load(platform::Archive& archive);
  void ReadItems(platform::Archive& archive);
  void ReadColumnLabels(platform::Archive& archive);
  void ReadIndicators(platform::Archive& archive);
  void KeepSessionTimesOfDay();
};
