/*
 * Turns an error record's code into its message; the indicator index matters for a failed
 * indicator alone.
 */
#include "rules/BuildErrorText.h"

#include "platform/WideString.h"
#include "rules/IndicatorNames.h"

std::wstring BuildErrorText(const BuildRetErr& error) {
  switch (error.code) {
    case kErrOutOfMemory:
      return L"Out of memory.";
    case kErrIndicatorFailed:
      // A name returned by value lives until the full expression ends, so the pointer outlasts the
      // formatting.
      return platform::FormatW(L"Indicator function %s failed to evaluate properly.",
                     IndicatorName(error.indicatorIndex).c_str());
    case kErrTimedOut:
      return L"Calculations took too long (timed out). Try reducing number of bars or Monte Carlo samples or "
             L"increase time-out interval.";
    default:
      return {};
  }
}
