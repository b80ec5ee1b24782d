/*
 * Builds clipboard texts from a grid's headings and a callback that supplies each cell, so the
 * grid's own storage is never touched. The tab-separated form takes the whole grid, while the CSV
 * and HTML forms clip the selection first and quote or escape every heading and cell. CopyGridText
 * is a separate last step that encodes a finished text and hands it to the clipboard.
 */
#include "app/views/GridCopyText.h"

#include <algorithm>

#include "core/CellQuoting.h"
#include "platform/WideString.h"

namespace {

constexpr wchar_t kLineEnd[] = L"\r\n";

// The range clipped to the grid's headings; columns beyond them are not copied.
GridRange Clip(const std::vector<std::wstring>& headings, GridRange range) {
  // The bottom row is not clipped because the number of rows is unknown here; the caller must keep
  // it inside the grid.
  range.left = std::max(range.left, 0);
  range.right = std::min(range.right, static_cast<int>(headings.size()) - 1);
  range.top = std::max(range.top, 0);
  return range;
}

}  // namespace

std::wstring GridTabText(const std::vector<std::wstring>& headings, int rows, const GridCellText& cell) {
  std::wstring text;
  for (std::size_t c = 0; c < headings.size(); ++c) {
    if (c > 0) text += L'\t';
    text += headings[c];
  }
  text += kLineEnd;
  for (int r = 0; r < rows; ++r) {
    // Placed before each row but the first, so that no line end trails.
    if (r > 0) text += kLineEnd;
    for (std::size_t c = 0; c < headings.size(); ++c) {
      if (c > 0) text += L'\t';
      text += cell(r, static_cast<int>(c));
    }
  }
  return text;
}

std::wstring GridCsvText(const std::vector<std::wstring>& headings, const GridRange& selected,
                         const GridCellText& cell) {
  const GridRange range = Clip(headings, selected);
  // A default range (right is -1) or a grid without headings ends up here and gives an empty text.
  if (range.right < range.left) return {};
  std::wstring text;
  for (int c = range.left; c <= range.right; ++c) {
    if (c > range.left) text += L',';
    text += CsvCell(headings[static_cast<std::size_t>(c)]);
  }
  text += kLineEnd;
  for (int r = range.top; r <= range.bottom; ++r) {
    if (r > range.top) text += kLineEnd;
    for (int c = range.left; c <= range.right; ++c) {
      if (c > range.left) text += L',';
      text += CsvCell(cell(r, c));
    }
  }
  return text;
}

std::wstring GridHtmlText(const std::vector<std::wstring>& headings, const GridRange& selected,
                          const GridCellText& cell) {
  const GridRange range = Clip(headings, selected);
  if (range.right < range.left) return {};
  std::wstring text = L"<TABLE BORDER=1>\r\n <TR>\r\n";
  for (int c = range.left; c <= range.right; ++c)
    text += L"  <TH>" + EscapeHtml(headings[static_cast<std::size_t>(c)]) + L"</TH>\r\n";
  text += L" </TR>\r\n";
  for (int r = range.top; r <= range.bottom; ++r) {
    text += L" <TR>\r\n";
    for (int c = range.left; c <= range.right; ++c) text += L"  <TD>" + EscapeHtml(cell(r, c)) + L"</TD>\r\n";
    text += L" </TR>\r\n";
  }
  return text + L"</TABLE>\r\n";
}

bool CopyGridText(platform::WindowHandle owner, std::wstring_view text) {
  std::string block = platform::ToWindows1252(text);
  // The zero has to be part of the string's size to reach the clipboard as a byte; the string's
  // implicit terminator is not counted.
  block.push_back('\0');
  return platform::PutBytesOnClipboard(owner, std::move(block));
}
