/*
 * Drives GPPrices::ReadPriceFile() over small files whose bytes the tests spell out themselves. A
 * test puts a file in the scratch folder with Write(), makes a GPPrices for it with Market(),
 * calls Read() and then checks the raw bars, the symbol record and the posted messages. Column
 * labels, symbol type and date range are changed between Market() and Read(), because the read
 * takes them from the GPPrices. Read() gives 1 when the bars were kept and 0 when the read was
 * given up. Messages() empties the queue, so its result has to be kept if several texts are looked
 * for.
 */
#include <gtest/gtest.h>

#include "data/DataLine.h"
#include "data/tests/PriceFiles.h"

namespace {

using platform::DateTime;

// PriceFileTest stands first among the bases, so the message queue is emptied and the scratch
// folder made before the gtest part is built. A new fixture is constructed for each test, so files
// and messages do not carry over.
class ReadPriceFile : public pricefiles::PriceFileTest, public ::testing::Test {};

// Five-minute bars of two days with a header and blank lines; `eol` ends the lines.
std::string FiveMinuteFile(const std::string& eol) {
  // The second line end leaves a blank line after the header. With the row of blanks and commas
  // below, the file has two lines that must give no bar, so the nine rows yield eight bars.
  std::string text = "Date,Time,Open,High,Low,Close,Up,Down" + eol + eol;
  const char* rows[] = {
      "03/04/2024,935,100.25,100.75,100.00,100.50,10,5",  "03/04/2024,940,100.50,101.00,100.25,100.75,11,6",
      " , ,",                                             "03/04/2024,945,100.75,101.25,100.50,101.00,12,7",
      "03/04/2024,950,101.00,101.50,100.75,101.25,13,8",  "03/05/2024,935,101.25,101.75,101.00,101.50,14,9",
      "03/05/2024,940,101.50,102.00,101.25,101.75,15,10", "03/05/2024,945,101.75,102.50,101.50,102.00,16,11",
      "03/05/2024,950,102.00,102.25,101.75,101.25,17,12",
  };
  for (const char* row : rows) text += row + eol;
  return text;
}

TEST_F(ReadPriceFile, LineEndsOfEveryKindReadAlike) {
  GPPrices reference;
  // The \r\n file is read first and becomes the reference; the \n and \r files are then compared
  // with it bar by bar.
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    GPPrices p = Market(Write("five.txt", FiveMinuteFile(eol)));
    ASSERT_EQ(Read(p), 1) << eol.size();
    ASSERT_EQ(p.rawCount, 8);
    EXPECT_EQ(p.rawDates[0], DateTime(2024, 3, 4, 9, 35, 0));  // 935 is HHMM
    EXPECT_EQ(p.rawDates[7], DateTime(2024, 3, 5, 9, 50, 0));
    EXPECT_EQ(p.rawClose[7], 101.25);
    EXPECT_EQ(p.rawVolume[0], 15);  // up plus down
    // A count of zero means no reference has been stored yet. The assertion of 8 bars above
    // ensures that the stored one is not empty, so this branch is taken in the first round only.
    if (reference.rawCount == 0) {
      reference = p;
      continue;
    }
    for (std::int32_t i = 0; i < p.rawCount; ++i) {
      EXPECT_EQ(p.rawDates[i], reference.rawDates[i]);
      EXPECT_EQ(p.rawHigh[i], reference.rawHigh[i]);
    }
  }
  const auto messages = Messages();
  EXPECT_TRUE(Posted(messages, L"Data file read OK: five.txt."));
}

// The text of a file ends where the file ends, also when it fills its last page
// of memory exactly (no byte of its own follows to end it) or ends in the middle
// of a line.
TEST_F(ReadPriceFile, FilesEndingAtAPageBoundaryOrMidLineReadWhole) {
  std::string text = FiveMinuteFile("\r\n");
  const std::size_t page = 4096;
  // The text is 442 bytes long, so 4096 - 442 = 3654 newlines go in between the header and the
  // first bar. A length already on a page boundary would gain a whole page and still end on one.
  text.insert(text.find("03/04/2024"), page - text.size() % page, '\n');  // blank lines do not count
  ASSERT_EQ(text.size() % page, 0u);
  GPPrices exact = Market(Write("page.txt", text));
  ASSERT_EQ(Read(exact), 1);
  EXPECT_EQ(exact.rawCount, 8);
  EXPECT_EQ(exact.rawClose[7], 101.25);

  // Cutting \r\n leaves 4094 bytes whose last row still has its eight fields. That row must be
  // kept, and its last field read to the end: losing one character would turn the down volume of
  // 12 into 1.
  text.resize(text.size() - 2);  // no line end after the last row
  GPPrices cut = Market(Write("cut.txt", text));
  ASSERT_EQ(Read(cut), 1);
  EXPECT_EQ(cut.rawCount, 8);
  EXPECT_EQ(cut.rawDownVolume[7], 12);
}

