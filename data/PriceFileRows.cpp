#include "data/PriceFileRows.h"

#include <string>

#include "data/DataFormat.h"
#include "data/DataLineDates.h"
#include "data/DataTextLines.h"
#include "data/FieldMemo.h"
#include "data/GPPrices.h"
#include "data/PlainDecimal.h"
#include "data/RunCancel.h"
#include "data/UtilitiesFieldReaders.h"
#include "platform/LocaleCrt.h"

namespace {

// A field is held in a buffer of this size: a longer one counts as missing.
constexpr std::size_t kMaxFieldLength = 90;

enum class Number { Read, NotRead, Unreadable };

// What a date, time or date-and-time field read as.
struct FieldRead {
  int date = 0;
  int time = 0;
  bool dateRead = false;
  bool timeRead = false;
  int error = 0;
};

class RowReader {
 public:
  RowReader(GPPrices& prices, PriceRowScan& scan, const ParseSettings& parse, const platform::CrtLocale* locale,
            GPArrayF<std::int32_t>& dates, GPArrayF<std::int32_t>& times)
      : p_(prices),
        s_(scan),
        parse_(parse),
        locale_(locale != nullptr ? *locale : platform::CrtLocale::Classic()),
        dates_(dates),
        times_(times),
        labels_(prices.symbol.ColumnLabels),
        lcid_(static_cast<std::uint32_t>(prices.symbol.LocaleId)),
        plainBytes_(parse),
        useLocale_(prices.symbol.UseLocale),
        noTimeColumn_(!prices.symbol.ColumnLabels.Contains(ColTime)),
        hasPrices_(prices.symbol.SymbolType != kSymbolCustomIndicator),
        hasVolumes_(prices.symbol.SymbolType != kSymbolEquityCurve &&
                    prices.symbol.SymbolType != kSymbolCustomIndicator) {}

  // Reads the row at `line` into bar `bar`; returns where the next line starts.
  const char* ReadRow(const char* line, std::int32_t row, std::int32_t bar) {
    bar_ = bar;
    row_ = row;
    for (bool& read : read_) read = false;
    if (hasVolumes_) p_.rawVolume[bar] = p_.rawUpVolume[bar] = p_.rawDownVolume[bar] = 0.0;
    dates_[bar] = times_[bar] = 0;

    std::int32_t indicator = 0;
    LineFields fields(parse_, line);
    for (std::int32_t column = 0; column < labels_.count; ++column) {
      // Past the line's last field every column reads as empty.
      text_ = fields.NextBytes(plainBytes_, field_, bytes_, plainField_);
      std::int32_t label = labels_[column];
      // Columns beyond the symbol's custom indicators have nowhere to go.
      if (label == ColIndicator && indicator >= p_.symbol.CustInds.count) label = ColIgnore;
      if (text_.size() >= kMaxFieldLength || (text_.empty() && label != ColIgnore) ||
          !ReadField(label, indicator)) {
        s_.missingLine = row + 1;
        s_.missingColumn = column + 1;
        s_.missingInLastRow = row == s_.lastRow;
        return fields.NextLine();
      }
    }
    FillPrices();
    NoteFailures();
    if (s_.stopAfter != nullptr && s_.forwards && s_.dateGood && s_.timeGood) {
      const platform::DateTime when = ComposeLineDateTime(dates_[bar], times_[bar], TimesAreHHMM(s_.timeDigits));
      if (when.GetStatus() == platform::DateTime::Valid && s_.stopAfter->GetStatus() == platform::DateTime::Valid &&
          *s_.stopAfter < when)
        s_.stopDatePassed = true;
    }
    return fields.NextLine();
  }

