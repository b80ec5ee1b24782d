/*
 * Exercises the scan of a text data file for its dates: telling a heading from data, finding the
 * first and last dates, finding the rows nearest to a wanted range, checking rows, cancelling, and
 * fitting a price range to its file. The fixture writes small files to a scratch folder and scans
 * them through one record. That record keeps its dates and its knowledge of the file from one scan
 * to the next, so the order of steps within a test matters. Problems arrive as output messages,
 * which the tests drain and compare.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/OutputMessages.h"
#include "data/DataLine.h"
#include "data/GPPrices.h"
#include "data/SymbolData.h"
#include "platform/Event.h"
#include "platform/Paths.h"
#include "platform/WideString.h"
#include "testsupport/ScratchFolder.h"

namespace {

using platform::DateTime;

// Draining also removes the messages, so each call returns just those posted since the previous
// one and a test can check several failures in turn.
std::vector<std::wstring> TakeMessages() {
  std::vector<std::wstring> shown;
  DrainOutputMessages([&](const std::wstring& text) { shown.push_back(text); });
  return shown;
}

// Dates as m/d/yyyy and times as hh:mm, the defaults of a data format.
SymbolData FormatRecord() {
  SymbolData r;
  // A default record reads with its locale; zero switches to the record's own data format, which
  // the m/d/yyyy test lines need.
  r.UseLocale = 0;
  return r;
}

// Builds one line with the eight default columns. The day is not padded, so Line(2) starts with
// "01/2/2020" and Line(28) with "01/28/2020", and both widths get parsed.
std::string Line(int day, const char* time = "09:30", const char* close = "1.5") {
  return "01/" + std::to_string(day) + "/2020," + time + ",1,2,0.5," + close + ",10,20\n";
}

// Holds a scratch folder that is also the single entry of the folder list, so a record with a bare
// file name finds its file there.
class DataFileScanTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  GPArray<std::wstring> folders;
  SymbolData record = FormatRecord();

  void SetUp() override {
    folders.Add(platform::FromNativePath(scratch.path()));
    DiscardOutputMessages();
  }
  void WriteFile(const std::string& content, const char* name = "ES.txt") {
    // Binary mode keeps CR LF and LF exactly as the test wrote them. The temporary stream closes
    // at the end of the statement, so the content is on disk before a scan opens the file.
    std::ofstream(scratch.path() / name, std::ios::binary) << content;
    record.FileName = platform::FromUtf8(name);
  }
};

TEST_F(DataFileScanTest, HeaderLines) {
  struct Case {
    std::vector<ColLabels> labels;
    const char* line;
    bool header;
  };
  const std::vector<ColLabels> defaults(record.ColumnLabels.begin(), record.ColumnLabels.end());
  // A line is a heading if it has fewer fields than the last column in use needs, or if its close
  // field is not a number. "1.5e3" is a number, but "e3" has no digits before the exponent.
  // Without a close column there is nothing to judge by, so the line counts as data.
  const Case cases[] = {
      {defaults, "Date,Time,Open,High,Low,Close", true},   // six fields, eight needed
      {defaults, "01/02/2020,09:30,1,2,0.5,1.5x3,10,20", true},  // a letter where the close is
      {defaults, "01/02/2020,09:30,1,2,0.5,1.5e3,10,20", false},  // an exponent is part of the number
      {defaults, "01/02/2020,09:30,1,2,0.5,1.5E+02,10,20", false},
      {defaults, "01/02/2020,09:30,1,2,0.5,e3,10,20", true},
      {defaults, "01/02/2020,09:30,1,2,0.5,1.5,10,20", false},
      {defaults, "\"Date\",\"Time\",\"O\",\"H\",\"L\",\"C\",\"U\",\"D\"", true},
      {{ColDate, ColClose, ColIgnore, ColIgnore}, "01/02/2020,1.5", false},  // trailing ignored columns
      {{ColDate, ColOpen, ColIgnore}, "Date,Open,x", false},                 // no close column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    record.ColumnLabels.RemoveAll();
    for (ColLabels l : c.labels) record.ColumnLabels.Add(l);
    EXPECT_EQ(record.IsHeaderLine(c.line, record.FileParseSettings()), c.header);
  }
}

TEST_F(DataFileScanTest, ScanFindsFirstAndLastDates) {
  struct Case {
    const char* what;
    std::string content;
    DateTime first, last;
  };
  // The heading is followed by an empty line and a line of blanks and commas, so the first date
  // must come from the fourth line.
  std::string big = "Date,Time,Open,High,Low,Close\n\n , \n" + Line(2, "08:00");
  // These 400 lines, nearly 14 KB, cycle through days 3 to 22. The expected dates, days 2 and 28,
  // therefore occur just once each, at the two ends of the data, and the last one is followed by
  // blank lines.
  for (int i = 0; i < 400; ++i) big += Line(3 + i % 20, "10:00");
  big += Line(28, "16:15") + "\n   \n";
  const Case cases[] = {
      {"two lines", Line(2) + Line(3, "10:45"), DateTime(2020, 1, 2, 9, 30, 0), DateTime(2020, 1, 3, 10, 45, 0)},
      {"one line", Line(2), DateTime(2020, 1, 2, 9, 30, 0), DateTime(2020, 1, 2, 9, 30, 0)},
      {"newest first", Line(9) + Line(5) + Line(2), DateTime(2020, 1, 2, 9, 30, 0), DateTime(2020, 1, 9, 9, 30, 0)},
      {"header, blanks, long file", big, DateTime(2020, 1, 2, 8, 0, 0), DateTime(2020, 1, 28, 16, 15, 0)},
      {"CR LF line ends", "01/02/2020,09:30,1,2,0.5,1.5,10,20\r\n01/03/2020,09:45,1,2,0.5,1.5,10,20\r\n",
       DateTime(2020, 1, 2, 9, 30, 0), DateTime(2020, 1, 3, 9, 45, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record is needed for each case, because a record remembers the file it scanned and
    // would carry dates over from the case before.
    record = FormatRecord();
    WriteFile(c.content);
    EXPECT_TRUE(record.ScanFileDates(folders));
    EXPECT_EQ(record.FirstDate, c.first);
    EXPECT_EQ(record.LastDate, c.last);
    // False does not have to mean failure: it is also the answer when the file is the same as at
    // the last scan. The empty message list after the loop confirms that nothing went wrong.
    EXPECT_FALSE(record.ScanFileDates(folders));  // unchanged file
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(DataFileScanTest, PlainTimesAreHHMMUnlessOneHasSixDigits) {
  record = SymbolData();  // read with the locale of the record
  WriteFile("20200102,0930,1,2,0.5,1.5,10,20\n20200103,1600,1,2,0.5,1.5,10,20\n");
  EXPECT_TRUE(record.ScanFileDates(folders));
  EXPECT_EQ(record.FirstDate, DateTime(2020, 1, 2, 9, 30, 0));
  EXPECT_EQ(record.LastDate, DateTime(2020, 1, 3, 16, 0, 0));

  // 93000 cannot be hours and minutes, so the times of the whole file are read as HHMMSS. The
  // first line changes its meaning with it: 0930 becomes 000930, which is 00:09:30 instead of
  // 09:30.
  WriteFile("20200102,0930,1,2,0.5,1.5,10,20\n20200103,93000,1,2,0.5,1.5,10,20\n");
  EXPECT_TRUE(record.ScanFileDates(folders));
  EXPECT_EQ(record.FirstDate, DateTime(2020, 1, 2, 0, 9, 30));
  EXPECT_EQ(record.LastDate, DateTime(2020, 1, 3, 9, 30, 0));
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(DataFileScanTest, ScanFailuresLeaveTheDates) {
  record.FirstDate = DateTime(2001, 1, 1);
  record.LastDate = DateTime(2002, 1, 1);
  // Reference copy for the end of the test: none of the failures in between may alter the dates
  // 2001 and 2002.
  const SymbolData before = record;

  EXPECT_FALSE(record.ScanFileDates(folders));  // no file name
  EXPECT_TRUE(TakeMessages().empty());

  record.FileName = L"C:\\gone\\NQ.txt";
  EXPECT_FALSE(record.ScanFileDates(folders));
  EXPECT_EQ(TakeMessages(),
            std::vector<std::wstring>{L"Can't open data file, NQ.txt. Check available folder paths under Options."});

  // The closing remark is the last line with text, so the scan tries to take the last date from
  // it. That fails the whole scan, although the lines before it are good.
  WriteFile(Line(2) + Line(3) + "End of data, thank you\n");
  EXPECT_FALSE(record.ScanFileDates(folders));
  EXPECT_EQ(TakeMessages(), std::vector<std::wstring>{L"Problem reading dates from data file, ES.txt."});

  for (const std::string& content : {std::string("\n  \n"), std::string(10000, '1') + "\n" + Line(2)}) {
    WriteFile(content);  // no data line, or a line too long to be data, which ends the file
    EXPECT_FALSE(record.ScanFileDates(folders));
    EXPECT_EQ(TakeMessages(), std::vector<std::wstring>{L"Problem reading dates from data file, ES.txt."});
  }

  // The fields parse, since the day is within 1 to 31, but February 31 does not exist. This
  // failure returns false without a message, unlike the unreadable lines above.
  WriteFile(Line(2) + "02/31/2020,09:30,1,2,0.5,1.5,10,20\n");  // reads, but is no date
  EXPECT_FALSE(record.ScanFileDates(folders));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(record.FirstDate, before.FirstDate);
  EXPECT_EQ(record.LastDate, before.LastDate);
}

TEST_F(DataFileScanTest, FindDateRowsPicksTheNearestRows) {
  const std::string text = "Date,Time,Open,High,Low,Close\n" + Line(2) + "\n , \n" + Line(4) + Line(6) + Line(8);
  struct Case {
    DateTime start, end;
    int startRow, endRow;
  };
  // Rows are counted from 1 at the first data line, so days 2, 4, 6 and 8 are rows 1 to 4. January
  // 7 at 09:00 is 23.5 hours after row 3 and 24.5 before row 4, which gives row 3. At 09:30 both
  // are 24 hours away and the earlier row wins. Dates outside the file give its first and last
  // rows.
  const Case cases[] = {
      {DateTime(2020, 1, 4, 21, 0, 0), DateTime(2020, 1, 7, 9, 0, 0), 2, 3},  // nearer rows; blank lines not rows
      {DateTime(2020, 1, 3, 9, 30, 0), DateTime(2020, 1, 7, 9, 30, 0), 1, 3},  // ties go to the earlier row
      {DateTime(1990, 1, 1), DateTime(2030, 1, 1), 1, 4},
  };
  for (const Case& c : cases) {
    int startRow = 0, endRow = 0;
    SymbolData r = FormatRecord();
    ASSERT_TRUE(r.FindDateRows(text.c_str(), c.start, c.end, startRow, endRow, nullptr, nullptr));
    EXPECT_EQ(startRow, c.startRow);
    EXPECT_EQ(endRow, c.endRow);
    // The search also stores the first and last dates of the whole text in the record, whatever
    // range was asked for.
    EXPECT_EQ(r.FirstDate, DateTime(2020, 1, 2, 9, 30, 0));
    EXPECT_EQ(r.LastDate, DateTime(2020, 1, 8, 9, 30, 0));
  }
  EXPECT_TRUE(TakeMessages().empty());
}

// A text without data lines passes the row check, as no row can fail it, but the row search has no
// answer: it returns false, sets the start row to -1 and posts one message.
TEST_F(DataFileScanTest, EmptyTextHasNoRows) {
  for (const char* text : {"", "\n\n  \n,,\n"}) {
    int header = -1, noTime = -1, hhmm = -1, startRow = 0, endRow = 0;
    EXPECT_TRUE(record.CheckDataRows(text, header, noTime, hhmm, nullptr, nullptr));
    EXPECT_FALSE(record.FindDateRows(text, DateTime(2020, 1, 1), DateTime(2020, 1, 2), startRow, endRow, nullptr,
                                     nullptr));
    EXPECT_EQ(startRow, -1);
    EXPECT_EQ(TakeMessages(),
              std::vector<std::wstring>{L"Problem reading dates from file. Check file formatting."});
  }
}

TEST_F(DataFileScanTest, CheckDataRowsNamesTheLineThatFails) {
  const std::string text = "Date,Time,Open,High,Low,Close\n" + Line(2) + "\n , \n" + "01/03/2020,9:5,1,2,0.5,1.5\n";
  int header = 0, noTime = 0, hhmm = 0;
  EXPECT_FALSE(record.CheckDataRows(text.c_str(), header, noTime, hhmm, nullptr, nullptr));
  // The heading result is filled in even though the check fails on a later line.
  EXPECT_EQ(header, 1);
  EXPECT_EQ(noTime, 0);
  // Line 1 is the heading, 2 the data (the empty line after it is no line), 3 the blank line.
  EXPECT_EQ(TakeMessages(),
            std::vector<std::wstring>{L"Problem reading from data file. Invalid time format. Check line number 4."});
}

TEST_F(DataFileScanTest, CancelStopsSilentlyAndKeepsTheEventSignalled) {
  const std::string text = Line(2) + Line(3);
  int startRow = 0, endRow = 0;
  platform::Event cancel(true, true);
  EXPECT_FALSE(record.FindDateRows(text.c_str(), DateTime(2020, 1, 2), DateTime(2020, 1, 3), startRow, endRow,
                                   nullptr, &cancel));
  EXPECT_TRUE(cancel.IsSet());
  // Here the event starts unset and the stop flag alone ends the search. The event is expected to
  // be set afterwards, so code that watches just the event learns of the cancel too.
  platform::Event autoCancel(false, false);
  const std::atomic<std::int32_t> stop{1};
  EXPECT_FALSE(record.FindDateRows(text.c_str(), DateTime(2020, 1, 2), DateTime(2020, 1, 3), startRow, endRow,
                                   &stop, &autoCancel));
  EXPECT_TRUE(autoCancel.IsSet());
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(DataFileScanTest, CancelKeepsTheEarliestAndLatestDatesReached) {
  // A long file in date order, cancelled from another thread while it is scanned.
  std::string text;
  for (int day = 0; day < 200000; ++day) {
    // A DateTime value counts days, so adding the index moves on one day per line. The 200000
    // lines reach into the year 2547, which leaves time for a cancel in the middle.
    const DateTime d(DateTime(2000, 1, 1).Value() + day);
    text += std::to_string(d.GetMonth()) + "/" + std::to_string(d.GetDay()) + "/" + std::to_string(d.GetYear()) +
            ",09:30,1,2,0.5,1.5,10,20\n";
  }
  // The cancel must come after some rows were read: under load the scan may start
  // late, so the wait grows until it does.
  for (const int waitMs : {30, 150, 600}) {
    int startRow = 0, endRow = 0;
    // Cleared for each attempt, so a valid FirstDate afterwards proves that this attempt read at
    // least one row.
    record.FirstDate = record.LastDate = DateTime::MakeNull();
    std::atomic<std::int32_t> stop{0};
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
      stop = 1;
    });
    const bool found = record.FindDateRows(text.c_str(), DateTime(2000, 1, 2), DateTime(2600, 1, 1), startRow,
                                           endRow, &stop, nullptr);
    // The join comes before the skip, continue and return below. Destroying a thread that is still
    // joinable ends the program, and the thread also refers to the local stop flag.
    canceller.join();
    if (found) GTEST_SKIP() << "the scan ended before the cancel";
    if (record.FirstDate.GetStatus() != DateTime::Valid) continue;  // cancelled before the first row
    EXPECT_EQ(record.FirstDate, DateTime(2000, 1, 1, 9, 30, 0));
    EXPECT_GT(record.LastDate, record.FirstDate);
    EXPECT_TRUE(TakeMessages().empty());
    return;
  }
  FAIL() << "every cancel came before the first row";
}

TEST_F(DataFileScanTest, ClampDatesToFile) {
  WriteFile(Line(2) + Line(9));
  GPPrices covering;
  covering.symbol = record;
  // The first scan gives the record the file's dates. The copies made below inherit them, so each
  // of the three ranges notices later file changes for itself.
  ASSERT_TRUE(covering.symbol.ScanFileDates(folders));
  covering.startDate = covering.symbol.FirstDate;
  covering.endDate = covering.symbol.LastDate;
  GPPrices inside = covering;
  inside.startDate = DateTime(2020, 1, 3);
  inside.endDate = DateTime(2020, 1, 8);
  GPPrices unset = covering;
  unset.startDate = unset.endDate = DateTime::MakeNull();

  EXPECT_EQ(covering.ClampDatesToFile(folders), 0);  // nothing changed
  WriteFile(Line(2) + Line(9) + Line(15));  // the file grows at its end
  // The range ended exactly at the file's old last date, so it follows the file from day 9 to day
  // 15.
  EXPECT_EQ(covering.ClampDatesToFile(folders), 1);
  EXPECT_EQ(covering.startDate, DateTime(2020, 1, 2, 9, 30, 0));
  EXPECT_EQ(covering.endDate, DateTime(2020, 1, 15, 9, 30, 0));

  // The result is 1 although the range stays at days 3 to 8: a change of the file's own dates
  // counts as a change as well.
  EXPECT_EQ(inside.ClampDatesToFile(folders), 1);  // the file's dates changed
  EXPECT_EQ(inside.startDate, DateTime(2020, 1, 3));
  EXPECT_EQ(inside.endDate, DateTime(2020, 1, 8));

  EXPECT_EQ(unset.ClampDatesToFile(folders), 1);
  EXPECT_EQ(unset.endDate, DateTime(2020, 1, 15, 9, 30, 0));

  // The file now covers days 4 to 6, less than the range of 3 to 8, so both ends move inwards to
  // the file's first and last times.
  WriteFile(Line(4) + Line(6));  // the file shrank past the inner range
  EXPECT_EQ(inside.ClampDatesToFile(folders), 1);
  EXPECT_EQ(inside.startDate, DateTime(2020, 1, 4, 9, 30, 0));
  EXPECT_EQ(inside.endDate, DateTime(2020, 1, 6, 9, 30, 0));
}

}  // namespace
