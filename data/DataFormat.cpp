/*
 * Turns a format's stored choice numbers into the texts they stand for, and stores or loads the
 * whole record. Each text getter tries the custom choice first and then looks in a fixed table.
 * The archive holds plain values without names, so writing and reading must go through the fields
 * in the same order.
 */
#include "data/DataFormat.h"

#include "platform/Archive.h"

namespace {

// Index into a table of choices; a value no valid record holds falls back to the
// default choice, 0.
template <std::size_t N>
std::wstring_view Choice(const std::wstring_view (&table)[N], std::int32_t choice) {
  // With five entries, choices 0 to 4 pick their own text, while 7 or -1 picks entry 0.
  return choice >= 0 && static_cast<std::size_t>(choice) < N ? table[choice] : table[0];
}

// The position in each table is the number kept in saved records, so reordering entries would
// change what existing files mean; new ones belong at the end, and the custom numbers would have
// to move with them.
constexpr std::wstring_view kDateSeparators[] = {L"/", L".", L"-", L" ", L""};
constexpr std::wstring_view kAmSymbols[] = {L"AM", L"A.M."};
constexpr std::wstring_view kPmSymbols[] = {L"PM", L"P.M."};
constexpr std::wstring_view kDecimalSymbols[] = {L".", L",", L"'"};
constexpr std::wstring_view kNegativeSymbols[] = {L"-", L"()"};

}  // namespace

std::wstring_view DataFormat::DateSeparatorText() const {
  // The view points into this record's own string, so it must not be used after that string
  // changes or the record is gone. Views of table texts stay valid for the whole run.
  if (DateSeparator == kCustomDateSeparator) return CustomDateSeparator;
  return Choice(kDateSeparators, DateSeparator);
}

std::wstring_view DataFormat::AmSymbolText() const {
  if (AmSymbol == kCustomAmPmSymbol) return CustomAmSymbol;
  return Choice(kAmSymbols, AmSymbol);
}

std::wstring_view DataFormat::PmSymbolText() const {
  if (PmSymbol == kCustomAmPmSymbol) return CustomPmSymbol;
  return Choice(kPmSymbols, PmSymbol);
}

std::wstring_view DataFormat::DecimalSymbolText() const {
  if (DecimalSymbol == kCustomDecimalSymbol) return CustomDecimalSymbol;
  return Choice(kDecimalSymbols, DecimalSymbol);
}

std::wstring_view DataFormat::NegativeSymbolText() const {
  if (NegativeSymbol == kCustomNegativeSymbol) return CustomNegativeSymbol;
  return Choice(kNegativeSymbols, NegativeSymbol);
}

void DataFormat::Serialize(platform::Archive& archive) {
  // The schema number is the enclosing file's version; reading it leaves it set
  // for whatever follows this record.
  const int version = archive.GetSchema();
  if (archive.IsStoring()) {
    // A field added, dropped or moved here needs the same change in the reads below, or every
    // later value lands in the wrong field.
    archive.WriteInt32(kArchiveVersion);
    archive.WriteInt32(TwoDigitYear);
    archive.WriteInt32(YearWindowStart);
    archive.WriteInt32(YearWindowEnd);
    archive.WriteInt32(DateSeparator);
    archive.WriteString(CustomDateSeparator);
    archive.WriteInt32(DateOrder);
    archive.WriteInt32(NoTimeSeparator);
    archive.WriteInt32(TimeWithSeconds);
    archive.WriteInt32(TwelveHour);
    archive.WriteInt32(AmSymbol);
    archive.WriteString(CustomAmSymbol);
    archive.WriteInt32(PmSymbol);
    archive.WriteString(CustomPmSymbol);
    archive.WriteInt32(DecimalSymbol);
    archive.WriteString(CustomDecimalSymbol);
    archive.WriteInt32(NegativeSymbol);
    archive.WriteString(CustomNegativeSymbol);
    return;
  }
  // Returns before anything is read: at version 24100 the archive stays where it was, ready for
  // the record that follows.
  if (version <= kLastVersionWithoutFormat) return;

  // Read into a copy so that a short archive leaves this record untouched.
  DataFormat read;
  // The value is unused but has to be consumed, or it would end up in TwoDigitYear.
  archive.ReadInt32();  // the writer's version; the layout has not changed since
  read.TwoDigitYear = archive.ReadInt32();
  read.YearWindowStart = archive.ReadInt32();
  read.YearWindowEnd = archive.ReadInt32();
  // Choice numbers are taken without a range check; a loaded 9 stays 9 here, and DateSeparatorText
  // answers "/" for it.
  read.DateSeparator = archive.ReadInt32();
  read.CustomDateSeparator = archive.ReadString();
  read.DateOrder = archive.ReadInt32();
  read.NoTimeSeparator = archive.ReadInt32();
  read.TimeWithSeconds = archive.ReadInt32();
  read.TwelveHour = archive.ReadInt32();
  read.AmSymbol = archive.ReadInt32();
  read.CustomAmSymbol = archive.ReadString();
  read.PmSymbol = archive.ReadInt32();
  read.CustomPmSymbol = archive.ReadString();
  read.DecimalSymbol = archive.ReadInt32();
  read.CustomDecimalSymbol = archive.ReadString();
  read.NegativeSymbol = archive.ReadInt32();
  read.CustomNegativeSymbol = archive.ReadString();
  *this = std::move(read);
}
