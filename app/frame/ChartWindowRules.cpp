/*
 * Words the texts of chart windows and ties a saved window name back to its chart. The name is the
 * chart's number as decimal text; the lookup parses it and searches the records for that number,
 * so a chart may change its array position between saving and loading.
 */
#include "app/frame/ChartWindowRules.h"

#include <cwctype>
#include <limits>
#include <optional>

#include "files/ChartObject.h"

namespace {

// A decimal int as the layout wrote it: leading blanks, a sign, digits up to the
// first other character. Nothing for an empty text or a value beyond an int.
std::optional<std::int32_t> SavedNumber(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // One more than the largest int passes here so that -2147483648 can still be formed below;
    // without the sign, 2147483648 is refused there. Stopping early also keeps long digit runs
    // from overflowing the 64-bit value.
    if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::wstring ChartTabText(const std::wstring& frameText) { return frameText.empty() ? L"..." : frameText; }

std::wstring ChartRemovalQuestion(const std::wstring& frameText) {
  return L"Remove chart window " + frameText + L" from project document?";
}

std::wstring ChartSavedName(std::int32_t chartNumber) {
  return std::to_wstring(static_cast<std::uint32_t>(chartNumber));
}

std::int32_t ChartIndexOfSavedName(const std::wstring& name, const GPArray<ChartObject>& charts) {
  const std::optional<std::int32_t> number = SavedNumber(name);
  if (!number) return -1;
  for (std::int32_t i = 0; i < charts.count; ++i)
    if (charts[i].chartNumber == *number) return i;
  return -1;
}

// The pointer leads into the array, so the caller can change the record but does not own it.
ChartObject* FindChartRecord(GPArray<ChartObject>& charts, std::int32_t chartNumber) {
  for (std::int32_t i = 0; i < charts.count; ++i)
    if (charts[i].chartNumber == chartNumber) return &charts[i];
  return nullptr;
}
