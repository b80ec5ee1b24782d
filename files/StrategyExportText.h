#pragma once
// The texts of the trade-list and equity-curve exports: comma-separated lines of a
// strategy's all-segments results, "\r\n" between lines and none after the last.

#include <string>

#include "platform/DateTime.h"

class CMetric;
class GPGenome;

// A date-time as US English text: "1/5/2020 3:04:05 PM", the date alone at
// midnight, the time alone on the day of pure times; an invalid value gives the
// platform's invalid text and a null one an empty text.
std::wstring UsDateTimeText(const platform::DateTime& date);

// One row per trade, ten fields: entry date, entry price, exit date, exit price,
// stop price, direction (1 long, -1 short), net profit, risk, quantity, symbol.
// The rows are the first No. Trades of the stored trades.
std::wstring ComposeTradesCsv(const CMetric& allSegments);

// Date and equity per line: the stored equity points when a detailed curve was
// asked for and kept, otherwise the starting equity followed by the equity after
// each closed trade (of the base run only in stress-test results).
std::wstring ComposeEquityCurveCsv(const GPGenome& strategy);

// One byte per character, its low byte, as the export files hold them.
std::string NarrowToLowBytes(const std::wstring& text);
