/*
 * Checks the text form of a MetricLists value and the two dialogs that save and load it. One
 * example, held both as lists and as exact bytes, ties the halves together: formatting must give
 * those bytes, and parsing them must give lists that format back to them. The dialog tests replace
 * the file and message prompts with scripted answers, then look at the disk, at the questions
 * asked and at the posted output texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "files/MetricSettingsFile.h"
#include "platform/UserPrompts.h"
#include "testsupport/CommaLocale.h"
#include "testsupport/ScratchFolder.h"

namespace {

using namespace std::string_literals;

// Each list is its count, then one line per record. A condition line starts with Operator and ends
// its integers with Segment, the reverse of the initializers below: {1, 1, 3, ...} becomes
// "3,1,1,...". The s suffix keeps the closing NUL, which a plain C string would drop.
const std::string kExample =
    "2\r\n0,1,1.000000\r\n8,0,0.100000\r\n1\r\n0,6,0,0.950000,0.000000\r\n1\r\n3,1,1,20.000000,200.000000\r\n\0"s;

MetricLists Example() {
  MetricLists lists;
  lists.objectives.Add({0, 1, 1.0});
  lists.objectives.Add({8, 0, 0.1});
  lists.buildConds.Add({6, 0, 0, 0.95, 0.0});
  lists.topConds.Add({1, 1, 3, 20.0, 200.0});
  return lists;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MetricSettingsFile, WritesTheExampleExactlyAlsoUnderADecimalCommaLocale) {
  EXPECT_EQ(FormatMetricSettings(Example()), kExample);
  CommaLocaleSwitch comma;
  // Enter() can return false, and the comma check is then skipped. Leave() comes before the later
  // checks so that they run under the normal locale again.
  if (comma.Enter()) {
    EXPECT_EQ(FormatMetricSettings(Example()), kExample);
    comma.Leave();
  }
  MetricLists negative;
  negative.objectives.Add({3, 2, -2.5});
  EXPECT_EQ(FormatMetricSettings(negative), "1\r\n3,2,-2.500000\r\n0\r\n0\r\n\0"s);
}

TEST(MetricSettingsFile, ReadsBackWhatItWritesWhateverTheLineEnds) {
  const auto lists = ParseMetricSettings(kExample);
  ASSERT_TRUE(lists);
  EXPECT_EQ(FormatMetricSettings(*lists), kExample);
  EXPECT_EQ(lists->topConds[0].Segment, 1);
  EXPECT_EQ(lists->topConds[0].Operator, 3);
  EXPECT_EQ(lists->topConds[0].Value2, 200.0);

  // Between them these cover bare LF, bare CR, blank lines, integers for reals, a surplus sixth
  // field and a missing final NUL. Formatting the result must remove all those differences.
  for (const std::string& text : {"2\n0,1,1.000000\n8,0,0.100000\n1\n0,6,0,0.950000,0.000000\n1\n3,1,1,20,200\n"s,
                                 "2\r\n\r\n0,1,1\r\n8,0,0.1\r\n\r\n1\n\n0,6,0,0.95,0\r1\r3,1,1,20,200,extra\r\n"s}) {
    const auto same = ParseMetricSettings(text);
    ASSERT_TRUE(same) << text;
    EXPECT_EQ(FormatMetricSettings(*same), kExample);
  }
}

TEST(MetricSettingsFile, RefusesWhatIsNotAWholeValidSetOfLists) {
  // The two large counts fail differently: 1000000000 still fits a 32-bit integer, 99999999999
  // does not. The 120-zero text equals 1 in value, yet its length alone must get it refused.
  const std::vector<std::string> bad = {
      "1\r\n0,1,1e999\r\n0\r\n0\r\n",                  // the weight overflows
      "1\r\n500,1,1\r\n0\r\n0\r\n",                    // metric id 500
      "1\r\n0,3,1\r\n0\r\n0\r\n",                      // kind 3
      "0\r\n1\r\n4,0,0,1,0\r\n0\r\n",                  // operator 4
      "0\r\n0\r\n1\r\n0,0,-1,1,0\r\n",                 // segment -1
      "3\r\n0,1,1\r\n8,0,0.1\r\n0\r\n0\r\n",           // a count larger than its lines
      "1\r\n0,1\r\n1.0\r\n0\r\n0\r\n",                 // a record split over two lines
      "1\r\n0,1,1\r\n0\r\n",                           // the last list is missing
      "1000000000\r\n0,1,1\r\n",                       // a count no file can hold
      "99999999999\r\n",                               // beyond 32 bits
      "x\r\n",                                         // no number
      "1\r\n0,1,nan\r\n0\r\n0\r\n",                    // not finite
      "1\r\n0,1,1." + std::string(120, '0') + "\r\n0\r\n0\r\n",  // a field too long to read whole
      "",
  };
  for (const std::string& text : bad) EXPECT_FALSE(ParseMetricSettings(text)) << text;
  // Integers where reals are expected, signs, quotes and blanks are read as numbers.
  const auto lenient = ParseMetricSettings("0\r\n0\r\n1\r\n 3 ,\"1\", 1,20,200\r\n");
  ASSERT_TRUE(lenient);
  EXPECT_EQ(lenient->topConds[0].Value1, 20.0);
}

class MetricSettingsDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
      // Requests are recorded so a test can check title and direction; an empty chosen list plays
      // the part of a cancelled dialog.
      requests.push_back(request);
      return chosen;
    });
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      asked.emplace_back(text);
      return answer;
    });
    // Texts left over from earlier tests must go, because Posted() is compared with an exact list.
    DrainOutputMessages([](const std::wstring&) {});
  }
  void TearDown() override {
    // Both handlers capture this, so they must not outlive the fixture.
    platform::SetFileDialogHandler(nullptr);
    platform::SetMessageBoxHandler(nullptr);
  }
  std::vector<std::wstring> Posted() {
    std::vector<std::wstring> texts;
    DrainOutputMessages([&](const std::wstring& text) { texts.push_back(text); });
    return texts;
  }
  ScratchFolder scratch;
  std::vector<platform::FileDialogRequest> requests;
  std::vector<std::wstring> chosen;
  std::vector<std::wstring> asked;
  int answer = platform::kIdYes;
};

TEST_F(MetricSettingsDialogs, SavingAsksBeforeReplacingAFileThatHoldsSomething) {
  const auto path = scratch.path() / "lists.gpmetrics";
  chosen = {path.wstring()};
  { std::ofstream(path, std::ios::binary) << ""; }
  ASSERT_TRUE(SaveMetricSettings(Example()));  // an empty file: no question
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(ReadAll(path), kExample);
  EXPECT_EQ(requests.at(0).title, L"Save Metric Settings");
  EXPECT_FALSE(requests.at(0).open);

  // Answering No must make the save return false and leave the earlier bytes, although the lists
  // to be saved are valid.
  answer = platform::kIdNo;
  EXPECT_FALSE(SaveMetricSettings(MetricLists{}));
  EXPECT_EQ(asked, std::vector<std::wstring>{L"Are you sure you want to replace contents of lists.gpmetrics?"});
  EXPECT_EQ(ReadAll(path), kExample);

  answer = platform::kIdYes;
  EXPECT_TRUE(SaveMetricSettings(MetricLists{}));
  EXPECT_EQ(ReadAll(path), "0\r\n0\r\n0\r\n\0"s);

  // The parent folder does not exist, so the file cannot be created; the failure goes to the
  // output messages.
  chosen = {(scratch.path() / "missing" / "x.gpmetrics").wstring()};
  EXPECT_FALSE(SaveMetricSettings(Example()));
  EXPECT_EQ(Posted(), std::vector<std::wstring>{
                          L"Saving failed. Possible solutions: (1) change file permissions, (2) close file if currently open."});
}

TEST_F(MetricSettingsDialogs, LoadingReportsUnreadableEmptyAndInvalidFiles) {
  const auto good = scratch.path() / "good.gpmetrics";
  { std::ofstream(good, std::ios::binary) << kExample; }
  chosen = {good.wstring()};
  const auto lists = LoadMetricSettings();
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->objectives.GetSize(), 2);
  EXPECT_EQ(requests.at(0).title, L"Select File of Metric Settings");

  const auto empty = scratch.path() / "empty.gpmetrics";
  { std::ofstream(empty, std::ios::binary) << ""; }
  const auto bad = scratch.path() / "bad.gpmetrics";
  { std::ofstream(bad, std::ios::binary) << "1\r\n500,1,1\r\n0\r\n0\r\n"; }
  // The order of these paths is the order of the three texts expected in asked.
  for (const auto& path : {scratch.path() / "none.gpmetrics", empty, bad}) {
    chosen = {path.wstring()};
    EXPECT_FALSE(LoadMetricSettings());
  }
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"Can't open selected file. Please try again or select another file.",
                                              L"Metrics settings file is empty.",
                                              L"The selected file holds no valid metric settings."}));
  // A cancelled dialog returns no lists and adds no message, so the count stays at 3.
  chosen.clear();
  EXPECT_FALSE(LoadMetricSettings());
  EXPECT_EQ(asked.size(), 3u);
}

}  // namespace
