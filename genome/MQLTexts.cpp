// Texts of MetaTrader 4 code: timeframe constants and string literals.

#include "genome/NodeTexts.h"

#include "data/BarTypes.h"

// For intraday bars the size is in minutes and must match a listed period exactly: 60 gives
// PERIOD_H1, while 90 gives "0", which MQL4 takes as the chart's own timeframe. The size is
// ignored for daily, weekly and monthly bars, and other bar types also give "0".
std::wstring MQLPeriodConstant(std::int32_t barType, std::int32_t barSize) {
  switch (barType) {
    case kBarIntraday:
      switch (barSize) {
        case 1: return L"PERIOD_M1";
        case 2: return L"PERIOD_M2";
        case 3: return L"PERIOD_M3";
        case 4: return L"PERIOD_M4";
        case 5: return L"PERIOD_M5";
        case 6: return L"PERIOD_M6";
        case 10: return L"PERIOD_M10";
        case 12: return L"PERIOD_M12";
        case 15: return L"PERIOD_M15";
        case 20: return L"PERIOD_M20";
        case 30: return L"PERIOD_M30";
        case 60: return L"PERIOD_H1";
        case 120: return L"PERIOD_H2";
        case 180: return L"PERIOD_H3";
        case 240: return L"PERIOD_H4";
        case 360: return L"PERIOD_H6";
        case 480: return L"PERIOD_H8";
        case 720: return L"PERIOD_H12";
        default: return L"0";
      }
    case kBarDaily: return L"PERIOD_D1";
    case kBarWeekly: return L"PERIOD_W1";
    case kBarMonthly: return L"PERIOD_MN1";
    default: return L"0";
  }
}

std::wstring EscapeMQLString(const std::wstring& text) {
  std::wstring escaped;
  escaped.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'\\': escaped += L"\\\\"; break;
      case L'"': escaped += L"\\\""; break;
      case L'\n': escaped += L"\\n"; break;
      case L'\r': escaped += L"\\r"; break;
      case L'\t': escaped += L"\\t"; break;
      default:
        // Other control characters and the Unicode line separators have no
        // place in a one-line literal.
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029) break;
        escaped += c;
    }
  }
  return escaped;
}
