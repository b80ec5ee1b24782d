#pragma once
// The ways a report leaves its window as text: tab-aligned text (also ".doc" and
// any unknown extension), comma-separated values (".csv") and an HTML page
// (".htm", ".html"), written to a file as Windows-1252 bytes with CR LF line
// ends; and the plain text that the windows copy to the clipboard.

#include <string>
#include <string_view>
#include <vector>

#include "reports/Report.h"

enum class ReportFileFormat { TabText, Csv, Html };

// Lays marked-up lines out with no device to measure on, for the exports alone:
// they pad and split by characters, so every character counts one unit.
void LayOutForExport(Report& report, const std::vector<std::wstring>& lines);

// By the text after the name's last ".", in lower case.
ReportFileFormat ReportFormatForPath(std::wstring_view path);

// The whole file text of the laid-out report in the format, HTML head included.
// Texts from project and price files are escaped for HTML; CSV cells are quoted
// where needed and text cells that a spreadsheet would run as a formula get a
// leading apostrophe.
std::wstring ReportExportText(const Report& report, ReportFileFormat format);

// The tab-aligned body as the clipboard gets it: like the text export, but a
// spacer row of a table (the block's closing "\s\e" among them) gives an empty line.
std::wstring ReportPlainText(const Report& report);

// Windows-1252 bytes of the text; "?" for a character the code page cannot hold.
std::string EncodeWindows1252(std::wstring_view text);

// Asks for a file (save dialog titled `dialogTitle`), asks before replacing a
// non-empty file, and writes the report in the format its extension chooses. A
// failed write leaves any earlier file as it was and is told in a message box.
// True when the file was written.
bool ExportReport(const Report& report, const std::wstring& dialogTitle);

// Writes the report to `path` without asking; false (and the file untouched) on failure.
bool WriteReportFile(const Report& report, const std::wstring& path);