 private:
  // False when the field cannot be read: the row then ends as at a missing item.
  bool ReadField(std::int32_t label, std::int32_t& indicator) {
    switch (label) {
      case ColDate: {
        const FieldRead& read = noTimeColumn_ ? ReadDateAndTime() : ReadDate();
        dates_[bar_] = read.date;
        s_.dateGood = read.dateRead;
        if (noTimeColumn_) {
          times_[bar_] = read.time;
          s_.timeGood = read.timeRead;
        }
        s_.error = read.error;
        return true;
      }
      case ColTime: {
        const FieldRead& read = ReadTime();
        times_[bar_] = read.time;
        s_.timeGood = read.timeRead && read.error == 0;
        s_.error = read.error;
        return true;
      }
      case ColOpen:
      case ColHigh:
      case ColLow:
      case ColClose:
      case ColVolume:
      case ColUpTickVolume:
      case ColDownTickVolume:
        return Store(label);
      case ColIndicator: {
        CustInd& custom = p_.symbol.CustInds[indicator++];
        if (bar_ == 0) {
          custom.RawValues.SetSize(p_.rawCount);
          if (custom.RawValues.count != p_.rawCount) return false;
        }
        double value = 0.0;
        if (ReadNumber(value) == Number::Unreadable) return false;
        custom.RawValues[bar_] = value;
        return true;
      }
      default:
        return true;
    }
  }

  // The field readers, each text read once per file.
  const FieldRead& ReadDate() {
    return Remembered(dateMemo_, [&](FieldRead& r) {
      r.dateRead = ReadDateField(text_, r.date, p_.symbol.Format, useLocale_, &locale_, lcid_, r.error);
    });
  }

  const FieldRead& ReadTime() {
    return Remembered(timeMemo_, [&](FieldRead& r) {
      r.timeRead = ReadTimeField(text_, r.time, p_.symbol.Format, useLocale_, &locale_, lcid_, r.error);
    });
  }

  const FieldRead& ReadDateAndTime() {
    return Remembered(dateTimeMemo_, [&](FieldRead& r) {
      int dateRead = 0, timeRead = 0;
      ReadDateTimeField(text_, r.date, r.time, p_.symbol.Format, useLocale_, dateRead, timeRead, &locale_, lcid_,
                        r.error);
      r.dateRead = dateRead != 0;
      r.timeRead = timeRead != 0;
    });
  }

  template <class Reader>
  const FieldRead& Remembered(FieldMemo<FieldRead>& memo, Reader read) {
    if (const FieldRead* kept = memo.Find(text_)) return *kept;
    fieldRead_ = FieldRead{};
    read(fieldRead_);
    memo.Keep(text_, fieldRead_);
    return fieldRead_;
  }

  // A price or volume into its raw series.
  bool Store(std::int32_t label) {
    double value = 0.0;
    const Number number = ReadNumber(value);
    if (number == Number::Unreadable) return false;
    (*series_[label])[bar_] = value;
    read_[label] = number == Number::Read;
    return true;
  }

  // A field without any number is unreadable, never a price of 0. A number
  // beyond the range of a double is kept but does not count as read.
  Number ReadNumber(double& value) {
    if (useLocale_ != 0) {
      if (ReadPlainDecimal(text_, locale_.DecimalPoint(), value)) return Number::Read;
      switch (locale_.ReadDouble(text_, value)) {
        case platform::CrtLocale::ReadStatus::Ok:
          return Number::Read;
        case platform::CrtLocale::ReadStatus::OutOfRange:
          return Number::NotRead;
        case platform::CrtLocale::ReadStatus::NoNumber:
          return Number::Unreadable;
      }
    }
    int error = 0;
    if (plainField_) {
      number_.assign(text_.begin(), text_.end());  // a plain field's characters are its bytes
    } else {
      number_ = field_;
    }
    return ParseNumberText(number_, value, p_.symbol.Format, error) ? Number::Read : Number::Unreadable;
  }

