/*
 * Keeps the option table and reads and writes each option's field in the strategy by its number.
 * The setters share one path: find the field, return false if it has no such option or the value
 * is unchanged, otherwise store it and mark the document modified. Options 1, 7 and 8 also change
 * orders, so those steps run after the store and see the new settings. The price-band size is held
 * both in the genome and in the first build market, and the two are kept in step here.
 */
#include "editor/options/LogicOptions.h"

#include <cmath>

#include "editor/document/EditorDocument.h"
#include "editor/orders/ExitOrderEditing.h"
#include "genome/QWGenome.h"

namespace {

using Kind = LogicOptionKind;

// Half a second, in days.
constexpr double kSameTime = 5.787037037037037e-6;
// Band sizes no further apart than this count as equal, so that rounding in the edited number does
// not mark the document modified.
constexpr double kBandNoise = 1.1920928955078125e-7;
constexpr std::int32_t kMaxEntriesLimit = 1000;

// A row's index is the option number that FlagOf and TimeOf switch on, and dependsOn holds such an
// index too, so inserting or moving a row means changing all three together. A dependsOn of 0 or
// more must name a kYesNo row, because LogicOptionEnabled dereferences the flag it finds there.
const LogicOption kOptions[kLogicOptionCount] = {
    {L"Wait for exit before entering new trade",
     L"Implies that a trade cannot reverse an open trade in the opposite direction.", Kind::kYesNo, -1},
    {L"Apply protective stops on bar of entry",
     L"If unchecked, stops will be applied on bar following entry. Uses same stop size for long and short trades.",
     Kind::kYesNo, -1},
    {L"Restrict entries per day", L"For intraday data, restrict the number of entries per day.", Kind::kYesNo, -1},
    {L"   Maximum entries per day", L"The maximum number of entries per day.", Kind::kInteger, 2},
    {L"Restrict entry times", L"For intraday data, restrict the trade entry times to the specified range.",
     Kind::kYesNo, -1},
    {L"   Enter no earlier than", L"For intraday data, the first time in the time range for trade entry.",
     Kind::kTime, 4},
    {L"   Enter no later than", L"For intraday data, the last time in the time range for trade entry.", Kind::kTime,
     4},
    {L"Specify exit time", L"For intraday data, specify the time to exit trades.", Kind::kYesNo, -1},
    {L"   Exit after", L"For intraday data, exit on the first bar after the specified time.", Kind::kTime, 7},
    {L"   Apply on", L"The day of the week on which the exit-after option applies.", Kind::kDay, 7},
    {L"Use price bands for limit orders", L"Place limit order only if market is within price band.", Kind::kYesNo,
     -1},
    {L"   Size of price bands", L"The size of the price bands in points.", Kind::kReal, 10},
    {L"Place only well-formed entry orders",
     L"Stop and limit entry orders are placed only if market is not already beyond order price.", Kind::kYesNo, -1},
};

const wchar_t* const kDayNames[8] = {L"Sunday",   L"Monday", L"Tuesday",  L"Wednesday",
                                     L"Thursday", L"Friday", L"Saturday", L"All Days"};

GPSettings& Settings(EditorDocument& document) { return document.doc.genome.CodeSettings; }

// The yes/no field of option `number`, or null; const or not as `settings` is.
template <typename Settings>
auto FlagOf(Settings& settings, std::int32_t number) -> decltype(&settings.WaitForExit) {
  // These cases are exactly the kYesNo rows of kOptions; a number of another kind gives null,
  // which LogicFlag reads as false and SetLogicFlag refuses.
  switch (number) {
    case 0: return &settings.WaitForExit;
    case 1: return &settings.StopsOnEntryBar;
    case 2: return &settings.LimitEntriesPerDay;
    case 4: return &settings.EntryWindow;
    case 7: return &settings.ExitAtTime;
    case 10: return &settings.PriceBandLimits;
    case 12: return &settings.WellFormedEntries;
    default: return nullptr;
  }
}

// Covers the kTime rows of kOptions; RepairLogicOptionValues dereferences the result unchecked for
// 5, 6 and 8, so those cases must stay.
platform::DateTime* TimeOf(GPSettings& settings, std::int32_t number) {
  switch (number) {
    case 5: return &settings.EntryStartTime;
    case 6: return &settings.EntryEndTime;
    case 8: return &settings.ExitTime;
    default: return nullptr;
  }
}

// The first used build market, or null.
MarketData* FirstUsedMarket(QWGenome& genome) {
  return genome.BuildMarkets.GetNumMarkets() > 0 ? &genome.BuildMarkets.GetMarket(0) : nullptr;
}

}  // namespace

const LogicOption& LogicOptionAt(std::int32_t number) {
  // A number outside the table yields option 0 rather than reading past the array.
  return kOptions[number >= 0 && number < kLogicOptionCount ? number : 0];
}

std::wstring ExitDayName(std::int32_t day) { return day >= 0 && day < 8 ? kDayNames[day] : std::wstring(); }

bool LogicFlag(const GPSettings& settings, std::int32_t number) {
  const std::int32_t* flag = FlagOf(settings, number);
  return flag != nullptr && *flag != 0;
}

