#pragma once
// Reading the date and time fields of data lines into YYYYMMDD and HHMMSS (or
// HHMM) integers, for SymbolData's line reads and its scans of whole texts. A line
// is walked only as far as its date and time fields, each field scanned once.
//
// A reader that remembers keeps what each distinct field text read as, so a scan
// parses each text once: a file repeats its date on every bar of a day and its
// times every day. A remembered read gives exactly what reading again would,
// outputs that the field readers leave alone included.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/GPArray.h"
#include "data/ColLabels.h"
#include "data/DataLine.h"

class SymbolData;
namespace platform {
class CrtLocale;
}

class LineDateReader {
 public:
  // `field` is scratch storage the caller keeps; symbol, parse, locale and field
  // must outlive the reader.
  LineDateReader(const SymbolData& symbol, const ParseSettings& parse, int noTimeColumn,
                 const platform::CrtLocale* locale, std::wstring& field, bool remember);
  ~LineDateReader();

  // The date and time of the line at `line`; true when both were read, and then
  // the time-digit count may rise. `error` keeps its value unless a field reader
  // sets it. NextLine() then gives the start of the line after it.
  bool Read(const char* line, int& timeDigits, int& date, int& time, int& error);
  const char* NextLine() const { return nextLine_; }

 private:
  struct Memos;
  enum class Field { Date, Time, DateAndTime };

  // Reads bytes_ as `kind` into the outputs date, time, dateRead, timeRead, error.
  void ReadField(Field kind, int (&outputs)[5]);

  const SymbolData& symbol_;
  const ParseSettings& parse_;
  const int noTimeColumn_;
  const platform::CrtLocale* const locale_;
  const std::uint32_t lcid_;
  const PlainFieldBytes plainBytes_;
  std::wstring& field_;
  std::string bytes_;      // a field the tokenizer cleaned, as bytes
  std::string_view text_;  // the field being read: in the line, or bytes_
  std::unique_ptr<Memos> memos_;
  const char* nextLine_ = nullptr;  // after the last line read
};