// Market() opens the range from 1900 to 9000, and the read narrows the start to the first bar. The
// session starts at 930 although the first stamp is 935, because a five-minute bar stamped 935
// covers the five minutes before it. The bars already have the wanted size, so the eight raw bars
// convert to eight bars.
TEST_F(ReadPriceFile, ReadsDetectsConvertsAndSetsTheDefaultRange) {
  GPPrices p = Market(Write("five.txt", FiveMinuteFile("\r\n")));
  p.symbol.PointValue = 50;
  ASSERT_EQ(Read(p), 1);
  EXPECT_EQ(p.barType, kBarIntraday);
  EXPECT_EQ(p.barSize, 5);
  EXPECT_EQ(p.symbol.SessionStart.GetHour() * 100 + p.symbol.SessionStart.GetMinute(), 930);
  EXPECT_EQ(p.startDate, DateTime(2024, 3, 4, 9, 35, 0));
  EXPECT_EQ(p.barCount, 8);
  EXPECT_EQ(p.defaultRangeSet, 1);
  EXPECT_GT(p.defaultRangeMin, 0);
}

// The time format is settled for the file as a whole, not row by row. With 930 and 1600 the times
// are hours and minutes; once 93000 appears, the same 930 is taken as 000930, nine and a half
// minutes after midnight.
TEST_F(ReadPriceFile, TimesAreHHMMUnlessOneHasSeconds) {
  GPPrices p = Market(Write("t.txt",
                            "03/04/2024,930,1,1,1,1,0,0\n"
                            "03/04/2024,1600,1,1,1,1,0,0\n"));
  ASSERT_EQ(Read(p), 1);
  EXPECT_EQ(p.rawDates[0], DateTime(2024, 3, 4, 9, 30, 0));
  EXPECT_EQ(p.rawDates[1], DateTime(2024, 3, 4, 16, 0, 0));

  p = Market(Write("t.txt",
                   "03/04/2024,930,1,1,1,1,0,0\n"
                   "03/04/2024,93000,1,1,1,1,0,0\n"));
  ASSERT_EQ(Read(p), 1);
  EXPECT_EQ(p.rawDates[0], DateTime(2024, 3, 4, 0, 9, 30));
  EXPECT_EQ(p.rawDates[1], DateTime(2024, 3, 4, 9, 30, 0));
}

// A row that lacks an item stops the read with no bars when other rows follow it, but is dropped
// with a message when it is the last. Lines and columns in the message count from 1:
// "03/04/2024,935,1,1" has four fields, so the missing one is column 5. A price that is no number
// counts as missing too.
TEST_F(ReadPriceFile, MissingItems) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t result;
    std::int32_t bars;
    // Null marks the case whose last row is too long to spell out in the table; the loop builds
    // that row and expects the dropped-row message.
    const wchar_t* message;
  };
  const Case cases[] = {
      {"short row inside", "03/04/2024,930,1,1,1,1,0,0\n03/04/2024,935,1,1\n03/04/2024,940,1,1,1,1,0,0\n", 0, 0,
       L"Problem reading data file. Missing item at line 2, column 5."},
      {"short last row", "03/04/2024,930,1,1,1,1,0,0\n03/04/2024,935,1,1,1,1,0,0\n03/04/2024,940\n", 1, 2,
       L"Last row of data file not read due to missing field."},
      {"empty price field", "03/04/2024,930,1,,1,1,0,0\n03/04/2024,935,1,1,1,1,0,0\n", 0, 0,
       L"Problem reading data file. Missing item at line 1, column 4."},
      {"unreadable price", "03/04/2024,930,1,1,1,1,0,0\n03/04/2024,935,1,x1,1,1,0,0\n03/04/2024,940,1,1,1,1,0,0\n", 0,
       0, L"Problem reading data file. Missing item at line 2, column 4."},
      {"field of 90 characters", "03/04/2024,930,1,1,1,1,0,0\n03/04/2024,935,1,1,1,1,0,0\n", 1, 2, nullptr},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // The 90 digits stand in the close column. The row is the last one, so it is dropped like a
    // short last row and the two bars before it stay.
    if (c.message == nullptr) text += "03/04/2024,940,1,1,1," + std::string(90, '1') + ",0,0\n";
    GPPrices p = Market(Write("m.txt", text));
    EXPECT_EQ(Read(p), c.result) << c.name;
    EXPECT_EQ(p.rawCount, c.bars) << c.name;
    // Draining the queue in each round keeps a message of one case from satisfying the next.
    const auto messages = Messages();
    EXPECT_TRUE(Posted(messages, c.message != nullptr ? c.message
                                                      : L"Last row of data file not read due to missing field."))
        << c.name;
  }
}