bool LogicOptionEnabled(const GPSettings& settings, std::int32_t number) {
  // Option 6, for example, has dependsOn 4, so it is enabled while EntryWindow is nonzero.
  const std::int32_t master = LogicOptionAt(number).dependsOn;
  if (master < 0) return true;
  return *FlagOf(settings, master) != 0;
}

bool TimeOfDayChanged(const platform::DateTime& stored, const platform::DateTime& edited) {
  // A differing status is a change by itself. With equal status, two invalid times still count as
  // changed, since neither test below matches them.
  if (stored.GetStatus() == edited.GetStatus()) {
    if (stored.GetStatus() == platform::DateTime::Null) return false;
    if (stored.GetStatus() == platform::DateTime::Valid && std::fabs(stored.Value() - edited.Value()) < kSameTime)
      return false;
  }
  return true;
}

// Starts from day value 0 so that stored times carry no date and can be compared by value alone.
platform::DateTime PureTimeOfDay(const platform::DateTime& edited) {
  platform::DateTime time(0.0);
  if (edited.GetStatus() != platform::DateTime::Valid) {
    time.SetStatus(platform::DateTime::Invalid);
    return time;
  }
  // Only whole hours, minutes and seconds are carried over; the date of the edited value is
  // dropped.
  time.SetTime(edited.GetHour(), edited.GetMinute(), edited.GetSecond());
  return time;
}

void RepairLogicOptionValues(EditorDocument& document) {
  GPSettings& settings = Settings(document);
  for (std::int32_t number : {5, 6, 8}) {
    platform::DateTime& time = *TimeOf(settings, number);
    if (time.GetStatus() != platform::DateTime::Valid) time = platform::DateTime(0.0);
  }
  QWGenome& genome = document.doc.genome;
  // A market size of zero or less, or no build market at all, leaves the genome's own size as it
  // is.
  if (const MarketData* market = FirstUsedMarket(genome); market && market->symbol.PriceBandSize > 0.0)
    genome.PriceBandSize = market->symbol.PriceBandSize;
}

bool SetLogicFlag(EditorDocument& document, std::int32_t number, bool flag) {
  GPSettings& settings = Settings(document);
  std::int32_t* stored = FlagOf(settings, number);
  // Compared as truth values, so any nonzero stored flag equals true and is not rewritten as 1.
  if (stored == nullptr || (*stored != 0) == flag) return false;
  *stored = flag ? 1 : 0;
  document.modified = true;
  // Needed only when the option is being switched on and both sides are traded, which is what
  // MarketSides 2 stands for.
  if (number == 1 && flag && settings.MarketSides == 2) document.doc.genome.MirrorProtectiveStop();
  // Must follow the store: it reads ExitAtTime to decide whether the time exits are added or
  // removed.
  if (number == 7) ApplyExitTimeOption(document.doc.genome);
  return true;
}

bool SetMaxEntriesPerDay(EditorDocument& document, std::int32_t entries) {
  // Limits come before the comparison, so typing 1500 when 1000 is stored changes nothing and
  // returns false.
  if (entries < 0) entries = 0;
  if (entries > kMaxEntriesLimit) entries = kMaxEntriesLimit;
  GPSettings& settings = Settings(document);
  if (settings.MaxEntriesPerDay == entries) return false;
  settings.MaxEntriesPerDay = entries;
  document.modified = true;
  return true;
}

bool SetLogicTime(EditorDocument& document, std::int32_t number, const platform::DateTime& time) {
  platform::DateTime* stored = TimeOf(Settings(document), number);
  if (stored == nullptr) return false;
  // An edit that is not a valid time becomes invalid here and is stored that way if it differs;
  // RepairLogicOptionValues later turns it into midnight.
  const platform::DateTime pure = PureTimeOfDay(time);
  if (!TimeOfDayChanged(*stored, pure)) return false;
  *stored = pure;
  document.modified = true;
  // The time-exit orders hold their own copy of the exit time as a number, so they have to be
  // rewritten when it changes.
  if (number == 8) ApplyExitTimeOption(document.doc.genome);
  return true;
}

bool SetExitDay(EditorDocument& document, std::wstring_view dayName) {
  // A name that matches no entry of kDayNames falls back to 7, all days.
  std::int32_t day = 7;
  for (std::int32_t i = 0; i < 8; ++i)
    if (dayName == kDayNames[i]) day = i;
  GPSettings& settings = Settings(document);
  if (settings.ExitDay == day) return false;
  settings.ExitDay = day;
  document.modified = true;
  return true;
}

bool SetPriceBandSize(EditorDocument& document, double size) {
  QWGenome& genome = document.doc.genome;
  // Written as a negated comparison so that a NaN size is also turned away.
  if (!(std::fabs(size - genome.PriceBandSize) > kBandNoise)) return false;
  genome.PriceBandSize = size;
  // The market gets the size as well, because RepairLogicOptionValues copies a positive market
  // size over the genome's and would otherwise bring back the old one.
  if (MarketData* market = FirstUsedMarket(genome)) market->symbol.PriceBandSize = size;
  document.modified = true;
  return true;
}
