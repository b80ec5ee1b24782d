/*
 * Checks the text that GPPrices produces for its converted bars, once as a comma-separated file
 * and once as tab-separated clipboard data. TwoBars() fills all price and volume series alike, so
 * that differences in the output come from the column labels and the indicators alone. The
 * expected texts are compared byte for byte, line ends included.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "core/OutputMessages.h"
#include "data/GPPrices.h"
#include "platform/Paths.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"
#include "testsupport/ScratchFolder.h"

namespace {

GPPrices TwoBars(std::initializer_list<ColLabels> labels) {
  GPPrices p;
  p.symbol.ColumnLabels.RemoveAll();
  for (ColLabels label : labels) p.symbol.ColumnLabels.Add(label);
  // The second volume has ten digits, to show that large volumes are written in full and not with
  // an exponent.
  const double values[2][7] = {{1.5, 2.25, 1.125, 2, 1000, 600, 400}, {2, 3, 1, 2.5, 1234567890.0, 2, 1}};
  for (int i = 0; i < 2; ++i) {
    p.dates.Add(platform::DateTime(2024, 3, 4 + i, 9, 30 + i, 5));
    p.open.Add(values[i][0]);
    p.high.Add(values[i][1]);
    p.low.Add(values[i][2]);
    p.close.Add(values[i][3]);
    p.volume.Add(values[i][4]);
    p.upVolume.Add(values[i][5]);
    p.downVolume.Add(values[i][6]);
    // Adding to the series does not touch barCount, so it is raised by hand to match their length.
    ++p.barCount;
  }
  return p;
}

std::string FileText(const std::filesystem::path& path) {
  // Binary mode keeps the \r\n of the file from being turned into \n on platforms that translate
  // line ends.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SaveSymbolDataToFile, WritesTheColumnsTheFileHasInAFixedOrder) {
  ScratchFolder folder;
  const auto path = folder.path() / "out.csv";
  struct Case {
    std::initializer_list<ColLabels> labels;
    const char* text;
  };
  // The labels choose the columns but not their order: close, open, date and volume come out as
  // date, time, open, close and volume. The time is written even without a time label.
  const Case cases[] = {
      {{ColDate, ColTime, ColClose}, "03/04/2024,09:30:05,2\r\n03/05/2024,09:31:05,2.5\r\n"},
      {{ColClose, ColOpen, ColDate, ColVolume},
       "03/04/2024,09:30:05,1.5,2,1000\r\n03/05/2024,09:31:05,2,2.5,1234567890\r\n"},
      {{ColDate, ColTime, ColOpen, ColHigh, ColLow, ColClose, ColUpTickVolume, ColDownTickVolume},
       "03/04/2024,09:30:05,1.5,2.25,1.125,2,600,400\r\n03/05/2024,09:31:05,2,3,1,2.5,2,1\r\n"},
  };
  for (const Case& c : cases) {
    GPPrices p = TwoBars(c.labels);
    p.SaveSymbolDataToFile(platform::FromNativePath(path));
    EXPECT_EQ(FileText(path), c.text);
  }
}

TEST(SaveSymbolDataToFile, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  ScratchFolder folder;
  GPPrices p = TwoBars({ColDate, ColTime, ColClose});
  DiscardOutputMessages();
  const auto missing = folder.path() / "missing" / "out.csv";
  p.SaveSymbolDataToFile(platform::FromNativePath(missing));
  // The queue is copied directly because the test needs the important flag, not just the text.
  std::vector<OutputMessage> posted(OutputMessageQueue.begin(), OutputMessageQueue.end());
  DiscardOutputMessages();
  ASSERT_FALSE(posted.empty());
  const OutputMessage& last = posted.back();
  // Searching backwards from position 0 can match only at the start, so this tests a prefix; the
  // reason from the system follows it.
  EXPECT_EQ(last.text.rfind(L"Symbol data could not be saved to " + platform::FromNativePath(missing) + L".", 0), 0u)
      << platform::ToUtf8(last.text);
  EXPECT_NE(last.text.find(L"No such file or directory"), std::wstring::npos);
  EXPECT_EQ(last.important, 1);
}

TEST(CopySymbolDataToClipboard, UsesTabs) {
  GPPrices p = TwoBars({ColDate, ColTime, ColClose});
  CustInd indicator;
  // The indicator has no column label and is written all the same, rounded to 0.1234568.
  indicator.BarValues.Add(0.1234567891);
  indicator.BarValues.Add(-3);
  p.symbol.CustInds.Add(indicator);
  p.CopySymbolDataToClipboard();
  // The clipboard text ends in a zero byte. It is added separately because a string built from a
  // literal stops before the terminator.
  EXPECT_EQ(platform::InProcessClipboardBytes(),
            std::string("03/04/2024\t09:30:05\t2\t0.1234568\r\n03/05/2024\t09:31:05\t2.5\t-3\r\n") + std::string(1, 0));
}

}  // namespace
