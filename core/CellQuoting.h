#pragma once
// How a table cell from project and price files leaves the program as text: an
// HTML cell stays text, a CSV cell stays one cell and is never run as a formula.
// Reports, grids and the trade list share these, so every copy reads alike.

#include <string>
#include <string_view>

// "&", "<", ">" and '"' as HTML entities.
std::wstring EscapeHtml(std::wstring_view text);

// Quoted when it holds a comma, quote or line break (quotes doubled); a text that
// a spreadsheet would run as a formula gets a leading apostrophe.
std::wstring CsvCell(std::wstring_view cell);
