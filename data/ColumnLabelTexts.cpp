/*
 * Looks up the texts for column labels and for custom-indicator value types. Label names are
 * indexed directly by code, while value types go through a table that ties each code to its list
 * position. Input out of range falls back to a default instead of failing.
 */
#include "data/ColumnLabelTexts.h"

#include "data/ColLabels.h"

namespace {

constexpr const wchar_t* kLabelNames[] = {L"Date",   L"Time",   L"Open",        L"High",          L"Low",
                                          L"Close",  L"Volume", L"Up-Tick Vol", L"Down-Tick Vol", L"Indicator",
                                          L"Don't Read/Ignore"};

struct TypeEntry {
  std::int32_t code;
  const wchar_t* name;
};
// The row is the list position: position 2 gives code 4, and code 4 gives position 2 back.
constexpr TypeEntry kTypes[kCustIndTypeCount] = {
    {8, L"Price"},  {9, L"Price difference"}, {4, L"Price rate of change"}, {6, L"Oscillator, 0 - 100"},
    {15, L"Oscillator, -50 - 50"}, {5, L"ADX"}, {10, L"Volume"}, {2, L"Day of week"}, {3, L"Time of day"},
    {11, L"True/false"}, {16, L"Custom (min - max)"}};

}  // namespace

const wchar_t* ColLabelName(std::int32_t code) {
  return code >= 0 && code <= kLastColLabel ? kLabelNames[code] : kLabelNames[ColIgnore];
}

std::wstring ColumnHeadingText(std::int32_t code, std::int32_t indicatorNumber) {
  if (code == ColIndicator) return L"Indicator " + std::to_wstring(indicatorNumber);
  // Code 10 becomes a blank here, where ColLabelName returns "Don't Read/Ignore".
  if (code < 0 || code >= ColIgnore) return L" ";
  return kLabelNames[code];
}

std::int32_t CustIndTypeOfPosition(std::int32_t position) {
  return position >= 0 && position < kCustIndTypeCount ? kTypes[position].code : kTypes[0].code;
}

std::int32_t CustIndPositionOfType(std::int32_t type) {
  for (std::int32_t i = 0; i < kCustIndTypeCount; ++i)
    if (kTypes[i].code == type) return i;
  // Also the answer for stored range types from 60 up, so 0 alone does not prove that the type is
  // Price.
  return 0;
}

const wchar_t* CustIndTypeName(std::int32_t type) {
  for (const TypeEntry& entry : kTypes)
    if (entry.code == type) return entry.name;
  return L"";
}
