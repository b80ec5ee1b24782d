/*
 * Turns wide buffers into strings and text into zero-terminated report lines, putting a marker
 * text or no line where that fails.
 */
#include "core/UtilitiesText.h"

#include <algorithm>

void WideBufferToString(const wchar_t* buffer, int n, std::wstring& text) {
  if (buffer == nullptr) {
    text = L"undefined";
    return;
  }
  // A negative n counts as 0, which ends in "invalid_string" because that case is tested first.
  const wchar_t* end = buffer + std::max(n, 0);
  const wchar_t* zero = std::find(buffer, end, L'\0');
  if (zero == end) {
    text = L"invalid_string";
  } else if (zero == buffer) {
    text = L"undefined";
  } else {
    text.assign(buffer, zero);
  }
}

void AppendTextLine(std::wstring_view text, GPArray<GPArrayF<wchar_t>>& lines) {
  GPArrayF<wchar_t> line;
  line.SetSize(static_cast<std::int32_t>(text.size()) + 1);
  if (line.items == nullptr) return;
  std::copy(text.begin(), text.end(), line.items);
  line.items[text.size()] = L'\0';
  // If Add cannot grow, the last line is an older one and must not be removed.
  const std::int32_t before = lines.count;
  lines.Add(line);
  // Add copies the line; a copy that got no storage is no line.
  if (lines.count > before && lines.items[lines.count - 1].items == nullptr) lines.RemoveAt(lines.count - 1);
}
