#pragma once
// The row loop of the price-file reader: reads rows of a data text in place into
// the raw series of a GPPrices (sized beforehand) and the rows' integer dates and
// times, and says how it ended.

#include <atomic>
#include <cstdint>

#include "core/GPArray.h"
#include "data/DataLine.h"
#include "platform/DateTime.h"
#include "platform/Event.h"

class GPPrices;
namespace platform {
class CrtLocale;
}

struct PriceRowScan {
  // In: the line of `firstRow` and the rows to read, first to last in file order.
  const char* line = nullptr;
  std::int32_t firstRow = 0;
  std::int32_t lastRow = -1;
  // Reading ends after the first row stamped later than this (a forwards file only).
  const platform::DateTime* stopAfter = nullptr;
  bool forwards = true;

  // Out.
  std::int32_t rowsRead = 0;  // rows counted, the one of a missing item included
  bool dateGood = true, timeGood = true, closeGood = true;
  std::int32_t dateLine = 0, timeLine = 0, closeLine = 0;  // line of the first failure of each
  std::int32_t missingLine = 0, missingColumn = 0;         // 0: no missing item
  bool missingInLastRow = false;
  bool cancelled = false;
  bool stopDatePassed = false;
  std::int32_t error = 0;       // the last error code the date and time readers left
  std::int32_t timeDigits = 0;  // of the good times: 4 or more means HHMMSS
  const char* next = nullptr;   // the line after the last row read
};

void ReadPriceRows(GPPrices& prices, PriceRowScan& scan, const ParseSettings& parse,
                   const platform::CrtLocale* locale, GPArrayF<std::int32_t>& dates, GPArrayF<std::int32_t>& times,
                   const std::atomic<std::int32_t>* abortFlag, platform::Event* cancelEvent);
