/*
 * Checks the sample labels and list items built from a DataFormat, then DataFormatEditor as it
 * saves, lists, selects and accepts formats. The editor tests write real files in a scratch
 * documents folder, while handlers set by the fixture stand in for the file dialog and message
 * boxes. A test steers those handlers through chosen and answer before it calls the editor, then
 * reads lastRequest and asked to see what the user would have been shown. Saved formats are read
 * back through a second editor, so the check covers the bytes on disk and not just the first
 * editor's memory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "data/DataFormatEditor.h"
#include "data/DataFormatTexts.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "testsupport/ScratchFolder.h"

namespace {

// An empty expected text means that label is not compared for the case, so a case names just the
// labels its change is about.
struct ExampleCase {
  const char* name;
  std::function<void(DataFormat&)> change;
  std::wstring date, time, number;
};

TEST(DataFormatTexts, ExamplesFollowTheFormat) {
  // A two-letter custom negative symbol is split around the number, so CR gives C1234.56R, while
  // the single letter X goes in front.
  const ExampleCase cases[] = {
      {"defaults", [](DataFormat&) {}, L"Date Format (ex:  12/31/2020):", L"Time Format (ex: 5:43, 17:43):",
       L"Number Format (ex: -1234.56):"},
      {"two-digit DDMMYYYY period", [](DataFormat& f) { f.TwoDigitYear = 1, f.DateOrder = 4, f.DateSeparator = 1; },
       L"Date Format (ex:  31.12.20):", L"", L""},
      {"no separator", [](DataFormat& f) { f.DateSeparator = DataFormat::kNoDateSeparator; },
       L"Date Format (ex:  12312020):", L"", L""},
      {"12-hour dotted", [](DataFormat& f) { f.TwelveHour = 1, f.AmSymbol = 1, f.PmSymbol = 1; }, L"",
       L"Time Format (ex: 5:43 A.M., 5:43 P.M.):", L""},
      {"HHMMSS fixed", [](DataFormat& f) { f.TimeWithSeconds = 1, f.NoTimeSeparator = 1; }, L"",
       L"Time Format (ex: 054321, 174321):", L""},
      {"custom CR", [](DataFormat& f) { f.NegativeSymbol = 2, f.CustomNegativeSymbol = L"CR"; }, L"", L"",
       L"Number Format (ex: C1234.56R):"},
      {"custom X", [](DataFormat& f) { f.NegativeSymbol = 2, f.CustomNegativeSymbol = L"X"; }, L"", L"",
       L"Number Format (ex: X1234.56):"},
      {"custom empty", [](DataFormat& f) { f.NegativeSymbol = 2; }, L"", L"", L"Number Format (ex: 1234.56):"},
      {"brackets comma", [](DataFormat& f) { f.NegativeSymbol = 1, f.DecimalSymbol = 1; }, L"", L"",
       L"Number Format (ex: (1234,56)):"},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new format for each case keeps one case's changes out of the next.
    DataFormat format;
    c.change(format);
    if (!c.date.empty()) {
      EXPECT_EQ(DateExampleLabel(format), c.date);
    }
    if (!c.time.empty()) {
      EXPECT_EQ(TimeExampleLabel(format), c.time);
    }
    if (!c.number.empty()) {
      EXPECT_EQ(NumberExampleLabel(format), c.number);
    }
  }
  // The order matters, not just the words: item 1 is Period, and DateSeparator = 1 is what printed
  // 31.12.20 above.
  EXPECT_EQ(DateSeparatorItems(),
            (std::vector<std::wstring>{L"Slash (/)", L"Period (.)", L"Dash (-)", L"Space", L"None", L"Custom"}));
  EXPECT_EQ(DecimalSymbolItems(),
            (std::vector<std::wstring>{L"Period (.)", L"Comma (,)", L"Apost. (')", L"Custom"}));
}

// A documents folder of its own, with the file dialog and the message boxes
// answered by the test.
class SavedDataFormats : public ::testing::Test {
 protected:
  // Must run before an editor is used, since it decides where files go and who answers the
  // dialogs. Old output messages are dropped first, because one test counts the messages its own
  // load produces.
  void SetUp() override {
    DiscardOutputMessages();
    platform::SetUserFoldersOverride(platform::FromNativePath(documents_.path()), platform::FromNativePath(documents_.path()));
    // An empty chosen stands for a cancelled dialog and is passed on as an empty list, not as a
    // list holding one empty name.
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
      lastRequest = request;
      return chosen.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{chosen};
    });
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      asked.emplace_back(text);
      return answer;
    });
  }
  // Both handlers capture this fixture, so they have to be removed before it is destroyed; a later
  // call would otherwise use a dangling pointer.
  void TearDown() override {
    platform::SetUserFoldersOverride({}, {});
    platform::SetFileDialogHandler(nullptr);
    platform::SetMessageBoxHandler(nullptr);
  }
  std::filesystem::path Folder() const { return documents_.path() / "Quenlor Varkel" / "Data Formats"; }
  // The folder is created first because ofstream does not create directories. Binary mode keeps
  // the byte count exact on every platform, and the temporary stream closes at the end of the
  // statement, so the file is complete when Put returns.
  void Put(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(Folder());
    std::ofstream(Folder() / name, std::ios::binary) << bytes;
  }

  ScratchFolder documents_;
  std::wstring chosen;
  int answer = platform::kIdYes;
  platform::FileDialogRequest lastRequest;
  std::vector<std::wstring> asked;
};

TEST_F(SavedDataFormats, SavedDefaultIsOneRecordListedByItsTitle) {
  DataFormatEditor editor(DataFormat(), 0, 1033);
  // The name holds two dots to show that only the last extension is cut off for the list:
  // EU.daily.datafmt becomes EU.daily.
  chosen = L"/elsewhere/EU.daily.datafmt";
  ASSERT_TRUE(editor.SaveWorkingFormat());
  EXPECT_EQ(lastRequest.title, L"Save Data Format Settings");
  EXPECT_EQ(lastRequest.fileName, L"DataFormatSettings.datafmt");
  EXPECT_EQ(lastRequest.filter, L"Data Format Settings (*.datafmt)|*.datafmt|All Files (*.*)|*.*||");
  // Another folder chosen in the dialog still saves into the Data Formats folder.
  EXPECT_EQ(std::filesystem::file_size(Folder() / "EU.daily.datafmt"), 72u);
  EXPECT_EQ(editor.SavedFormatItems(), (std::vector<std::wstring>{L"None", L"EU.daily"}));

  // Three files that must not be listed: an empty one, skipped without a message, one of two
  // bytes, which is reported, and one with another extension, which is ignored.
  Put("empty.datafmt", "");
  Put("broken.datafmt", "\x01\x02");
  Put("notes.txt", "x");
  DataFormatEditor reopened(DataFormat(), 1, 1033);
  reopened.LoadSavedFormats();
  EXPECT_EQ(reopened.SavedFormatItems(), (std::vector<std::wstring>{L"None", L"EU.daily"}));
  std::vector<std::wstring> messages;
  DrainOutputMessages([&](const std::wstring& m) { messages.push_back(m); });
  // Stops the test here on a wrong count, since the next line reads messages[0].
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(L"broken.datafmt"), std::wstring::npos);
}

TEST_F(SavedDataFormats, ReplacingAsksAndNoKeepsTheFile) {
  Put("Mine.datafmt", "keep");
  DataFormatEditor editor(DataFormat(), 0, 1033);
  chosen = L"Mine.datafmt";
  answer = platform::kIdNo;
  EXPECT_FALSE(editor.SaveWorkingFormat());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], L"Are you sure you want to replace contents of Mine.datafmt?");
  // Four bytes is the length of "keep", so the refused save neither truncated nor rewrote the
  // file.
  EXPECT_EQ(std::filesystem::file_size(Folder() / "Mine.datafmt"), 4u);
  EXPECT_TRUE(editor.savedNames.empty());

  // The same editor tries again after the refusal. DateOrder = 4 marks the new contents, so
  // finding it in the reopened list proves that the old bytes were replaced.
  answer = platform::kIdYes;
  editor.working.DateOrder = 4;
  ASSERT_TRUE(editor.SaveWorkingFormat());
  DataFormatEditor reopened(DataFormat(), 0, 1033);
  reopened.LoadSavedFormats();
  ASSERT_EQ(reopened.savedFormats.size(), 1u);
  EXPECT_EQ(reopened.savedFormats[0].DateOrder, 4);

  chosen.clear();  // the dialog cancelled
  EXPECT_FALSE(editor.SaveWorkingFormat());
  // The one name comes from the confirmed save; a cancelled dialog adds nothing.
  EXPECT_EQ(editor.savedNames.size(), 1u);
}

TEST_F(SavedDataFormats, SelectingAndAcceptingWritesOnlyOnAccept) {
  DataFormat saved;
  saved.DateOrder = 0;
  DataFormatEditor editor(DataFormat(), 1, 1033);
  EXPECT_EQ(editor.choice, DataFormatEditor::kUseLocale);
  // The two lists run in parallel, one name per format, and are filled directly so that no file is
  // needed.
  editor.savedFormats = {saved};
  editor.savedNames = {L"ymd"};
  // Item 0 is the "None" entry and changes nothing. Saved formats start at item 1, so item 1 takes
  // savedFormats[0].
  editor.SelectSavedFormat(0);
  EXPECT_EQ(editor.choice, DataFormatEditor::kUseLocale);
  editor.SelectSavedFormat(1);
  EXPECT_EQ(editor.choice, DataFormatEditor::kUseCustom);

  DataFormat format;
  // These start out different from what Accept must write, 0 and 1033, so a missing write would
  // show.
  std::int32_t useLocale = 1, localeId = 1031;
  editor.Accept(format, useLocale, localeId);
  EXPECT_EQ(format.DateOrder, 0);
  EXPECT_EQ(useLocale, 0);
  EXPECT_EQ(localeId, 1033);

  // Accept hands over the working format even when the locale is chosen; useLocale alone tells the
  // caller which of the two applies.
  editor.choice = DataFormatEditor::kUseLocale;
  editor.working.TwoDigitYear = 1;
  editor.Accept(format, useLocale, localeId);
  EXPECT_EQ(useLocale, 1);
  EXPECT_EQ(format.TwoDigitYear, 1);
}

}  // namespace
