/*
 * Builds the readable texts for prediction metrics and training settings. One table, indexed by
 * metric number, holds each name with its printf format; the name and value functions look things
 * up there, and DescribePROptSetting joins their results into one line. A number outside the table
 * gives an empty name and a value in the user's locale.
 */
#include "network/PRMetricTexts.h"

#include <climits>
#include <iterator>

#include "core/UtilitiesLocale.h"
#include "platform/LocaleUser.h"
#include "platform/WideString.h"
#include "results/MetricTable.h"

namespace {

struct MetricText {
  const wchar_t* name;
  const wchar_t* format;
};

// The position is the metric number, so moving or inserting an entry changes the text of others.
// Entry 12 alone takes an int, the rest a double, and %% prints one percent sign.
constexpr MetricText kMetricTexts[] = {
    {L"Mean Sqr Error", L"%.4lf"},      {L"Net Points", L"%.4lf"},
    {L"Net Points/Bar", L"%.4lf"},      {L"Pct Gain/Bar", L"%.3lf%%"},
    {L"Gain Ratio", L"%.4lf"},          {L"Dir Correct (Pct)", L"%.2lf%%"},
    {L"Ave Error (Pct)", L"%.2lf%%"},   {L"Ave Error (Pts)", L"%.4lf"},
    {L"Max Error (Pct)", L"%.2lf%%"},   {L"Max Error (Pts)", L"%.4lf"},
    {L"Min Error (Pct)", L"%.3lf%%"},   {L"Min Error (Pts)", L"%.4lf"},
    {L"DNN Complexity", L"%d"},         {L"Dir Correct* (Pct)", L"%.2lf%%"},
    {L"Ave Error* (Pct)", L"%.2lf%%"},  {L"Ave Error* (Pts)", L"%.4lf"},
    {L"Max Error* (Pct)", L"%.2lf%%"},  {L"Max Error* (Pts)", L"%.4lf"},
    {L"Min Error* (Pct)", L"%.3lf%%"},  {L"Min Error* (Pts)", L"%.4lf"},
};
constexpr std::int32_t kMetricTextCount = static_cast<std::int32_t>(std::size(kMetricTexts));

// A whole number for "%d": truncated toward zero, held inside the int range.
int TruncatedInt(double value) {
  // Written as a negated comparison so that NaN enters this branch too and becomes 0. Converting a
  // double outside the int range is undefined, hence the limits: 3e9 gives INT_MAX, while -2.7
  // simply becomes -2.
  if (!(value > static_cast<double>(INT_MIN))) return value != value ? 0 : INT_MIN;
  if (!(value < static_cast<double>(INT_MAX))) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

std::wstring PRMetricName(std::int32_t metric) {
  return metric >= 0 && metric < kMetricTextCount ? kMetricTexts[metric].name : L"";
}

std::wstring FormatPRMetricValue(std::int32_t metric, double value) {
  if (metric < 0 || metric >= kMetricTextCount) return FormatLocaleNumber(value, 1, 1, platform::UserDefaultLocaleId());
  if (metric == 12) return platform::FormatW(L"%d", TruncatedInt(value));
  return platform::FormatW(kMetricTexts[metric].format, value);
}

std::wstring DescribePROptSetting(const PROptSettings& setting) {
  // The weight borrows the format of metric 0, four decimals, whatever metric the objective uses.
  if (setting.Kind == 0 || setting.Kind == 1)
    return ObjectiveTypeName(setting.Kind) + L" " + PRMetricName(setting.Metric) + L", weight " +
           FormatPRMetricValue(0, setting.Weight);
  if (setting.Kind != 3) return L"Not Selected";
  std::wstring text = PRMetricName(setting.Metric) + ConditionOperatorText(setting.Operator) + L" " +
                      FormatPRMetricValue(setting.Metric, setting.Value);
  // Operator 3 is the one with a second bound, printed in the same format as the first.
  if (setting.Operator == 3) text += L" and " + FormatPRMetricValue(setting.Metric, setting.Value2);
  return text + L" (" + L"Train" + L")";
}
