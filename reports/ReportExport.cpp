/*
 * Turns a laid-out report into file or clipboard text and saves the file. Body walks report.lines,
 * hands lines outside tables to SingleLine and gathers each table block so that BlockRow can pad
 * its columns; ReportExportText puts the HTML head in front. ExportReport asks for the path and
 * for leave to replace, then WriteReportFile picks the format from the path, encodes the text and
 * commits the file. The report must be laid out first, because the text comes from its lines
 * alone.
 */
#include "reports/ReportExport.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/CellQuoting.h"
#include "platform/ArchiveException.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"

namespace {

constexpr wchar_t kParagraph[] = L"<p class=\"MsoNormal\">";
constexpr wchar_t kExportCaption[] = L"Exporting Report";

// The charset named here has to agree with the bytes of EncodeWindows1252: a euro sign is written
// as the single byte 0x80, which a page declared as UTF-8 would show wrongly.
constexpr const wchar_t* kHtmlHead[] = {
    L"<html>",
    L"<head>",
    L"<meta http-equiv=\"Content-Language\" content=\"en-us\">",
    L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
    L"<title>Quenlor Varkel Report</title>",
    L"<style>",
    L"<!--",
    L"p.MsoNormal",
    L"{mso-style-parent:\"\";",
    L"margin-top:0in;",
    L"margin-right:0in;",
    L"margin-bottom:0in;",
    L"margin-left:0in;",
    L"line-height:115%;",
    L"font-size:11.0pt;",
    L"font-family:\"Calibri\",\"sans-serif\";",
    L"}--></style>",
    L"</head>",
    L"<body>",
};

// Only a to z change, as the runtime's upper-casing does in its default locale.
std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return text;
}

std::wstring HtmlCell(std::wstring_view cell) { return cell.empty() ? std::wstring(L"&nbsp;") : EscapeHtml(cell); }

// One line outside a table block.
std::wstring SingleLine(const ReportText& line, ReportFileFormat format) {
  // Only the first cell counts outside a table, and a line without cells is written with empty
  // text.
  const std::wstring text = line.cellCount > 0 ? line.cells[0] : std::wstring();
  const bool upper = line.style == ReportBold || line.style == ReportHeading;
  switch (format) {
    case ReportFileFormat::TabText:
      return line.style == ReportSpacer ? std::wstring() : (upper ? Upper(text) : text);
    case ReportFileFormat::Csv:
      return line.style == ReportSpacer ? std::wstring() : CsvCell(upper ? Upper(text) : text);
    case ReportFileFormat::Html:
      switch (line.style) {
        case ReportNormal: return kParagraph + EscapeHtml(text) + L"</p>";
        // The parentheses make a std::wstring first; kParagraph and the literal are both arrays
        // and cannot be added to each other.
        case ReportBold: return kParagraph + (L"<b>" + EscapeHtml(text)) + L"</b></p>";
        case ReportHeading: return kParagraph + (L"<b>" + EscapeHtml(Upper(text))) + L"</b></p>";
        default: return kParagraph + std::wstring(L"&nbsp;</p>");
      }
  }
  return {};
}

// One row of a table block that has cells.
std::wstring BlockRow(const ReportText& row, const std::vector<std::size_t>& colChars, ReportFileFormat format) {
  const bool upper = row.style == ReportBold || row.style == ReportHeading;
  std::wstring out;
  if (format == ReportFileFormat::Html) {
    if (row.style == ReportSpacer) {
      out = L"<tr>";
      for (const std::wstring& cell : row.cells) out += L"<td>" + HtmlCell(cell) + L"</td>";
      return out + L"</tr>";
    }
    const bool bold = row.style != ReportNormal;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const std::wstring cell = HtmlCell(row.style == ReportHeading ? Upper(row.cells[c]) : row.cells[c]);
      out += (c == 0 ? L"<tr><td>" : L"<td>");
      out += kParagraph;
      out += bold ? L"<b>" + cell + L"</b></td>" : cell + L"</td>";
    }
    return out + L"</tr>";
  }
  if (row.style == ReportSpacer) return out;
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const std::wstring cell = upper ? Upper(row.cells[c]) : row.cells[c];
    const bool last = c + 1 == row.cells.size();
    if (format == ReportFileFormat::Csv) {
      if (c > 0) out += L',';
      out += CsvCell(cell);
    } else {
      out += cell;
      if (!last) {
        // Pads to the column's widest cell before the tab: with "Profit" and "Max Loss" in one
        // column the width is 8, so "Profit" gets two spaces. The last cell of a row gets neither
        // padding nor tab.
        if (c < colChars.size() && cell.size() < colChars[c]) out.append(colChars[c] - cell.size(), L' ');
        out += L'\t';
      }
    }
  }
  return out;
}

// The export body (plain == false) or the clipboard text (plain == true).
std::wstring Body(const Report& report, ReportFileFormat format, bool plain) {
  std::wstring out;
  const std::vector<ReportText>& lines = report.lines;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (!lines[i].tableStart) {
      out += SingleLine(lines[i], format) + L"\r\n";
      ++i;
      continue;
    }
    // The block ends at the first line with tableEnd, which may be the starting line itself;
    // without one it runs to the end of the report.
    std::size_t end = i;
    while (end + 1 < lines.size() && !lines[end].tableEnd) ++end;
    std::vector<std::size_t> colChars;
    for (std::size_t j = i; j <= end; ++j) {
      const ReportText& row = lines[j];
      // Comparing c + 1 skips rows without cells, where size() - 1 would wrap around. Last cells
      // are left out since they are not padded, so a long one-cell row does not widen the first
      // column. Raw lengths are enough because Upper keeps the length.
      for (std::size_t c = 0; c + 1 < row.cells.size(); ++c) {
        if (colChars.size() <= c) colChars.resize(c + 1, 0);
        colChars[c] = std::max(colChars[c], row.cells[c].size());
      }
    }
    if (format == ReportFileFormat::Html) out += L"<table border=\"0\" width=\"100%\">\r\n";
    for (std::size_t j = i; j <= end; ++j) {
      const ReportText& row = lines[j];
      // BlockRow would give a stray "</tr>" or an empty line for a row without cells, so such rows
      // stop here. A spacer row that has cells goes on and becomes an empty line in the text
      // formats.
      if (row.cells.empty()) {
        if (plain && row.style == ReportSpacer) out += L"\r\n";
        continue;
      }
      out += BlockRow(row, colChars, format) + L"\r\n";
    }
    if (format == ReportFileFormat::Html) out += L"</table>\r\n";
    i = end + 1;
  }
  return out;
}

