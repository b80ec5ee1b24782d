#include "data/LineDateReader.h"

#include <climits>

#include "data/DataLine.h"
#include "data/DataLineDates.h"
#include "data/FieldMemo.h"
#include "data/SymbolData.h"
#include "data/UtilitiesFieldReaders.h"

namespace {

constexpr std::size_t kMaxDateFieldLength = 90;  // a longer field is no date or time

// The outputs of a field read: date, time, dateRead, timeRead, error.
enum Output { kDate, kTime, kDateRead, kTimeRead, kError, kOutputs };

// What a field read left in its outputs, bit i of `written` set for each output it
// wrote; an output left alone keeps the caller's value.
struct FieldOutcome {
  int values[kOutputs] = {};
  std::uint8_t written = 0;
};

}  // namespace

struct LineDateReader::Memos {
  FieldMemo<FieldOutcome> date;  // the date field, or the date-and-time field
  FieldMemo<FieldOutcome> time;
};

LineDateReader::LineDateReader(const SymbolData& symbol, const ParseSettings& parse, int noTimeColumn,
                               const platform::CrtLocale* locale, std::wstring& field, bool remember)
    : symbol_(symbol),
      parse_(parse),
      noTimeColumn_(noTimeColumn),
      locale_(locale),
      lcid_(static_cast<std::uint32_t>(symbol.LocaleId)),
      plainBytes_(parse),
      field_(field),
      memos_(remember ? std::make_unique<Memos>() : nullptr) {}

LineDateReader::~LineDateReader() = default;

bool LineDateReader::Read(const char* line, int& timeDigits, int& date, int& time, int& error) {
  int outputs[kOutputs] = {0, 0, 0, 0, error};
  bool dateSeen = false, timeSeen = false;
  LineFields fields(parse_, line);
  const GPArray<ColLabels>& labels = symbol_.ColumnLabels;
  for (std::int32_t i = 0; i < labels.count && !(dateSeen && timeSeen); ++i) {
    bool plain = false;
    text_ = fields.NextBytes(plainBytes_, field_, bytes_, plain);
    const ColLabels label = labels.items[i];
    if (text_.size() >= kMaxDateFieldLength || (text_.empty() && label != ColIgnore)) break;
    if (label == ColDate) {
      dateSeen = true;
      if (noTimeColumn_ != 0) {
        timeSeen = true;
        ReadField(Field::DateAndTime, outputs);
      } else {
        ReadField(Field::Date, outputs);
      }
    } else if (label == ColTime) {
      timeSeen = true;
      ReadField(Field::Time, outputs);
    }
  }
  nextLine_ = fields.NextLine();
  date = outputs[kDate];
  time = outputs[kTime];
  error = outputs[kError];
  if (outputs[kDateRead] == 0 || outputs[kTimeRead] == 0) return false;
  NoteTimeDigits(time, timeDigits);
  return true;
}

void LineDateReader::ReadField(Field kind, int (&outputs)[kOutputs]) {
  const auto read = [&](int (&out)[kOutputs]) {
    const DataFormat& format = symbol_.Format;
    switch (kind) {
      case Field::Date:
        out[kDateRead] = ReadDateField(text_, out[kDate], format, symbol_.UseLocale, locale_, lcid_, out[kError]);
        break;
      case Field::Time:
        out[kTimeRead] = ReadTimeField(text_, out[kTime], format, symbol_.UseLocale, locale_, lcid_, out[kError]);
        break;
      case Field::DateAndTime: {
        int dateFlag = 0, timeFlag = 0;
        ReadDateTimeField(text_, out[kDate], out[kTime], format, symbol_.UseLocale, dateFlag, timeFlag, locale_,
                          lcid_, out[kError]);
        out[kDateRead] = dateFlag != 0;
        out[kTimeRead] = timeFlag != 0;
        break;
      }
    }
  };
  if (memos_ == nullptr) {
    read(outputs);
    return;
  }

  FieldMemo<FieldOutcome>& memo = kind == Field::Time ? memos_->time : memos_->date;
  const FieldOutcome* kept = memo.Find(text_);
  FieldOutcome outcome;
  if (kept == nullptr) {
    // The outputs written are those that no longer hold the value put in; a read
    // that leaves that very value is told apart by a second read with another.
    int first[kOutputs] = {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    read(first);
    for (int i = 0; i < kOutputs; ++i) {
      outcome.values[i] = first[i];
      if (first[i] != INT_MIN) outcome.written |= static_cast<std::uint8_t>(1u << i);
    }
    if (outcome.written != (1u << kOutputs) - 1) {
      int second[kOutputs] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX};
      read(second);
      for (int i = 0; i < kOutputs; ++i)
        if (second[i] != INT_MAX) outcome.written |= static_cast<std::uint8_t>(1u << i);
    }
    memo.Keep(text_, outcome);
    kept = &outcome;
  }
  for (int i = 0; i < kOutputs; ++i)
    if ((kept->written & (1u << i)) != 0) outputs[i] = kept->values[i];
}