TEST_F(ReadPriceFile, IgnoredColumnsMayBeEmpty) {
  GPPrices p = Market(Write("a.txt", "03/04/2024,930,,1.5\n03/04/2024,935,,2.5\n"));
  // The labels describe the columns from left to right, so the default ones must go before the
  // four of this file are added; otherwise the new labels would be appended to them.
  p.symbol.ColumnLabels.RemoveAll();
  for (ColLabels label : {ColDate, ColTime, ColIgnore, ColClose}) p.symbol.ColumnLabels.Add(label);
  ASSERT_EQ(Read(p), 1);
  // Only a close: every price is the close.
  EXPECT_EQ(p.rawOpen[1], 2.5);
  EXPECT_EQ(p.rawHigh[1], 2.5);
  EXPECT_EQ(p.rawLow[1], 2.5);
}

// The dropped row has a readable date and time but no complete prices. The file dates must follow
// the bars that were kept, so LastDate is 9:35 and not the 9:40 of the short row.
TEST_F(ReadPriceFile, DroppedLastRowEndsTheFileDates) {
  GPPrices p = Market(Write("d.txt", "03/04/2024,930,1,1,1,1,0,0\n03/04/2024,935,1,1,1,1,0,0\n03/04/2024,940,1\n"));
  ASSERT_EQ(Read(p), 1);
  EXPECT_EQ(p.symbol.LastDate, DateTime(2024, 3, 4, 9, 35, 0));

  // Newest first: the row dropped was the earliest.
  p = Market(Write("d.txt", "03/04/2024,940,1,1,1,1,0,0\n03/04/2024,935,1,1,1,1,0,0\n03/04/2024,930,1\n"));
  ASSERT_EQ(Read(p), 1);
  ASSERT_EQ(p.rawCount, 2);
  // The bars come out oldest first although the file runs the other way. Without the 9:30 row the
  // first one is 9:35, and FirstDate has to move up with it.
  EXPECT_EQ(p.rawDates[0], DateTime(2024, 3, 4, 9, 35, 0));
  EXPECT_EQ(p.symbol.FirstDate, DateTime(2024, 3, 4, 9, 35, 0));
  EXPECT_EQ(p.symbol.LastDate, DateTime(2024, 3, 4, 9, 40, 0));
}

TEST_F(ReadPriceFile, GarbledTimeIsReportedWithItsLine) {
  // The date scan reads dates and times first and reports the line itself.
  GPPrices p = Market(Write("g.txt", "03/04/2024,930,1,1,1,1,0,0\n03/04/2024,x930,1,1,1,1,0,0\n"));
  EXPECT_EQ(Read(p), 0);
  EXPECT_EQ(p.rawCount, 0);
  const auto messages = Messages();
  // back() on an empty vector is undefined, so the test stops here if nothing was posted.
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find(L"line number 2"), std::wstring::npos) << messages.back();
}

TEST_F(ReadPriceFile, DatesOutOfOrderNameTheLine) {
  GPPrices p = Market(Write("o.txt",
                            "Date,Time,Open,High,Low,Close\n"
                            "03/04/2024,930,1,1,1,1,0,0\n"
                            "03/04/2024,935,1,1,1,1,0,0\n"
                            "03/04/2024,935,1,1,1,1,0,0\n"
                            "03/04/2024,932,1,1,1,1,0,0\n"
                            "03/04/2024,940,1,1,1,1,0,0\n"));
  EXPECT_EQ(Read(p), 0);
  EXPECT_EQ(p.rawCount, 0);
  EXPECT_TRUE(Posted(Messages(), L"Problem with dates in price file. Check line 5. Possible problems: date format "
                                 L"locale setting; dates in wrong order; duplicate date/times."));
}