class CharacterMetrics : public ReportMetrics {
 public:
  std::int32_t TextWidth(const ReportFont&, std::wstring_view text) const override {
    return static_cast<std::int32_t>(text.size());
  }
  std::int32_t TextHeight(const ReportFont&, std::wstring_view) const override { return 1; }
};

void ExportFailed(const wchar_t* text) {
  platform::ShowMessageBox(kExportCaption, text, platform::kMbOkCancel, platform::kMbIconExclamation);
}

}  // namespace

void LayOutForExport(Report& report, const std::vector<std::wstring>& lines) {
  report.Layout(lines, 0, 0, CharacterMetrics());
}

ReportFileFormat ReportFormatForPath(std::wstring_view path) {
  // Taking the file name first keeps a dot in a folder name from counting: "C:\v1.2\report" has no
  // extension and gives TabText, while "a.b.Csv" gives Csv.
  const std::wstring name = platform::PathFileName(path);
  const std::size_t dot = name.rfind(L'.');
  const std::wstring extension = dot == std::wstring::npos ? std::wstring() : Upper(name.substr(dot + 1));
  if (extension == L"CSV") return ReportFileFormat::Csv;
  if (extension == L"HTM" || extension == L"HTML") return ReportFileFormat::Html;
  return ReportFileFormat::TabText;
}

std::wstring ReportExportText(const Report& report, ReportFileFormat format) {
  std::wstring out;
  if (format == ReportFileFormat::Html)
    for (const wchar_t* line : kHtmlHead) (out += line) += L"\r\n";
  return out + Body(report, format, false);
}

std::wstring ReportPlainText(const Report& report) { return Body(report, ReportFileFormat::TabText, true); }

std::string EncodeWindows1252(std::wstring_view text) {
  // Code points of the bytes 0x80 to 0x9F; 0 where the code page has no character.
  static constexpr std::array<std::uint16_t, 32> kHigh = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    const auto c = static_cast<std::uint32_t>(wc);
    // In these two ranges the byte equals the code point. Code points 0x80 to 0x9F are left out,
    // match nothing in kHigh and become "?".
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // The position in the table gives the byte: 0x2122 stands at index 25, so it becomes 0x80 + 25
    // = 0x99. The test for 0 keeps the table's gaps from ever matching.
    const auto found = std::find(kHigh.begin(), kHigh.end(), c);
    out.push_back(c != 0 && found != kHigh.end() ? static_cast<char>(0x80 + (found - kHigh.begin())) : '?');
  }
  return out;
}

bool WriteReportFile(const Report& report, const std::wstring& path) {
  const std::string bytes = EncodeWindows1252(ReportExportText(report, ReportFormatForPath(path)));
  try {
    // The bytes are complete before the file is opened, and Commit comes last, so a failed Write
    // never reaches it. Exceptions of other types pass through to the caller.
    platform::AtomicFileWriter file(platform::ToNativePath(path));
    file.Write(bytes.data(), bytes.size());
    file.Commit();
    return true;
  } catch (const platform::ArchiveException&) {
    return false;
  }
}

bool ExportReport(const Report& report, const std::wstring& dialogTitle) {
  platform::FileDialogRequest request;
  request.open = false;
  request.title = dialogTitle;
  request.fileName = L".txt";
  request.defaultExtension = L"txt";
  // The filter the user picks is not read back; the format follows from the path, so a ".doc" file
  // holds tab-aligned text.
  request.filter =
      L"Text Files (tab delimited) (*.txt)|*.txt|Word Files (*.doc)|*.doc|Spreadsheet Files (Comma Separated) "
      L"(*.csv)|*.csv|Web Files (HTML) (*.htm, *.html)|*.htm;*.html|All Files (*.*)|*.*||";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  if (chosen.empty()) return false;
  const std::wstring& path = chosen.front();

  std::error_code error;
  const std::filesystem::path native = platform::ToNativePath(path);
  // The error_code overloads report failure without throwing. An empty file is replaced without a
  // question, but if file_size fails it returns the largest value, which is above 0, so the
  // question is asked.
  const bool replacing = std::filesystem::is_regular_file(native, error) && std::filesystem::file_size(native, error) > 0;
  if (replacing) {
    const std::wstring question = platform::FormatW(L"Are you sure you want to replace contents of %s?",
                                                    platform::PathFileName(path).c_str());
    if (platform::ShowMessageBox(kExportCaption, question, platform::kMbYesNo, platform::kMbIconQuestion) !=
        platform::kIdYes)
      return false;
  }
  if (WriteReportFile(report, path)) return true;
  ExportFailed(replacing ? L"Exporting failed. Please try exporting to another file."
                         : L"Exporting failed. Possible solutions: (1) change file permissions, (2) close file if "
                           L"currently open.");
  return false;
}
