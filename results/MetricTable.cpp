/*
 * Answers lookups by number from constant tables: a metric id selects a name and a direction, and
 * small codes select the words for objective kinds, operators and segments. Each lookup checks its
 * index first, so an unknown number gives a fixed fallback instead of a read outside the table.
 * The position in a table is the id, so inserting or moving an entry changes the meaning of the
 * ids after it.
 */
#include "results/MetricTable.h"

#include <array>
#include <initializer_list>

#include "results/MetricIds.h"

namespace {

constexpr std::array<const wchar_t*, kMetricCount> kMetricNames = {
    L"Net Profit", L"No. Trades", L"Ave Trade", L"Pct Wins", L"Prof Fact",
    L"Drawdown", L"Corr Coeff", L"Trade Sig", L"Complexity", L"Ave Win",
    L"Ave Loss", L"Win/Loss Ratio", L"Return/DD Ratio", L"Ave Bars", L"Ave Bars Wins",
    L"Ave Bars Loss", L"Max Win", L"Max Loss", L"Ave MAE", L"Max MAE",
    L"Gross Profit", L"Gross Loss", L"Equity High", L"Equity Low", L"Final Equity",
    L"Account Return", L"Ratio L/S Profit", L"Ratio L/S Trades", L"No. Wins", L"No. Losses",
    L"No. Skipped", L"Max Shares", L"Min Shares", L"Ave Shares", L"Max Win (%)",
    L"Ave Win (%)", L"Ave R-Mult, Wins", L"Ave Length, Wins", L"Max Consec Wins", L"Max Loss (%)",
    L"Ave Loss (%)", L"Ave R-Mult, Losses", L"Ave Length, Losses", L"Max Consec Losses", L"Ave Trade (%)",
    L"Trade Std Dev", L"Trade Std Dev (%)", L"Win/Loss Ratio (%)", L"Sharpe Ratio", L"Ave Risk",
    L"Ave Risk (%)", L"Ave R-Mult", L"R-Mult Std Dev", L"Ave Leverage", L"Max Leverage",
    L"Risk of Ruin", L"Kelly f", L"Ave MAE (%)", L"Max MAE (%)", L"Ave Annual PL",
    L"Ave Annual Return", L"Ave Monthly PL", L"Ave Monthly Return", L"Ave Weekly PL", L"Ave Weekly Return",
    L"Ave Daily PL", L"Ave Daily Return", L"No. Drawdowns", L"Ave Drawdown", L"Ave Drawdown (%)",
    L"Ave Length, Drawdowns", L"Ave Trades, Drawdowns", L"Date, Max Drawdown", L"Length, Max Drawdown",
    L"Trades, Max Drawdown",
    L"Max Drawdown (%)", L"Date, Max % Drawdown", L"Length, Max % Drawdown", L"Trades, Max % Drawdown",
    L"Longest Drawdown",
    L"Start, Longest Drawdown", L"End, Longest Drawdown", L"% of Equity, Longest Drawdown", L"Max Flat Period",
    L"Open Profit",
    L"Total Net Profit", L"MAR Ratio", L"Sortino Ratio", L"Trades Per Year", L"Trades Per Month",
    L"Trades Per Week", L"Trades Per Day", L"DoF Ratio", L"PL/DD Ratio", L"Van Tharp SQN",
    L"Total R-Mult", L"Min Bars", L"Max Bars", L"Time in Market (%)", L"Total PL Per Share",
    L"Adjusted Total PL Per Share", L"Buy&Hold PL Per Share", L"PL/Buy&Hold Ratio", L"Adjusted PL/Buy&Hold Ratio",
    L"Ave Entry Efficiency",
    L"Ave Exit Efficiency", L"Ave Total Efficiency", L"Ave MFE", L"Min MFE", L"Max MFE",
    L"Ave MFE (%)", L"Min MFE (%)", L"Max MFE (%)", L"Ave Trade Length", L"Return on DD",
    L"Ideal Matches (%)",
};
// Too few names would leave the tail of the array null, so testing the last entry catches a
// missing one; too many do not compile.
static_assert(kMetricNames[kMetricCount - 1] != nullptr, "one name per metric id");

// Metrics for which a smaller value is the better one: costs, risks, durations
// and drawdowns.
constexpr std::array<std::int32_t, kMetricCount> BuildDirections() {
  std::array<std::int32_t, kMetricCount> directions{};
  // Larger-is-better is the default and only the exceptions are listed. Ave Loss (10) and Max Loss
  // (17) are not among them and keep 1.
  for (auto& d : directions) d = 1;
  for (std::int32_t id : {5, 8, 13, 14, 15, 18, 19, 29, 30, 37, 41, 42, 43, 45, 46, 49, 50, 52, 55, 57, 58,
                          97, 98, 113})
    directions[id] = 0;
  // Ids 67 to 83 are the unbroken run from No. Drawdowns to Max Flat Period.
  for (std::int32_t id = 67; id <= 83; ++id) directions[id] = 0;
  return directions;
}

// Evaluated while compiling, where an id outside the array is an error.
constexpr std::array<std::int32_t, kMetricCount> kMetricDirections = BuildDirections();

// The list lives only for the call, but the returned pointer is to a string literal and stays
// valid.
const wchar_t* Pick(std::initializer_list<const wchar_t*> texts, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(texts.size())) return L"";
  return texts.begin()[index];
}

}  // namespace

std::wstring MetricName(std::int32_t metric) { return IsMetricId(metric) ? kMetricNames[metric] : L""; }

std::int32_t MetricDirection(std::int32_t metric) { return IsMetricId(metric) ? kMetricDirections[metric] : 1; }

// Kinds 0 and 1 agree with the results of MetricDirection: for Drawdown (5) that gives 0, which
// reads here as Minimize.
std::wstring ObjectiveTypeName(std::int32_t kind) { return Pick({L"Minimize", L"Maximize", L"Target"}, kind); }

std::wstring ConditionOperatorText(std::int32_t op) {
  return Pick({L" >= ", L" <= ", L" = ", L" between "}, op);
}

// The numbers match the first four ResultSet values; the long and short sets, 4 and 5, give an
// empty text.
std::wstring SegmentName(std::int32_t segment) {
  return Pick({L"Train", L"Test", L"Validate", L"All Segs"}, segment);
}
