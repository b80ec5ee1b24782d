/*
 * Turns one symbol record into the rows of a property list and turns edits of those rows back into
 * the record. Properties builds the rows from symbol_, Change writes one edited row into symbol_,
 * and the After value it returns tells the dialog whether to carry on, rebuild the rows or open
 * the format dialog. For the format step the order is CanFormat, then the dialog, then
 * FormatClosed, the one place that writes to settings_. The names of a type or cost are turned
 * into stored numbers by their position in fixed lists, so the rows and the edits must use the
 * same lists.
 */
#include "app/dialogs/SymbolPropsModel.h"

#include <cmath>
#include <cstdio>
#include <cwctype>

#include "app/dialogs/FieldCheck.h"
#include "app/dialogs/SymbolTreeModel.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "core/UtilitiesNumberText.h"
#include "data/BarTypes.h"
#include "data/DataFolders.h"

namespace {

using Editor = ui::PropertyItem::Editor;

// Tolerances for StoreIfFar and for comparing session times. Half a second in days is 0.5 / 86400,
// about 0.0000058.
constexpr double kSingleEpsilon = 1.1920928955078125e-7;  // 2^-23
constexpr double kDoubleEpsilon = 2.220446049250313e-16;  // 2^-52
constexpr double kHalfSecond = 5.787037037037037e-6;      // in days

// A date that is not Valid is shown as the current moment, so the row never displays an empty or
// error text.
std::wstring DateText(const platform::DateTime& date) {
  const platform::DateTime shown = date.GetStatus() == platform::DateTime::Valid ? date : platform::DateTime::Now();
  return shown.Format(L"%m/%d/%Y %I:%M %p");
}

// Shows hours on the 24-hour clock, the form that ReadTime parses when the row is edited. Like
// DateText, it falls back to the current time when none is set.
std::wstring TimeText(const platform::DateTime& time) {
  const platform::DateTime shown = time.GetStatus() == platform::DateTime::Valid ? time : platform::DateTime::Now();
  return shown.Format(L"%H:%M");
}

// "HH:MM" as a time of day on the day the session times live on.
platform::DateTime ReadTime(const std::wstring& text) {
  int hours = 0, minutes = 0;
  // Both numbers must be read and lie in range, so 00:00 to 23:59 passes while "24:00" or "9"
  // yields an Invalid time. Leading zeros are not needed: "9:5" is five past nine.
  if (std::swscanf(text.c_str(), L"%d:%d", &hours, &minutes) != 2 || hours < 0 || hours > 23 || minutes < 0 ||
      minutes > 59)
    return platform::DateTime(0.0, platform::DateTime::Invalid);
  // The time is a fraction of a day: 09:30 is 570 minutes, and 570 / 1440 = 0.3958.
  return platform::DateTime((hours * 60.0 + minutes) / 1440.0);
}

// Text that is not in the list gives the last position. For the bar types that is "Unknown" at 6,
// for the symbol types "Equity Curve" at 3. An empty list would give -1.
std::int32_t PositionIn(const std::vector<std::wstring>& names, const std::wstring& value) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == value) return static_cast<std::int32_t>(i);
  return static_cast<std::int32_t>(names.size()) - 1;
}

std::wstring NameOf(const std::vector<std::wstring>& names, std::int32_t index) {
  // A stored index beyond the names (a symbol type 4) shows as its number.
  if (index >= 0 && static_cast<std::size_t>(index) < names.size()) return names[static_cast<std::size_t>(index)];
  return std::to_wstring(index);
}

// A range test, so it relies on the enum values from kSymbolStock to kSymbolForex staying next to
// each other.
bool IsPriceType(std::int32_t type) { return type >= kSymbolStock && type <= kSymbolForex; }

// Leaves the stored number alone when the new one differs by no more than the tolerance, so
// confirming a row whose text was rounded does not disturb the value. With kSingleEpsilon, a
// stored 50 stays for an entry of 50.0000001 and is replaced for 50.001. A NaN on either side
// compares false and keeps the target.
void StoreIfFar(double& target, double value, double tolerance) {
  if (std::fabs(target - value) > tolerance) target = value;
}

