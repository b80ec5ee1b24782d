/*
 * Turns a DataFormat into the wording a user reads: lists of choices and three sample labels. The
 * separator and decimal lists come from the format's own symbols, read through a probe object,
 * while the other lists are written out here. An item's position is the field value it stands for,
 * and the labels choose their sample by the same values, so a list and its label must change
 * together.
 */
#include "data/DataFormatTexts.h"

#include <string_view>

namespace {

// How a separator or symbol of the format's tables is named in its list.
std::wstring SymbolItem(std::wstring_view symbol) {
  if (symbol == L"/") return L"Slash (/)";
  if (symbol == L".") return L"Period (.)";
  if (symbol == L"-") return L"Dash (-)";
  if (symbol == L",") return L"Comma (,)";
  if (symbol == L"'") return L"Apost. (')";
  // A blank or an empty text could not be seen in a list, so both get a word.
  if (symbol == L" ") return L"Space";
  if (symbol.empty()) return L"None";
  return std::wstring(symbol);
}

}  // namespace

std::vector<std::wstring> DateSeparatorItems() {
  std::vector<std::wstring> items;
  DataFormat probe;
  // The probe's own field is the loop counter, so the items come out in the order of the field's
  // values. The loop stops before the custom value, which has no fixed symbol to show.
  for (probe.DateSeparator = 0; probe.DateSeparator < DataFormat::kCustomDateSeparator; ++probe.DateSeparator)
    items.push_back(SymbolItem(probe.DateSeparatorText()));
  // Added after the loop, this lands at the position kCustomDateSeparator.
  items.push_back(L"Custom");
  return items;
}

std::vector<std::wstring> DecimalSymbolItems() {
  std::vector<std::wstring> items;
  DataFormat probe;
  for (probe.DecimalSymbol = 0; probe.DecimalSymbol < DataFormat::kCustomDecimalSymbol; ++probe.DecimalSymbol)
    items.push_back(SymbolItem(probe.DecimalSymbolText()));
  items.push_back(L"Custom");
  return items;
}

// The order must match the cases in DateExampleLabel: position 1 is year, day, month there, and
// position 2 falls to its default.
std::vector<std::wstring> DateOrderItems() {
  return {L"YYYYMMDD", L"YYYYDDMM", L"MMDDYYYY", L"MMYYYYDD", L"DDMMYYYY", L"DDYYYYMM"};
}
std::vector<std::wstring> TimeDigitsItems() { return {L"HHMM", L"HHMMSS"}; }
std::vector<std::wstring> ClockItems() { return {L"24-Hour", L"12-Hour"}; }
std::vector<std::wstring> AmSymbolItems() { return {L"AM", L"A.M.", L"Custom"}; }
std::vector<std::wstring> PmSymbolItems() { return {L"PM", L"P.M.", L"Custom"}; }
std::vector<std::wstring> NegativeSymbolItems() { return {L"Dash (-)", L"( ...)", L"Custom"}; }

std::wstring DateExampleLabel(const DataFormat& format) {
  const std::wstring year = format.TwoDigitYear ? L"20" : L"2020";
  const std::wstring separator = format.DateSeparator == DataFormat::kCustomDateSeparator
                                     ? format.CustomDateSeparator
                                     : std::wstring(format.DateSeparatorText());
  const std::wstring month = L"12";
  const std::wstring day = L"31";
  // Pointers to the three strings above, which live until the label is joined. Order 4 with a
  // two-digit year and "-" gives 31-12-20.
  const std::wstring* order[3];
  switch (format.DateOrder) {
    case 0: order[0] = &year, order[1] = &month, order[2] = &day; break;
    case 1: order[0] = &year, order[1] = &day, order[2] = &month; break;
    case 3: order[0] = &month, order[1] = &year, order[2] = &day; break;
    case 4: order[0] = &day, order[1] = &month, order[2] = &year; break;
    case 5: order[0] = &day, order[1] = &year, order[2] = &month; break;
    // Takes order 2 and any value outside the list, so the pointers are always set.
    default: order[0] = &month, order[1] = &day, order[2] = &year; break;
  }
  return L"Date Format (ex:  " + *order[0] + separator + *order[1] + separator + *order[2] + L"):";
}

std::wstring TimeExampleLabel(const DataFormat& format) {
  const bool separated = format.NoTimeSeparator == 0;
  const std::wstring colon = separated ? L":" : L"";
  const std::wstring tail = colon + L"43" + (format.TimeWithSeconds == 1 ? colon + L"21" : L"");
  const bool twelve = format.TwelveHour != 0;
  // Without colons the hour is padded to two digits, as ParseHours then takes exactly two
  // characters. With seconds, a 24-hour format shows 5:43:21 and 17:43:21, or 054321 and 174321
  // without colons.
  std::wstring morning = (separated ? L"5" : L"05") + tail;
  std::wstring afternoon = twelve ? (separated ? L"5" : L"05") + tail : L"17" + tail;
  if (twelve) {
    morning += L" " + (format.AmSymbol == DataFormat::kCustomAmPmSymbol ? format.CustomAmSymbol
                                                                         : std::wstring(format.AmSymbolText()));
    afternoon += L" " + (format.PmSymbol == DataFormat::kCustomAmPmSymbol ? format.CustomPmSymbol
                                                                           : std::wstring(format.PmSymbolText()));
  }
  return L"Time Format (ex: " + morning + L", " + afternoon + L"):";
}

std::wstring NumberExampleLabel(const DataFormat& format) {
  const std::wstring decimal = format.DecimalSymbol == DataFormat::kCustomDecimalSymbol
                                   ? format.CustomDecimalSymbol
                                   : std::wstring(format.DecimalSymbolText());
  const std::wstring number = L"1234" + decimal + L"56";
  std::wstring example;
  switch (format.NegativeSymbol) {
    case 1: example = L"(" + number + L")"; break;
    case DataFormat::kCustomNegativeSymbol: {
      const std::wstring& sign = format.CustomNegativeSymbol;
      // The first character goes before the number and the second, if there is one, after it: "<>"
      // gives <1234.56>. Further characters are ignored, and an empty symbol leaves the number
      // bare.
      example = sign.substr(0, 1) + number + (sign.size() >= 2 ? sign.substr(1, 1) : L"");
      break;
    }
    default: example = L"-" + number; break;
  }
  return L"Number Format (ex: " + example + L"):";
}
