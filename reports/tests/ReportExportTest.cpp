/*
 * Checks report exports from the choice of format by file extension down to the bytes on disk. The
 * text tests lay out markup lines with fixed character widths and compare the string built for tab
 * text, CSV or HTML. The file tests run ExportReport through its file dialog and message box,
 * which handlers set by the fixture answer in place of a user. Those handlers have to be in place
 * before the export starts, and TearDown clears them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/UserPrompts.h"
#include "reports/Report.h"
#include "reports/ReportExport.h"
#include "reports/tests/ReportTestSupport.h"
#include "testsupport/ScratchFolder.h"

namespace {

// The canvas lives only as long as this call, so the exporters work from the finished layout and
// not from text metrics.
Report LaidOut(const std::vector<std::wstring>& lines) {
  Report report;
  FixedMetricsCanvas metrics;
  report.Layout(lines, 100, 100, metrics);
  return report;
}

std::wstring Text(const std::vector<std::wstring>& lines, ReportFileFormat format) {
  return ReportExportText(LaidOut(lines), format);
}

// Opens a paragraph in the expected HTML. Outside tables it is closed by </p>, while inside a
// table cell the </td> follows without one.
const std::wstring kP = L"<p class=\"MsoNormal\">";

// Letter case does not matter, and an unknown or absent extension falls back to tab text. The last
// path has its dot in a folder name, which must not count as an extension.
TEST(ReportExport, ExtensionChoosesTheFormat) {
  EXPECT_EQ(ReportFormatForPath(L"/r/report.CSV"), ReportFileFormat::Csv);
  EXPECT_EQ(ReportFormatForPath(L"report.htm"), ReportFileFormat::Html);
  EXPECT_EQ(ReportFormatForPath(L"report.Html"), ReportFileFormat::Html);
  EXPECT_EQ(ReportFormatForPath(L"report.doc"), ReportFileFormat::TabText);
  EXPECT_EQ(ReportFormatForPath(L"report"), ReportFileFormat::TabText);
  EXPECT_EQ(ReportFormatForPath(L"/a.csv/report"), ReportFileFormat::TabText);
}

// Bold text turns to capitals in the two text formats but keeps its case in HTML, where the <b>
// tag marks it; a heading is in capitals in all three. The spacer becomes an empty line, or a
// non-breaking space in HTML.
TEST(ReportExport, LinesOutsideBlocksByStyleAndFormat) {
  const std::vector<std::wstring> lines = {L"\\nplain, text", L"\\bBold", L"\\hHeading", L"\\s"};
  EXPECT_EQ(Text(lines, ReportFileFormat::TabText), L"plain, text\r\nBOLD\r\nHEADING\r\n\r\n");
  EXPECT_EQ(Text(lines, ReportFileFormat::Csv), L"\"plain, text\"\r\nBOLD\r\nHEADING\r\n\r\n");
  const std::wstring html = Text(lines, ReportFileFormat::Html);
  const std::wstring body = kP + L"plain, text</p>\r\n" + kP + L"<b>Bold</b></p>\r\n" + kP +
                            L"<b>HEADING</b></p>\r\n" + kP + L"&nbsp;</p>\r\n";
  // The body is compared from the end, since the HTML head comes before it. Without this check a
  // shorter result would make the unsigned subtraction wrap and substr throw.
  ASSERT_GE(html.size(), body.size());
  EXPECT_EQ(html.substr(html.size() - body.size()), body);
}

TEST(ReportExport, HtmlHeadAndEscapedTexts) {
  const std::wstring html = Text({L"\\n<script>&\"x\""}, ReportFileFormat::Html);
  std::vector<std::wstring> head;
  std::size_t at = 0;
  // Splits off the 19 head lines, indexes 0 to 18. Afterwards `at` stands just past the line break
  // of <body>, so the rest of the string is the body alone.
  for (int i = 0; i < 19; ++i) {
    const std::size_t end = html.find(L"\r\n", at);
    head.push_back(html.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_EQ(head.front(), L"<html>");
  EXPECT_EQ(head[3], L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">");
  EXPECT_EQ(head[4], L"<title>Quenlor Varkel Report</title>");
  EXPECT_EQ(head[15], L"font-family:\"Calibri\",\"sans-serif\";");
  EXPECT_EQ(head.back(), L"<body>");
  EXPECT_EQ(html.substr(at), kP + L"&lt;script&gt;&amp;&quot;x&quot;</p>\r\n");  // no closing body or html
}

// A leading = or @ gets an apostrophe so that a spreadsheet takes the cell as text, but negative
// figures such as -5.000% and -$1.00 stay as they are. The \f at the end of the row adds no empty
// cell, and the spacer that closes the block writes no line.
TEST(ReportExport, CsvQuotesDoublesQuotesAndDisarmsFormulas) {
  const std::vector<std::wstring> lines = {L"\\t\\nLabel\\fa,b\\fsay \"hi\"\\f=SUM(A1)\\f-5.000%\\f-$1.00\\f@x\\f",
                                           L"\\s\\e"};
  EXPECT_EQ(Text(lines, ReportFileFormat::Csv),
            L"Label,\"a,b\",\"say \"\"hi\"\"\",'=SUM(A1),-5.000%,-$1.00,'@x\r\n");
}

TEST(ReportExport, TextBlockColumnsLineUpAndClosingSpacerDiffersInPlainText) {
  // At 25 characters this is the longest first cell, so the other first cells are padded to 25.
  // The second column is padded to 10, the length of "ALL TRADES", and the last column is not
  // padded.
  const std::wstring label(25, L'L');
  const std::vector<std::wstring> lines = {L"\\t\\h  \\fAll Trades\\fLong\\f", L"\\n" + label + L"\\f1\\f2\\f",
                                           L"Short\\f10\\f20\\f", L"\\s", L"\\hIntra\\fAll\\fLong\\f", L"\\s\\e",
                                           L"\\nafter"};
  const std::wstring text = Text(lines, ReportFileFormat::TabText);
  const std::wstring expected = L"                         \tALL TRADES\tLONG\r\n" + label +
                                L"\t1         \t2\r\nShort                    \t10        \t20\r\n"
                                L"INTRA                    \tALL       \tLONG\r\nafter\r\n";
  EXPECT_EQ(text, expected);
  // The same layout as plain text: both spacers of the block give an empty line here, while the
  // exported tab text above has neither.
  const std::wstring plain = ReportPlainText(LaidOut(lines));
  EXPECT_EQ(plain, L"                         \tALL TRADES\tLONG\r\n" + label +
                       L"\t1         \t2\r\nShort                    \t10        \t20\r\n\r\n"
                       L"INTRA                    \tALL       \tLONG\r\n\r\nafter\r\n");

  const std::wstring html = Text(lines, ReportFileFormat::Html);
  EXPECT_NE(html.find(L"<table border=\"0\" width=\"100%\">\r\n<tr><td>" + kP + L"<b>  </b></td><td>" + kP +
                      L"<b>ALL TRADES</b></td><td>" + kP + L"<b>LONG</b></td></tr>\r\n<tr><td>" + kP + label +
                      L"</td>"),
            std::wstring::npos);
  EXPECT_NE(html.find(L"</tr>\r\n</table>\r\n" + kP + L"after</p>"), std::wstring::npos);
}

// The euro sign and the dash have codes of their own in this code page, 0x80 and 0x97. The Chinese
// character has none and becomes a question mark, and the line break passes through unchanged.
TEST(ReportExport, WindowsCodePageBytes) {
  EXPECT_EQ(EncodeWindows1252(L"a\u00e9\u20ac\u2014\u6f22\r\n"), std::string("a\xe9\x80\x97?\r\n"));
}

class ReportExportFileTest : public ::testing::Test {
 protected:
  // The handlers capture the fixture, so they must be gone before it is destroyed; otherwise a
  // later dialog would call into a dead object.
  void TearDown() override {
    platform::SetFileDialogHandler(nullptr);
    platform::SetMessageBoxHandler(nullptr);
  }
  // Answers the file dialog with this one path and keeps the request, so that a test can check
  // what the export asked for.
  void Choose(const std::filesystem::path& path) {
    platform::SetFileDialogHandler([path, this](const platform::FileDialogRequest& r) {
      request = r;
      return std::vector<std::wstring>{platform::FromNativePath(path)};
    });
  }
  // Calling this again changes the button but keeps the messages gathered so far in `boxes`.
  void Answer(int button) {
    platform::SetMessageBoxHandler([this, button](std::wstring_view caption, std::wstring_view text, int) {
      boxes.push_back(std::wstring(caption) + L": " + std::wstring(text));
      return button;
    });
  }
  // Binary mode keeps \r\n as two bytes on every platform. A file that cannot be opened reads as
  // an empty string.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  ScratchFolder scratch;
  platform::FileDialogRequest request;
  std::vector<std::wstring> boxes;
  Report report = LaidOut({L"\\hTitle \u00e9", L"\\nline"});
};

TEST_F(ReportExportFileTest, WritesBytesAndAsksBeforeReplacing) {
  const auto file = scratch.path() / "r.txt";
  Choose(file);
  Answer(platform::kIdYes);
  ASSERT_TRUE(ExportReport(report, L"Save to File"));
  EXPECT_EQ(request.title, L"Save to File");
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.defaultExtension, L"txt");
  EXPECT_TRUE(boxes.empty());  // a new file needs no question
  // The heading is put in capitals but its é stays small: the byte is 0xE9, not 0xC9.
  EXPECT_EQ(Read(file), std::string("TITLE \xe9\r\nline\r\n"));

  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // the export looks at the file.
  std::ofstream(file, std::ios::binary) << "keep me";
  Answer(platform::kIdNo);
  EXPECT_FALSE(ExportReport(report, L"Save to File"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Exporting Report: Are you sure you want to replace contents of r.txt?");
  EXPECT_EQ(Read(file), "keep me");

  Answer(platform::kIdYes);
  EXPECT_TRUE(ExportReport(report, L"Save to File"));
  EXPECT_EQ(Read(file), std::string("TITLE \xe9\r\nline\r\n"));
}

TEST_F(ReportExportFileTest, CancelAndFailureWriteNothing) {
  // An empty list of paths stands for a cancelled dialog.
  platform::SetFileDialogHandler([](const platform::FileDialogRequest&) { return std::vector<std::wstring>{}; });
  EXPECT_FALSE(ExportReport(report, L"Save to File"));

  // The folder does not exist, so the file cannot be created. Nothing is there to replace either,
  // so the single message is the failure and not the question.
  const auto missing = scratch.path() / "no-such-folder" / "r.csv";
  Choose(missing);
  Answer(platform::kIdOk);
  EXPECT_FALSE(ExportReport(report, L"Save to File"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            L"Exporting Report: Exporting failed. Possible solutions: (1) change file permissions, (2) close file "
            L"if currently open.");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