// Accepts both kinds of slash: "data\es.txt" and "data/es.txt" both give "es.txt", and a name
// without a slash is returned whole.
std::wstring BareName(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

SymbolPropsModel::SymbolPropsModel(const SymbolData& symbol, const GPSettings& settings, bool newSymbol)
    : symbol_(symbol), settings_(settings), newSymbol_(newSymbol) {}

// The position of a name is the number stored in SymbolType, so the order must match the symbol
// type constants. New names can't be put in the middle without changing what stored records mean.
const std::vector<std::wstring>& SymbolPropsModel::SymbolTypeNames() {
  static const std::vector<std::wstring> names = {L"Stock", L"Futures", L"Forex", L"Equity Curve"};
  return names;
}

// Positions are stored in FileBarType. "Unknown" has to stay last, because PositionIn returns the
// last position for text it doesn't find.
const std::vector<std::wstring>& SymbolPropsModel::BarTypeNames() {
  static const std::vector<std::wstring> names = {L"Intraday", L"Daily", L"Weekly", L"Monthly",
                                                  L"Tick",     L"Range", L"Unknown"};
  return names;
}

const std::vector<std::wstring>& SymbolPropsModel::CostTypeNames() {
  static const std::vector<std::wstring> names = {L"Amount Per Share", L"Amount Per Trade", L"Percent of Trade"};
  return names;
}

// The rows depend on SymbolType and FileBarType, with early returns cutting the list short. A
// stock with intraday bars gets 16 rows, with daily bars 15 because there is no size row, and an
// equity curve gets just the first 6.
std::vector<ui::PropertyItem> SymbolPropsModel::Properties() const {
  const SymbolData& s = symbol_;
  // The two date rows use id 0, which is also kSymbolId, so an id alone does not tell them from
  // the Symbol row; their editor is ReadOnly.
  std::vector<ui::PropertyItem> rows = {
      {kSymbolId, L"Symbol", s.Symbol, Editor::Text, {}, L"Symbol representing market"},
      {kDescriptionId, L"Description", s.Description, Editor::Text, {}, L"Description of symbol/market"},
      {kSymbolTypeId, L"Symbol Type", NameOf(SymbolTypeNames(), s.SymbolType), Editor::Options, SymbolTypeNames(),
       L"Type of symbol/market: stock, futures, forex, or equity curve"},
      {kFileId, L"Data File Name", s.FileName, Editor::File, {},
       L"Name of file containing symbol data. Click '...' to select a new file."},
      {0, L"First Available Date", DateText(s.FirstDate), Editor::ReadOnly, {},
       L"First available date of bars in symbol file (information only; not editable)"},
      {0, L"Last Available Date", DateText(s.LastDate), Editor::ReadOnly, {},
       L"Last available date of bars in symbol file (information only; not editable)"},
  };
  if (s.SymbolType == kSymbolEquityCurve) return rows;
  rows.push_back({kBarTypeId, L"Bar Type", NameOf(BarTypeNames(), s.FileBarType), Editor::Options, BarTypeNames(),
                  L"Type of data bars in file: intraday, daily, weekly, monthly, tick, range"});
  // Minutes and ticks are shown without a fraction, matching the truncation in Change. A range bar
  // size keeps its fraction, and the other bar types get no size row.
  const std::wstring wholeSize = std::to_wstring(static_cast<long long>(s.FileBarSize));
  if (s.FileBarType == kBarIntraday)
    rows.push_back({kBarSizeId, L"Bar Size", wholeSize, Editor::Integer, {},
                    L"Size of price bars in minutes (e.g., 15 min bars)"});
  if (s.FileBarType == kBarTick)
    rows.push_back({kBarSizeId, L"Ticks Per Bar", wholeSize, Editor::Integer, {},
                    L"Number of ticks in each tick bar (e.g., 100 tick bars)"});
  if (s.FileBarType == kBarRange)
    rows.push_back({kBarSizeId, L"Range Bar Size", ShortestRealText(s.FileBarSize), Editor::Real, {},
                    L"Size of range bars in points (e.g., 4.5 point bars)"});
  rows.push_back({kSessionStartId, L"Session Start Time", TimeText(s.SessionStart), Editor::Time, {},
                  L"Time at which the trading session begins (hh:mm)"});
  rows.push_back({kSessionEndId, L"Session End Time", TimeText(s.SessionEnd), Editor::Time, {},
                  L"Time at which the trading session ends (hh:mm)"});
  // Types outside the stock to forex range keep their bar and session rows but get no price or
  // cost rows.
  if (!IsPriceType(s.SymbolType)) return rows;
  rows.push_back({kPointValueId, L"Point Value", ShortestRealText(s.PointValue), Editor::Real, {},
                  L"The point value multiplies by price to determine position value; e.g., 50 for E-mini S&P or 1 "
                  L"for forex."});
  rows.push_back({kTickSizeId, L"Tick Size", FormatFixedDecimals(s.TickSize, 8), Editor::Text, {},
                  L"The smallest allowable change in price, such as 0.25 for ES or 0.0001 for EURUSD."});
  rows.push_back({kSpreadId, L"Bid/Ask Spread", FormatFixedDecimals(s.BidAskSpread, 8), Editor::Text, {},
                  L"Primarily for forex. Given in terms of price, such as 0.0001 for EURUSD."});
  rows.push_back({kPriceBandId, L"Price Band Size", ShortestRealText(s.PriceBandSize), Editor::Real, {},
                  L"Value added to and subtracted from most recent price to define range of acceptable prices for "
                  L"limit orders; e.g., 6 points for ES. Primarily for CME futures."});
  rows.push_back({kCostsId, L"Trading Costs", FormatFixedDecimals(s.TradingCosts, 8), Editor::Text, {},
                  L"Total trading costs, applied according to cost type."});
  rows.push_back({kCostTypeId, L"Cost Type", NameOf(CostTypeNames(), s.CostType), Editor::Options, CostTypeNames(),
                  L"Type of trading costs: amount (e.g., $) per share, amount per trade, or percentage of trade."});
  return rows;
}

// Writes the edit straight into the symbol copy. Refill is returned when the edit changes which
// rows Properties would build, and an unknown id changes nothing.
SymbolPropsModel::After SymbolPropsModel::Change(int id, const std::wstring& value) {
  SymbolData& s = symbol_;
  switch (id) {
    case kSymbolId: s.Symbol = value; break;
    case kDescriptionId: s.Description = value; break;
    case kBarTypeId: {
      const std::int32_t type = PositionIn(BarTypeNames(), value);
      // Picking the same bar type again ends here, so the list is not rebuilt. A different one can
      // add, drop or relabel the size row.
      if (type == s.FileBarType) break;
      s.FileBarType = type;
      return After::Refill;
    }
    case kBarSizeId: {
      // The sign is dropped, and minutes or ticks also lose their fraction: "-15.7" is stored as
      // 15 for intraday bars and as 15.7 for range bars. With other bar types the entry is
      // ignored.
      const double entered = std::fabs(ReadRealLikeAtof(value));
      if (s.FileBarType == kBarIntraday || s.FileBarType == kBarTick)
        s.FileBarSize = std::trunc(entered);
      else if (s.FileBarType == kBarRange)
        StoreIfFar(s.FileBarSize, entered, kSingleEpsilon);
      break;
    }
    case kFileId:
      // Runs before the comparison, so the folder list is offered the path even when the file name
      // has not changed.
      AddDataFolder(value, DataFolderList);
      if (value == s.FileName) break;
      // Stored before OpenFormat is returned, since CanFormat looks at the name in symbol_.
      s.FileName = value;
      return After::OpenFormat;
    case kSessionStartId:
    case kSessionEndId: {
      platform::DateTime& stored = id == kSessionStartId ? s.SessionStart : s.SessionEnd;
      const platform::DateTime chosen = ReadTime(value);
      const bool bothValid =
          stored.GetStatus() == platform::DateTime::Valid && chosen.GetStatus() == platform::DateTime::Valid;
      // Two valid times are the same when less than half a second apart, and two Null ones are
      // also the same. One minute is 1 / 1440 = 0.00069 of a day, well above the limit, so each
      // real edit is stored. If the statuses differ, the new value replaces the old one.
      const bool same = stored.GetStatus() == chosen.GetStatus() &&
                        (!bothValid || std::fabs(stored.Value() - chosen.Value()) < kHalfSecond) &&
                        (bothValid || stored.GetStatus() == platform::DateTime::Null);
      if (!same) stored = chosen;
      break;
    }
    case kPointValueId: StoreIfFar(s.PointValue, ReadRealLikeAtof(value), kSingleEpsilon); break;
    // Tick size, spread and costs need the finer tolerance because they can be tiny. A step from
    // 0.0001 to 0.00010001 is 0.00000001, which kSingleEpsilon would swallow.
    case kTickSizeId: StoreIfFar(s.TickSize, ReadRealLikeAtof(value), kDoubleEpsilon); break;
    case kSpreadId: StoreIfFar(s.BidAskSpread, ReadRealLikeAtof(value), kDoubleEpsilon); break;
    case kPriceBandId: StoreIfFar(s.PriceBandSize, ReadRealLikeAtof(value), kSingleEpsilon); break;
    case kCostsId: StoreIfFar(s.TradingCosts, ReadRealLikeAtof(value), kDoubleEpsilon); break;
    case kSymbolTypeId: {
      const std::int32_t type = PositionIn(SymbolTypeNames(), value);
      // Must be worked out before SymbolType is overwritten, or both sides would test the same
      // type. Stock to Forex needs no refill, while Stock to Equity Curve does.
      const bool refill = IsPriceType(type) != IsPriceType(s.SymbolType);
      s.SymbolType = type;
      return refill ? After::Refill : After::Nothing;
    }
    case kCostTypeId: s.CostType = PositionIn(CostTypeNames(), value); break;
    default: break;
  }
  return After::Nothing;
}

// The extension is lowered first, so "ES.TXT" also puts the text filter in front. Any other
// extension, or none, puts the comma separated one first.
std::wstring SymbolPropsModel::DataFileFilter() const {
  std::wstring ext;
  const auto dot = symbol_.FileName.rfind(L'.');
  if (dot != std::wstring::npos) ext = symbol_.FileName.substr(dot + 1);
  for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
  return ext == L"txt" ? L"Text Files (*.txt)|*.txt|Comma Separated Files (*.csv)|*.csv|All Files (*.*)|*.*||"
                       : L"Comma Separated Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
}

bool SymbolPropsModel::CanFormat() const {
  if (symbol_.FileName.empty()) {
    PostOutputMessage(kNoSymbolDataText, 1);
    return false;
  }
  // Nothing is read here; the message is posted ahead of the work so that it is already visible
  // while the format dialog loads the file.
  PostOutputMessage(L"Reading data file. Please wait...", 1);
  return true;
}

bool SymbolPropsModel::FormatClosed(bool ok) {
  // Cancelling changes nothing in the settings. An existing symbol keeps its dialog open.
  if (!ok) return !newSymbol_;
  // The old list is emptied first, so pressing OK in the format dialog twice replaces the
  // indicators instead of doubling them.
  settings_.CustInds.RemoveAll();
  for (const CustInd& indicator : symbol_.CustInds) {
    CustInd definition;
    definition.CopyDefinition(indicator);
    settings_.CustInds.Add(definition);
  }
  settings_.PointValue = symbol_.PointValue;
  settings_.TradingCosts = symbol_.TradingCosts;
  settings_.TickSize = symbol_.TickSize;
  settingsChanged_ = true;
  // From here on the symbol counts as an existing one, so cancelling a later format dialog no
  // longer closes the whole dialog.
  newSymbol_ = false;
  return true;
}

bool SymbolPropsModel::Reload() {
  if (symbol_.FileName.empty()) {
    PostOutputMessage(kNoSymbolDataText, 1);
    return false;
  }
  // A failed scan skips just this message. The method still returns true, so the list is refilled
  // either way.
  if (symbol_.ScanFileDates(DataFolderList))
    PostOutputMessage(L"Symbol file read OK: " + BareName(symbol_.FileName) +
                          L". First and last available dates updated.",
                      1);
  return true;
}