  // Prices that were not read follow the close; the close follows the open,
  // high or low.
  void FillPrices() {
    if (hasPrices_) {
      double& close = p_.rawClose[bar_];
      if (!read_[ColClose]) {
        if (read_[ColOpen]) {
          close = p_.rawOpen[bar_];
        } else if (read_[ColHigh]) {
          close = p_.rawHigh[bar_];
        } else if (read_[ColLow]) {
          close = p_.rawLow[bar_];
        } else {
          close = 0.0;
          s_.closeGood = false;
        }
      }
      if (!read_[ColOpen]) p_.rawOpen[bar_] = close;
      if (!read_[ColHigh]) p_.rawHigh[bar_] = close;
      if (!read_[ColLow]) p_.rawLow[bar_] = close;
    }
    if (hasVolumes_ && !read_[ColVolume]) {
      if (p_.symbol.SumTickVolumes != 0) {
        p_.rawVolume[bar_] = p_.rawUpVolume[bar_] + p_.rawDownVolume[bar_];
      } else {
        p_.rawVolume[bar_] = read_[ColUpTickVolume] ? p_.rawUpVolume[bar_] : p_.rawDownVolume[bar_];
      }
    }
  }

  void NoteFailures() {
    const std::int32_t line = row_ + 1;
    if (!s_.timeGood && s_.timeLine == 0) s_.timeLine = line;
    if (!s_.dateGood && s_.dateLine == 0) s_.dateLine = line;
    if (!s_.closeGood && s_.closeLine == 0) s_.closeLine = line;
    if (s_.timeGood) NoteTimeDigits(times_[bar_], s_.timeDigits);
  }

  GPPrices& p_;
  PriceRowScan& s_;
  const ParseSettings& parse_;
  const platform::CrtLocale& locale_;
  GPArrayF<std::int32_t>& dates_;
  GPArrayF<std::int32_t>& times_;
  const GPArray<ColLabels>& labels_;
  const std::uint32_t lcid_;
  const PlainFieldBytes plainBytes_;
  const int useLocale_;
  const bool noTimeColumn_;
  const bool hasPrices_;
  const bool hasVolumes_;

  std::int32_t bar_ = 0, row_ = 0;
  // Per price and volume label: its raw series and whether this row read it.
  GPArrayF<double>* const series_[ColDownTickVolume + 1] = {nullptr,       nullptr,       &p_.rawOpen,
                                                            &p_.rawHigh,   &p_.rawLow,    &p_.rawClose,
                                                            &p_.rawVolume, &p_.rawUpVolume, &p_.rawDownVolume};
  bool read_[ColDownTickVolume + 1] = {};
  FieldMemo<FieldRead> dateMemo_, timeMemo_, dateTimeMemo_;
  FieldRead fieldRead_;  // the last field read that no memo held
  std::wstring field_;      // storage reused by every field the tokenizer cleans
  std::wstring number_;     // the copy the format's number parser consumes
  std::string bytes_;       // the bytes of a field the tokenizer cleaned
  std::string_view text_;   // the field being read as bytes: in the text, or bytes_
  bool plainField_ = false; // text_ lies in the text, field_ was not filled
};

}  // namespace

void ReadPriceRows(GPPrices& prices, PriceRowScan& scan, const ParseSettings& parse,
                   const platform::CrtLocale* locale, GPArrayF<std::int32_t>& dates, GPArrayF<std::int32_t>& times,
                   const std::atomic<std::int32_t>* abortFlag, platform::Event* cancelEvent) {
  RowReader reader(prices, scan, parse, locale, dates, times);
  const char* line = scan.line;
  std::int32_t row = scan.firstRow;
  while (row <= scan.lastRow && scan.dateGood && scan.timeGood && scan.closeGood && !scan.stopDatePassed &&
         scan.missingLine == 0) {
    if (RunCancelled(abortFlag, cancelEvent)) {
      scan.cancelled = true;
      break;
    }
    if (*line == '\0') break;  // the text ends before the range
    if (IsBlankLine(line, parse.delimiters)) {
      line = NextLine(line);
      continue;
    }
    line = reader.ReadRow(line, row, scan.rowsRead);
    ++row;
    ++scan.rowsRead;
  }
  scan.next = line;
}
