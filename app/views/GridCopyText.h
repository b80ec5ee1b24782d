#pragma once
// The three texts a grid is copied as: the whole grid as tab-separated text, and
// the first selected range as CSV or as an HTML table. Lines end with CR LF and
// no line break follows the last row. CSV cells are quoted and HTML cells
// escaped as the reports do, because cells hold symbols and names from files.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UserPrompts.h"

// Rows and columns of a selected range, both ends included.
struct GridRange {
  int top = 0, left = 0, bottom = -1, right = -1;
};

using GridCellText = std::function<std::wstring(int row, int column)>;

std::wstring GridTabText(const std::vector<std::wstring>& headings, int rows, const GridCellText& cell);
std::wstring GridCsvText(const std::vector<std::wstring>& headings, const GridRange& range, const GridCellText& cell);
std::wstring GridHtmlText(const std::vector<std::wstring>& headings, const GridRange& range, const GridCellText& cell);

// Puts the text on the clipboard as Windows-1252 bytes ending with a zero byte;
// a failure is not reported. False when nothing was copied.
bool CopyGridText(platform::WindowHandle owner, std::wstring_view text);
