/*
 * Names bar type codes and checks bar sizes before the conversions turn them into integers.
 */
#include "data/BarTypes.h"

#include <cmath>

std::wstring BarTypeName(std::int32_t code) {
  static constexpr const wchar_t* kNames[] = {L"Intraday", L"Daily", L"Weekly", L"Monthly",
                                              L"Tick",     L"Range", L"Unknown"};
  if (code < kBarIntraday || code > kBarUnknown) return {};
  return kNames[code];
}

// Tests the magnitude only, so zero and negative sizes such as -5 pass.
bool IsSaneBarSize(double size) { return std::isfinite(size) && std::fabs(size) <= kMaxBarSize; }
