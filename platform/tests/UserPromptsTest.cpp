/*
 * Checks message boxes, clipboard, file and folder dialogs and help topics, which go to an
 * installed handler or, without one, to a fallback that needs no window. Boxes and help topics
 * then write to standard error, dialogs answer as cancelled, and copied text stays in the process.
 * Clipboard results are reported through the main window text handler, which the fixture collects
 * in reports.
 */
#include "platform/UserPrompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

class UserPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainWindowTextHandler([this](std::wstring_view text) { reports.emplace_back(text); });
  }
  // The handlers are shared by the whole process and the one set above captures this fixture, so
  // they are removed before it is destroyed.
  void TearDown() override {
    SetMainWindowTextHandler(nullptr);
    SetMessageBoxHandler(nullptr);
    SetClipboard(nullptr);
    SetFileDialogHandler(nullptr);
    SetFolderDialogHandler(nullptr);
    SetHelpTopicHandler(nullptr);
  }
  std::vector<std::wstring> reports;
};

TEST_F(UserPromptsTest, HeadlessBoxWritesToStandardErrorAndAnswersTheDefaultButton) {
  struct Case {
    int buttons, expected;
  };
  // Without a handler the answer is the first button of the set, such as Abort for Abort, Retry,
  // Ignore.
  for (const Case c : {Case{kMbOk, kIdOk}, Case{kMbOkCancel, kIdOk}, Case{kMbAbortRetryIgnore, kIdAbort},
                       Case{kMbYesNoCancel, kIdYes}, Case{kMbYesNo, kIdYes}, Case{kMbRetryCancel, kIdRetry}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(L"Varkel", L"Save changes?", c.buttons, kMbIconQuestion), c.expected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Varkel: Save changes?\n");
  }
}

TEST_F(UserPromptsTest, InstalledBoxGetsButtonsAndIconTogether) {
  int seenStyle = -1;
  std::wstring seenCaption, seenText;
  SetMessageBoxHandler([&](std::wstring_view caption, std::wstring_view text, int style) {
    seenCaption = caption;
    seenText = text;
    seenStyle = style;
    return kIdNo;
  });
  EXPECT_EQ(ShowMessageBox(L"Build", L"Stop the run?", kMbYesNo, kMbIconExclamation), kIdNo);
  // Buttons and icon are passed apart and reach the handler as one int, joined by a bitwise or.
  EXPECT_EQ(seenStyle, kMbYesNo | kMbIconExclamation);
  EXPECT_EQ(seenCaption, L"Build");
  EXPECT_EQ(seenText, L"Stop the run?");
}

TEST_F(UserPromptsTest, InProcessClipboardKeepsLowBytesAndAZero) {
  CopyTextToClipboard(nullptr, L"Date,Close\r\n20240115,4.5\u00E9\u20AC");
  // Each character keeps its low byte: U+00E9 gives E9 and U+20AC gives AC. The 26 bytes are 12
  // for the first line with its break, 12 up to 4.5, and these two; the zero is added after them.
  EXPECT_EQ(InProcessClipboardBytes(), std::string("Date,Close\r\n20240115,4.5\xE9\xAC", 26) + '\0');
  CopyTextToClipboard(nullptr, L"");
  EXPECT_EQ(InProcessClipboardBytes(), std::string(1, '\0'));
  EXPECT_EQ(reports, (std::vector<std::wstring>{L"Data copied to clipboard.", L"Data copied to clipboard."}));
}

// Lets a test choose which clipboard step fails, and counts opens and closes so that they can be
// compared.
class FailingClipboard : public Clipboard {
 public:
  bool openOk = true, emptyOk = true, setOk = true;
  int opens = 0, closes = 0;
  bool Open(WindowHandle) override {
    ++opens;
    return openOk;
  }
  bool Empty() override { return emptyOk; }
  bool SetText(std::string) override { return setOk; }
  void Close() override { ++closes; }
};

TEST_F(UserPromptsTest, EachFailureIsReportedAndTheClipboardNeverLeftOpen) {
  FailingClipboard board;
  SetClipboard(&board);
  // One step fails at a time, in the order open, empty, set, and each gives its own message.
  board.openOk = false;
  CopyTextToClipboard(nullptr, L"x");
  board.openOk = true;
  board.emptyOk = false;
  CopyTextToClipboard(nullptr, L"x");
  board.emptyOk = true;
  board.setOk = false;
  CopyTextToClipboard(nullptr, L"x");
  EXPECT_EQ(reports, (std::vector<std::wstring>{
                         L"Problem copying data to clipboard. Clipboard could not be opened.",
                         L"Problem copying data to clipboard. Existing clipboard could not be emptied.",
                         L"Problem copying data to clipboard.",
                     }));
  EXPECT_EQ(board.opens, 3);
  // The failed first open leaves nothing to close, hence 2 for 3 opens.
  EXPECT_EQ(board.closes, 2);  // every successful open is closed again
}

TEST_F(UserPromptsTest, WithoutAMainWindowTheReportGoesNowhere) {
  SetMainWindowTextHandler(nullptr);
  CopyTextToClipboard(nullptr, L"quiet");
  EXPECT_TRUE(reports.empty());
  // Length 6 takes in the literal's own ending zero.
  EXPECT_EQ(InProcessClipboardBytes(), std::string("quiet", 6));
}

TEST_F(UserPromptsTest, HeadlessDialogsAreCancelledAndInstalledOnesAnswer) {
  FileDialogRequest request;
  request.filter = L"Projects (*.gpstrat)|*.gpstrat||";
  EXPECT_TRUE(ShowFileDialog(request).empty());
  EXPECT_EQ(ShowFolderDialog(L"Data Folder", L"/tmp"), L"");

  // Returns the filter it was asked with, so the result shows that the request reached the
  // handler.
  SetFileDialogHandler([](const FileDialogRequest& asked) {
    return std::vector<std::wstring>{asked.filter, L"/data/b.gpstrat"};
  });
  SetFolderDialogHandler([](std::wstring_view title, std::wstring_view folder) {
    return std::wstring(title) + L"@" + std::wstring(folder);
  });
  EXPECT_EQ(ShowFileDialog(request), (std::vector<std::wstring>{L"Projects (*.gpstrat)|*.gpstrat||", L"/data/b.gpstrat"}));
  EXPECT_EQ(ShowFolderDialog(L"Data Folder", L"/tmp"), L"Data Folder@/tmp");
}

TEST_F(UserPromptsTest, HelpTopicsGoToTheInstalledViewerElseToStandardError) {
  ::testing::internal::CaptureStderr();
  OpenHelpTopic(L"menu_view.htm");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("menu_view.htm"), std::string::npos);

  std::vector<std::wstring> opened;
  SetHelpTopicHandler([&](std::wstring_view topic) { opened.emplace_back(topic); });
  OpenHelpTopic(L"Settings_PosSizing.htm");
  EXPECT_EQ(opened, std::vector<std::wstring>{L"Settings_PosSizing.htm"});
}

}  // namespace
}  // namespace platform