// The same three rows are read in both directions and must give the same series. The ninth column
// holds 7, 8 and 9 from the oldest bar to the newest, which shows that indicator values are turned
// round together with the dates and prices.
TEST_F(ReadPriceFile, NewestFirstReadsLikeOldestFirst) {
  const char* rows[] = {"03/04/2024,930,1,2,0.5,1.5,0,0,7", "03/04/2024,935,2,3,1.5,2.5,0,0,8",
                        "03/04/2024,940,3,4,2.5,3.5,0,0,9"};
  std::string forwards, backwards;
  for (int i = 0; i < 3; ++i) {
    forwards += std::string(rows[i]) + "\n";
    backwards += std::string(rows[2 - i]) + "\n";
  }
  GPPrices read[2];
  for (int k = 0; k < 2; ++k) {
    read[k] = Market(Write("r.txt", k == 0 ? forwards : backwards));
    read[k].symbol.ColumnLabels.Add(ColIndicator);
    // The indicator column needs both a label and a CustInd entry; the values read from the column
    // end up in RawValues of that entry.
    read[k].symbol.CustInds.Add(CustInd());
    ASSERT_EQ(Read(read[k]), 1) << k;
  }
  ASSERT_EQ(read[1].rawCount, 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read[1].rawDates[i], read[0].rawDates[i]);
    EXPECT_EQ(read[1].rawLow[i], read[0].rawLow[i]);
    EXPECT_EQ(read[1].symbol.CustInds[0].RawValues[i], 7.0 + i);
  }
  EXPECT_EQ(read[1].symbol.FirstDate, DateTime(2024, 3, 4, 9, 30, 0));
}

// For an equity curve the close and high hold the change from the row before, and the open keeps
// the level itself. From 10, 12.5 and 11 come the changes 0, 12.5 - 10 = 2.5 and 11 - 12.5 = -1.5;
// the first row has nothing before it and gets 0.
TEST_F(ReadPriceFile, EquityCurveHoldsTheChanges) {
  GPPrices p = Market(Write("e.txt", "03/04/2024,10\n03/05/2024,12.5\n03/06/2024,11\n"));
  p.symbol.ColumnLabels.RemoveAll();
  p.symbol.ColumnLabels.Add(ColDate);
  p.symbol.ColumnLabels.Add(ColClose);
  p.symbol.SymbolType = kSymbolEquityCurve;
  ASSERT_EQ(Read(p), 1);
  const double closes[] = {0, 2.5, -1.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.rawClose[i], closes[i]);
    EXPECT_EQ(p.rawHigh[i], closes[i]);
    EXPECT_EQ(p.rawOpen[i], i == 0 ? 10 : i == 1 ? 12.5 : 11);
  }
  EXPECT_EQ(p.rawVolume.count, 0);
  EXPECT_EQ(p.defaultRangeSet, 0);
}

TEST_F(ReadPriceFile, CancelLeavesNothingAndTheEventSet) {
  GPPrices p = Market(Write("c.txt", FiveMinuteFile("\n")));
  // Handing Read() an event also makes it pass 1 instead of 0 as the first argument of
  // ReadPriceFile(). The event must still be set afterwards, so that other code looking at it sees
  // the cancel as well.
  platform::Event cancel(false, true);
  EXPECT_EQ(Read(p, &cancel), 0);
  EXPECT_EQ(p.rawCount, 0);
  EXPECT_EQ(p.barCount, 0);
  EXPECT_TRUE(cancel.IsSet());
  EXPECT_TRUE(Posted(Messages(), L"File reading cancelled."));
}

TEST_F(ReadPriceFile, FilesThatAreNotThere) {
  GPPrices p;
  EXPECT_EQ(Read(p), 0);
  EXPECT_TRUE(Posted(Messages(), L"Data file not found. Check name and path."));
  // A name that was given but cannot be opened gets a message of its own, which shows the file
  // name without its folder.
  p.symbol.FileName = L"C:\\Data\\absent.txt";
  EXPECT_EQ(Read(p), 0);
  EXPECT_TRUE(Posted(Messages(), L"Can't open data file, absent.txt. Check available folder paths under Options."));
}

TEST_F(ReadPriceFile, StopDateEndsTheRead) {
  GPPrices p = Market(Write("s.txt", FiveMinuteFile("\n")));
  // 9:42 falls between two bars. The bars of 9:35 and 9:40 are before it, and 9:45 is the first
  // after it and is still kept, which makes three.
  const DateTime stop(2024, 3, 4, 9, 42, 0);
  ASSERT_EQ(Read(p, nullptr, &stop), 1);
  EXPECT_EQ(p.rawCount, 3);  // up to the first bar after the stop date
}

