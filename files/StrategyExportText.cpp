/*
 * Turns a strategy's all-segments results into comma-separated text, one composer for the trade
 * list and one for the equity curve. Dates and fixed-decimal numbers go through the same
 * formatters in both. Each composer limits its row count to what is stored before it reads a row.
 * Reducing the wide text to bytes is a separate step.
 */
#include "files/StrategyExportText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/UtilitiesNumberText.h"
#include "genome/GPGenome.h"
#include "results/CMetric.h"
#include "results/GPResults.h"
#include "results/MetricIds.h"

namespace {

// The float next above 1 is 1 + 2^-23, which is still within this tolerance and prints as 1; a
// quantity of 2.5 is outside it and keeps six decimals.
constexpr double kQuantityTolerance = 1.1920929e-07;  // 2^-23

// A symbol is the only field from outside; one holding a comma, a quote or a line
// break is quoted (quotes doubled) so that it stays one field of one row.
std::wstring CsvField(const std::wstring& text) {
  if (text.find_first_of(L",\"\r\n") == std::wstring::npos) return text;
  std::wstring quoted = L"\"";
  for (wchar_t c : text) {
    // The symbol A"B,C comes out as "A""B,C".
    if (c == L'"') quoted += L'"';
    quoted += c;
  }
  quoted += L'"';
  return quoted;
}

std::wstring QuantityText(float quantity) {
  const double whole = std::trunc(static_cast<double>(quantity));
  if (std::fabs(static_cast<double>(quantity) - whole) > kQuantityTolerance)
    return FormatFixedDecimals(quantity, 6);
  return std::to_wstring(static_cast<long long>(whole));
}

void AppendLine(std::wstring& text, const std::wstring& line) {
  if (!text.empty()) text += L"\r\n";
  text += line;
}

std::wstring EquityLine(const platform::DateTime& date, double value) {
  return UsDateTimeText(date) + L"," + FormatFixedDecimals(value, 2);
}

}  // namespace

std::wstring UsDateTimeText(const platform::DateTime& date) {
  platform::DateTime::Fields fields;
  if (!date.GetFields(fields)) return date.Format(L"%c");  // invalid text, or empty when null
  // 30 December 1899 is day zero of the platform's date values, so a bare time falls on it. The
  // test precedes the midnight one, so that midnight on that day still prints as a time.
  if (fields.year == 1899 && fields.month == 12 && fields.day == 30) return date.Format(L"%#I:%M:%S %p");
  if (fields.hour == 0 && fields.minute == 0 && fields.second == 0) return date.Format(L"%#m/%#d/%Y");
  return date.Format(L"%#m/%#d/%Y %#I:%M:%S %p");
}

std::wstring ComposeTradesCsv(const CMetric& allSegments) {
  std::int32_t rows = allSegments.trades.GetSize();
  // The metric can only lower the row count: with 12 stored trades, 10 gives 10 rows, 15 leaves 12
  // and a negative value gives none.
  if (allSegments.values.GetSize() > MetricNumTrades) {
    const double counted = std::trunc(allSegments.values[MetricNumTrades]);
    if (counted < rows) rows = counted > 0 ? static_cast<std::int32_t>(counted) : 0;
  }
  std::wstring text;
  for (std::int32_t i = 0; i < rows; ++i) {
    const TradeData& t = allSegments.trades[i];
    std::wstring row = UsDateTimeText(t.entryDate) + L"," + FormatFixedDecimals(t.entryPrice, 6) + L",";
    row += UsDateTimeText(t.exitDate) + L"," + FormatFixedDecimals(t.exitPrice, 6) + L",";
    row += FormatFixedDecimals(t.stopPrice, 6) + (t.direction == 0 ? L",1," : L",-1,");
    row += FormatFixedDecimals(t.netProfit, 2) + L"," + FormatFixedDecimals(t.risk, 2) + L",";
    row += QuantityText(t.quantity) + L"," + CsvField(t.symbol);
    if (i > 0) text += L"\r\n";
    text += row;
  }
  return text;
}

std::wstring ComposeEquityCurveCsv(const GPGenome& strategy) {
  const CMetric& all = strategy.Results.metrics[ResultAllSegs];
  std::wstring text;
  const std::int32_t points = all.equityPoints.GetSize();
  if (strategy.KeepEquityCurve != 0 && points > 0) {
    // Without a kept detailed curve the expected points are the start plus one per trade, so 5
    // trades give 6, capped at the points stored.
    std::int32_t n = strategy.Results.keepEquityCurve != 0 ? points : all.trades.GetSize() + 1;
    n = std::min(n, points);
    for (std::int32_t k = 0; k < n; ++k) AppendLine(text, EquityLine(all.equityPoints[k].date, all.equityPoints[k].value));
    return text;
  }
  // Never read past the stored trades, whatever the listed count says.
  std::int32_t n = std::clamp(all.tradeCount, 0, all.trades.GetSize());
  if (strategy.StressTested != 0) {
    for (std::int32_t k = 0; k < n; ++k) {
      // The first trade with a nonzero stress run ends the base run: runs 0, 0, 1 give n = 2.
      if (all.trades[k].stressRun != 0) {
        n = k;
        break;
      }
    }
  }
  double equity = all.startEquity;
  // Without any trade the curve is the starting equity at the segment's start.
  const platform::DateTime& first = all.trades.GetSize() > 0 ? all.trades[0].entryDate : all.startDate;
  AppendLine(text, EquityLine(first, equity));
  for (std::int32_t k = 0; k < n; ++k) {
    equity += all.trades[k].netProfit;
    AppendLine(text, EquityLine(all.trades[k].exitDate, equity));
  }
  return text;
}

std::string NarrowToLowBytes(const std::wstring& text) {
  std::string bytes(text.size(), '\0');
  // The low byte of U+4E2A is 2A, so that character becomes "*".
  std::transform(text.begin(), text.end(), bytes.begin(),
                 [](wchar_t c) { return static_cast<char>(static_cast<unsigned char>(c & 0xFF)); });
  return bytes;
}
