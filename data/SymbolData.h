#pragma once
// One market and the text file that holds its prices: the kind of market, the
// file's bar type and session, the contract values and costs, what each column
// of the file holds, how its dates and numbers are written, its custom-indicator
// columns and the record's place in the symbol library.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "data/ColLabels.h"
#include "data/CustInd.h"
#include "data/DataFormat.h"
#include "platform/DateTime.h"
#include "platform/Serializable.h"

struct ParseSettings;
namespace platform {
class CrtLocale;
class Event;
}  // namespace platform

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

  // ---- Reading the record's data file (texts are single-byte and NUL-ended) ----

  // The field delimiters and number symbols of the record's file.
  ParseSettings FileParseSettings() const;

  // A line of column headings: fewer fields than the labels need (trailing
  // "Don't Read/Ignore" columns aside), or letters in the Close field.
  bool IsHeaderLine(const char* line, const ParseSettings& parse) const;

  // Reads the date and time fields of one line into YYYYMMDD and HHMMSS (or HHMM)
  // integers; true when both were read, and then the time-digit count may rise.
  // `field` is scratch storage the caller keeps across lines.
  bool ReadLineDateTime(const char* line, std::wstring& field, const ParseSettings& parse, int noTimeColumn,
                        int& timeDigits, int& date, int& time, const platform::CrtLocale* locale,
                        int& error) const;

  // True when every row of the data text reads; reports the first row that does
  // not. Stops, false and silent, when the run is cancelled.
  bool CheckDataRows(const char* text, int& header, int& noTimeColumn, int& hhmm,
                     const std::atomic<std::int32_t>* stopFlag, platform::Event* cancelEvent) const;

  // The rows (non-blank lines, a header line being row 0) nearest to `start` and
  // `end`, the earlier row on a tie; sets FirstDate and LastDate to the earliest
  // and latest date-times of the text. False when either row is missing or the
  // run was cancelled.
  bool FindDateRows(const char* text, const platform::DateTime& start, const platform::DateTime& end,
                    int& startRow, int& endRow, const std::atomic<std::int32_t>* stopFlag,
                    platform::Event* cancelEvent);

  // Sets FirstDate and LastDate from the data file's first data line and its
  // last 10,000 bytes; true when they changed. The file is found through `folders`.
  bool ScanFileDates(const GPArray<std::wstring>& folders);

  // A damaged record comes back with its defaults and the load fails with the
  // archive's exception.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "SymbolData"; }

  // The column labels and the custom indicators as the record stores them; also
  // read by the older market records, which hold the symbol's fields one by one.
  // Labels no version knows become "Don't Read/Ignore", with one message for
  // them all; refused storage is counted and the elements are read past.
  void ReadColumnLabels(platform::Archive& archive);
  void ReadIndicators(platform::Archive& archive);

  // The checks every record read from a file passes: a file bar size that is no
  // size fails the load (archive error); the symbol and bar type codes are brought
  // into range.
  void CheckLoadedCodes(platform::Archive& archive);

 private:
  void CopyAllButIndicators(const SymbolData& other);
  void Store(platform::Archive& archive);
  void Load(platform::Archive& archive);
  void ReadItems(platform::Archive& archive);
  void KeepSessionTimesOfDay();
};
