/*
 * Turns a worker's error code into the text shown to the user and tells which codes rule out
 * another attempt.
 */
#include "build/RunErrorText.h"

#include <array>

#include "rules/BuildErrorText.h"

namespace {

// A text's position is its code, so a new text belongs at the end; one put in the middle would
// shift the meaning of every code after it.
constexpr std::array<const wchar_t*, 11> kTexts = {
    L"No errors found.",
    L"Problem constructing rule tree.",
    L"Out of memory.",
    L"Insufficient data available in specified date range (e.g., look-back length exceeds number of available "
    L"bars).",
    L"Custom indicator data not available. Check symbol properties.",
    L"Process cancelled.",
    L"Indicator function failed to evaluate properly.",
    L"Calculations took too long (timed out). Try reducing number of bars or Monte Carlo samples or increase "
    L"time-out interval.",
    L"Problem with data for secondary data series (data2, data3, etc.).",
    L"Unspecified fatal error.",
    L"Build process failed.",
};

}  // namespace

std::wstring RunErrorText(std::int32_t code) {
  // Codes -1 and 11 both fall outside the 11 entries and give an empty string.
  if (code < 0 || code >= static_cast<std::int32_t>(kTexts.size())) return {};
  return kTexts[static_cast<std::size_t>(code)];
}

std::wstring RunErrorMessage(const BuildRetErr& error) {
  if (error.code == kErrIndicatorFailed) return BuildErrorText(error);
  return RunErrorText(error.code);
}

bool IsFinalRunError(std::int32_t code) {
  // kErrIndicatorFailed is not among these, so a strategy that fails that way does not by itself
  // rule out another try.
  return code == kErrOutOfMemory || code == kErrCustomIndicator || code == kErrCancelled ||
         code == kErrSecondarySeries;
}
