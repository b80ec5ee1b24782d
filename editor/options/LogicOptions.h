#pragma once
// The thirteen strategy logic options of the Options tab: their labels and
// descriptions, which are enabled, and how a changed value is stored in the
// strategy. Every store that changes a value marks the document modified.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

class EditorDocument;
class GPSettings;

enum class LogicOptionKind { kYesNo, kInteger, kTime, kDay, kReal };

struct LogicOption {
  const wchar_t* label;
  const wchar_t* description;
  LogicOptionKind kind;
  std::int32_t dependsOn;  // the yes/no option that enables it; -1 when always enabled
};

inline constexpr std::int32_t kLogicOptionCount = 13;
// The options in list order; their position is their number.
const LogicOption& LogicOptionAt(std::int32_t number);
// The eight choices of "   Apply on", exit day 0 (Sunday) to 7 (all days).
std::wstring ExitDayName(std::int32_t day);

// The stored value of yes/no option `number`; false for the other options.
bool LogicFlag(const GPSettings& settings, std::int32_t number);
// Whether option `number` is enabled for the strategy's code settings.
bool LogicOptionEnabled(const GPSettings& settings, std::int32_t number);

// An edited time of day differs from the stored one: not when both are null, nor
// when both are valid and within half a second.
bool TimeOfDayChanged(const platform::DateTime& stored, const platform::DateTime& edited);
// The time of day of `edited` on the day of pure times (invalid when that fails).
platform::DateTime PureTimeOfDay(const platform::DateTime& edited);

// Replaces invalid or null times by a valid midnight and takes the first used
// build market's positive price-band size into the genome, before the list is
// shown. Neither marks the document modified.
void RepairLogicOptionValues(EditorDocument& document);

// Stores a changed option; true when something was stored. Yes/no options take
// `flag`; option 3 `integer` (0 to 1000); options 5, 6 and 8 `time`; option 9
// `dayName`; option 11 `real`.
bool SetLogicFlag(EditorDocument& document, std::int32_t number, bool flag);
bool SetMaxEntriesPerDay(EditorDocument& document, std::int32_t entries);
bool SetLogicTime(EditorDocument& document, std::int32_t number, const platform::DateTime& time);
bool SetExitDay(EditorDocument& document, std::wstring_view dayName);
bool SetPriceBandSize(EditorDocument& document, double size);
