#pragma once
// The texts under which column labels and custom-indicator value types are shown
// to the user, and the value types a custom indicator may take, in list order.

#include <cstdint>
#include <string>

// "Date" .. "Indicator" for the codes 0..9, "Don't Read/Ignore" for 10 and for any
// code outside the range.
const wchar_t* ColLabelName(std::int32_t code);

// A file column's heading: "Indicator 2" for an indicator column, the label's name
// otherwise, and a blank for a column that is not read.
std::wstring ColumnHeadingText(std::int32_t code, std::int32_t indicatorNumber);

// The value types of custom indicators in the order the user is offered them.
inline constexpr std::int32_t kCustIndTypeCount = 11;
// The value type of a custom range while it is edited; stored as 60 + list place.
inline constexpr std::int32_t kCustomRangeType = 16;
inline constexpr std::int32_t kFirstStoredRangeType = 60;

std::int32_t CustIndTypeOfPosition(std::int32_t position);  // position outside: 8 (Price)
std::int32_t CustIndPositionOfType(std::int32_t type);      // type not offered: 0 (Price)
const wchar_t* CustIndTypeName(std::int32_t type);         // "" for a type not offered