TEST_F(ReadPriceFile, RangeOfRows) {
  GPPrices p = Market(Write("range.txt", FiveMinuteFile("\n")));
  // Both limits fall between bars. Kept are 9:45 and 9:50 of the first day and 9:35 and 9:40 of
  // the second, four in all.
  p.startDate = DateTime(2024, 3, 4, 9, 44, 0);
  p.endDate = DateTime(2024, 3, 5, 9, 41, 0);
  ASSERT_EQ(Read(p), 1);
  ASSERT_EQ(p.rawCount, 4);
  EXPECT_EQ(p.rawDates[0], DateTime(2024, 3, 4, 9, 45, 0));
  EXPECT_EQ(p.rawDates[3], DateTime(2024, 3, 5, 9, 40, 0));
}

}  // namespace

namespace {

using platform::DateTime;

class ReadDamagedPriceFile : public pricefiles::PriceFileTest, public ::testing::Test {};

TEST_F(ReadDamagedPriceFile, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
  for (const std::string& head : {std::string(), std::string("Date,Time,Open,High,Low,Close\n")}) {
    // The mark is a literal of its own because a hex escape takes in all hex digits that follow
    // it; with the date in the same literal, its leading 03 would become part of the escape.
    GPPrices p = Market(Write("bom.txt", "\xEF\xBB\xBF" + head + "03/04/2024,930,1,2,0.5,1.5,0,0\n03/04/2024,935,1,2,0.5,1.5,0,0\n"));
    ASSERT_EQ(Read(p), 1) << head;
    EXPECT_EQ(p.rawCount, 2);
    EXPECT_EQ(p.rawDates[0], DateTime(2024, 3, 4, 9, 30, 0));
    // A fresh record is scanned, so FirstDate can only come from ScanFileDates() and not from the
    // read above.
    GPPrices scanned = Market(p.symbol.FileName);
    ASSERT_TRUE(scanned.symbol.ScanFileDates(GPArray<std::wstring>()));
    EXPECT_EQ(scanned.symbol.FirstDate, DateTime(2024, 3, 4, 9, 30, 0));
  }
}

TEST_F(ReadDamagedPriceFile, CloseWrittenWithAnExponentIsANumberNotAHeading) {
  GPPrices p = Market(Write("e.txt", "03/04/2024,930,1,2,0.5,1.5E+02,0,0\n03/04/2024,935,1,2,0.5,2e1,0,0\n"));
  ASSERT_EQ(Read(p), 1);
  ASSERT_EQ(p.rawCount, 2);
  EXPECT_EQ(p.rawClose[0], 150.0);
  EXPECT_EQ(p.rawClose[1], 20.0);
  EXPECT_TRUE(p.symbol.IsHeaderLine("Date,Time,Open,High,Low,Close", p.symbol.FileParseSettings()));
  // The close decides here: E5 has no digits before the exponent and is no number, so the line
  // counts as a heading although its other fields look like a bar.
  EXPECT_TRUE(p.symbol.IsHeaderLine("03/04/2024,930,1,2,0.5,E5", p.symbol.FileParseSettings()));
}

TEST_F(ReadDamagedPriceFile, NulByteIsReportedWithItsLine) {
  std::string text = "03/04/2024,930,1,2,0.5,1.5,0,0\n\n03/04/2024,935,1,2,0.5,1.5,0,0\n03/04/2024,940,1,2,0.5,1.5,0,0\n";
  text[text.find("935") + 2] = '\0';
  GPPrices p = Market(Write("nul.txt", text));
  EXPECT_EQ(Read(p), 0);
  EXPECT_EQ(p.rawCount, 0);
  EXPECT_TRUE(Posted(Messages(), L"Problem reading from data file. NUL character found. Check line number 2."));
}

// February 30 does not exist. Counting the header and leaving out the blank line, its row is
// number 4.
TEST_F(ReadDamagedPriceFile, DateThatIsNoDayNamesItsLine) {
  GPPrices p = Market(Write("d.txt",
                            "Date,Time,Open,High,Low,Close\n"
                            "02/27/2023,930,1,2,0.5,1.5,0,0\n\n"
                            "02/28/2023,930,1,2,0.5,1.5,0,0\n"
                            "02/30/2023,930,1,2,0.5,1.5,0,0\n"
                            "03/01/2023,930,1,2,0.5,1.5,0,0\n"));
  EXPECT_EQ(Read(p), 0);
  EXPECT_EQ(p.rawCount, 0);
  EXPECT_TRUE(Posted(Messages(), L"Problem with data file.  Couldn't construct Date/Time. Check line number 4."));
}

}  // namespace
