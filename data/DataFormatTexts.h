#pragma once
// What the user sees of a DataFormat: the items of its choice lists and the three
// example texts that show how a date, a time and a number look under it.

#include <string>
#include <vector>

#include "data/DataFormat.h"

// The choice lists, by position; the position is the field's value.
std::vector<std::wstring> DateSeparatorItems();  // "Slash (/)" .. "None", "Custom"
std::vector<std::wstring> DecimalSymbolItems();  // "Period (.)", "Comma (,)", "Apost. (')", "Custom"
std::vector<std::wstring> DateOrderItems();
std::vector<std::wstring> TimeDigitsItems();
std::vector<std::wstring> ClockItems();
std::vector<std::wstring> AmSymbolItems();
std::vector<std::wstring> PmSymbolItems();
std::vector<std::wstring> NegativeSymbolItems();

// "Date Format (ex:  12/31/2020):", "Time Format (ex: 5:43, 17:43):" and
// "Number Format (ex: -1234.56):" for the default format.
std::wstring DateExampleLabel(const DataFormat& format);
std::wstring TimeExampleLabel(const DataFormat& format);
std::wstring NumberExampleLabel(const DataFormat& format);
