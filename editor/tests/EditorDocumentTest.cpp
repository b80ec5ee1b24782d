/*
 * Exercises the editor's document from opening and creating strategies to saving, exporting and
 * closing them, using real files in a scratch folder. Handlers stand in for the message box, the
 * file dialog and the main window text; they record what was shown and return the fixture's
 * `answer` and `chosen`, so a test sets those before the call. Files to open are written by
 * MainProgramFile with the version of the main program, and results are checked in the bytes on
 * disk as well as in the document's state.
 */
#include "editor/document/EditorCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "files/GPCodeFile.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "rules/NodeDescTable.h"
#include "testsupport/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  // Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
  // reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written before the
  // next line opens the file.
  std::ofstream(file, std::ios::binary) << bytes;
}

std::wstring Wide(const fs::path& file) { return platform::FromNativePath(file); }

// Answers the prompts as a user would and counts the boxes shown.
class EditorDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxHandler([this](std::wstring_view caption, std::wstring_view text, int) {
      boxes.push_back(std::wstring(caption) + L": " + std::wstring(text));
      return answer;
    });
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
      requests.push_back(request);
      // An empty `chosen` returns no files, which is how a cancelled dialog looks to the caller.
      return chosen.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{chosen};
    });
    platform::SetMainWindowTextHandler([this](std::wstring_view text) { paneTexts.emplace_back(text); });
    // Settings are kept in the scratch folder, so the tests neither read nor change those of the
    // person running them.
    platform::SettingsStore::SetLocationOverride(scratch.path() / "settings");
  }
  // The handlers capture this fixture and would point to a destroyed object if they stayed set.
  // The settings location and the node table are shared by the whole program as well.
  void TearDown() override {
    platform::SetMessageBoxHandler({});
    platform::SetFileDialogHandler({});
    platform::SetMainWindowTextHandler({});
    platform::SettingsStore::SetLocationOverride({});
    NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true);
  }

  // A strategy file as the main program writes it.
  fs::path MainProgramFile(const std::string& name, std::int32_t codeType = 0) {
    // The constructor takes the program version that the saved file will carry; 50100 is the main
    // program's.
    GPCodeDoc doc(50100);
    doc.genome.Clear();
    doc.genome.BuildSettings.CodeType = codeType;
    doc.genome.CodeSettings.CodeType = codeType;
    const fs::path file = scratch.path() / name;
    SaveGPCodeFile(doc, file);
    return file;
  }

  ScratchFolder scratch;
  std::vector<std::wstring> boxes;
  std::vector<std::wstring> paneTexts;
  std::vector<platform::FileDialogRequest> requests;
  std::wstring chosen;
  int answer = platform::kIdYes;
  EditorDocument document;
  std::vector<std::wstring> findings;
  std::wstring error;
};

TEST_F(EditorDocumentTest, NewStrategyIsTheResetOneWithFreshCode) {
  findings = document.NewStrategy();
  EXPECT_EQ(document.title, L"Strategy");
  EXPECT_FALSE(document.modified);
  EXPECT_FALSE(document.doc.genome.CodeText.empty());
  EXPECT_EQ(document.doc.genome.EditedInEditor, 1);
  EXPECT_EQ(EditorSettingsSection(), L"Settings150");
}

TEST_F(EditorDocumentTest, MainProgramFileSavesBackAsTheEditorsVersions) {
  const fs::path file = MainProgramFile("main.gpcode");
  // The header is two 32-bit numbers, low byte first: 98 3A is 15000, the file version, and B4 C3
  // is 50100, the program version. After the editor saves, the second becomes 50 C3, which is
  // 50000. The explicit length 8 is needed because the literal contains zero bytes.
  ASSERT_EQ(Bytes(file).substr(0, 8), std::string("\x98\x3A\x00\x00\xB4\xC3\x00\x00", 8));
  ASSERT_EQ(document.Open(file, findings, error), OpenOutcome::kOpened) << error;
  EXPECT_EQ(document.title, L"main.gpcode");
  ASSERT_TRUE(SaveStrategy(document));
  EXPECT_EQ(Bytes(file).substr(0, 8), std::string("\x98\x3A\x00\x00\x50\xC3\x00\x00", 8));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorDocumentTest, NewerFileVersionIsRefusedForANewStrategy) {
  const fs::path file = scratch.path() / "newer.gpcode";
  std::string bytes = Bytes(MainProgramFile("good.gpcode"));
  // Raising the low byte from 98 to 99 changes the file version alone; the rest of the file stays
  // valid, so the version must be the reason for the refusal.
  bytes[0] = '\x99';  // 15001
  WriteBytes(file, bytes);
  EXPECT_EQ(document.Open(file, findings, error), OpenOutcome::kRefused);
  EXPECT_EQ(error, L"An unknown error occurred while accessing " + Wide(file) + L".");
  // A refused file leaves the title and the empty path as they were, unlike a damaged one, which
  // does give the document its name.
  EXPECT_EQ(document.title, L"Strategy");
  EXPECT_TRUE(document.path().empty());
}

TEST_F(EditorDocumentTest, EmptyFileOpensSilentlyUnderItsName) {
  const fs::path file = scratch.path() / "empty.gpcode";
  WriteBytes(file, "");
  // A file of zero bytes counts as opened, not as refused or damaged, and gives no error text.
  EXPECT_EQ(document.Open(file, findings, error), OpenOutcome::kOpened);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(document.title, L"empty.gpcode");
}

TEST_F(EditorDocumentTest, PartlyReadFileIsReplacedOnlyWithTheUsersYes) {
  const std::string whole = Bytes(MainProgramFile("whole.gpcode"));
  const fs::path file = scratch.path() / "cut.gpcode";
  // Half the file keeps the header intact, so the version is accepted and reading fails later on.
  // That is what separates kDamaged from kRefused.
  const std::string cut = whole.substr(0, whole.size() / 2);
  WriteBytes(file, cut);
  EXPECT_EQ(document.Open(file, findings, error), OpenOutcome::kDamaged);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(document.title, L"cut.gpcode");

  answer = platform::kIdNo;
  // With No, the save reports false and the damaged file keeps its bytes, so whatever could not be
  // read is not lost.
  EXPECT_FALSE(SaveStrategy(document));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(L"cut.gpcode could not be read completely"), std::wstring::npos);
  EXPECT_EQ(Bytes(file), cut);

  answer = platform::kIdYes;
  EXPECT_TRUE(SaveStrategy(document));
  EXPECT_NE(Bytes(file), cut);
}

TEST_F(EditorDocumentTest, SavedCodeKeepsTheTypeItWasGeneratedFor) {
  const fs::path file = MainProgramFile("typed.gpcode", 0);
  ASSERT_EQ(document.Open(file, findings, error), OpenOutcome::kOpened);
  // The argument is a position in the list of code types, not the type's number: position 3 stands
  // for type 4, and position 4 for type 2.
  ASSERT_TRUE(document.ChooseCodeType(3, findings));  // NinjaTrader 7
  EXPECT_EQ(document.codeTextType(), 4);
  ASSERT_TRUE(SaveStrategy(document));
  EXPECT_EQ(document.codeTextType(), 4);
  // A second document reads the file back, so the checks cover what was written and not what the
  // first one still holds in memory.
  GPCodeDoc reread(50100);
  ASSERT_TRUE(LoadGPCodeFile(reread, file));
  EXPECT_EQ(reread.genome.CodeTextType, 4);
  // Choosing a code type in the editor changes the code settings; the type the strategy was built
  // with stays 0.
  EXPECT_EQ(reread.genome.BuildSettings.CodeType, 0);
}

TEST_F(EditorDocumentTest, CodeTypeChoiceMarksModifiedOnlyForAChange) {
  document.NewStrategy();
  ASSERT_TRUE(document.ChooseCodeType(0, findings));  // the current type again
  EXPECT_FALSE(document.modified);
  ASSERT_TRUE(document.ChooseCodeType(4, findings));
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(document.codeType(), 2);
  // Position 11 is outside the list, so the choice is turned down.
  EXPECT_FALSE(document.ChooseCodeType(11, findings));
}

TEST_F(EditorDocumentTest, CloseRequestAnswersOneOnlyWhenTheFileWasWritten) {
  EXPECT_EQ(AnswerCloseRequest(nullptr), 0);
  document.NewStrategy();
  EXPECT_EQ(AnswerCloseRequest(&document), 0);  // not modified: no box
  EXPECT_TRUE(boxes.empty());

  document.modified = true;
  // The new strategy has no file yet, so answering Yes leads to the Save As dialog. Cancelling it
  // writes nothing and the answer stays 0.
  chosen.clear();  // Save As cancelled
  EXPECT_EQ(AnswerCloseRequest(&document), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Quenlor Editor: Save changes to Strategy?");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, L"Save Strategy File As");

  const fs::path file = MainProgramFile("temp.gpcode");
  ASSERT_EQ(document.Open(file, findings, error), OpenOutcome::kOpened);
  document.modified = true;
  answer = platform::kIdNo;
  EXPECT_EQ(AnswerCloseRequest(&document), 0);
  answer = platform::kIdYes;
  // `chosen` is still empty, so a dialog would have been cancelled; the 1 shows that the strategy
  // was saved to the file it was opened from. The document was not marked modified again after No,
  // so No must leave the mark in place.
  EXPECT_EQ(AnswerCloseRequest(&document), 1);
  EXPECT_FALSE(document.modified);
}

TEST_F(EditorDocumentTest, NinjaScriptClassFollowsTheFileAndTheFolderIsRemembered) {
  document.NewStrategy();
  ASSERT_TRUE(document.ChooseCodeType(3, findings));
  const std::wstring shown = document.doc.genome.CodeText;
  chosen = Wide(scratch.path() / "my strat.cs");
  platform::SettingsStore settings = MakeEditorSettings();
  SaveNinjaScriptStrategy(document, settings);
  const std::string code = Bytes(scratch.path() / "my strat.cs");
  // The class is the file's name alone, its blank one "_".
  EXPECT_NE(code.find("class my_strat : Strategy"), std::string::npos);
  // Plain text stored as wide characters would contain zero bytes, so this checks that the code is
  // written in a single-byte form.
  EXPECT_EQ(code.find('\0'), std::string::npos);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].fileName.find(L'/'), std::wstring::npos);
  // The folder is remembered without the file name, and NinjaScriptFolder returns it for code type
  // 4.
  EXPECT_EQ(settings.GetString(L"Settings150", L"NinjaStratPath", L""), Wide(scratch.path()));
  EXPECT_EQ(NinjaScriptFolder(4, settings), Wide(scratch.path()));
  EXPECT_TRUE(paneTexts.empty());

  // A file with content is replaced only with the user's yes.
  answer = platform::kIdNo;
  WriteBytes(scratch.path() / "my strat.cs", "keep");
  SaveNinjaScriptStrategy(document, settings);
  EXPECT_EQ(Bytes(scratch.path() / "my strat.cs"), "keep");
}

TEST_F(EditorDocumentTest, MetaTraderExportWritesCodeOfTheStrategyAsItStands) {
  document.NewStrategy();
  ASSERT_TRUE(document.ChooseCodeType(4, findings));
  // The export has to generate the code anew from the strategy; writing out the stored text would
  // put "stale" in the file.
  document.doc.genome.CodeText = L"stale";
  chosen = Wide(scratch.path() / "strategy.mq4");
  SaveMT4Strategy(document);
  const std::string code = Bytes(scratch.path() / "strategy.mq4");
  EXPECT_NE(code, "stale");
  EXPECT_FALSE(code.empty());

  // The folder does not exist, so the write fails. The failure is shown in the main window's text.
  chosen = L"/nonexistent-folder/strategy.mq4";
  SaveMT4Strategy(document);
  EXPECT_THAT(paneTexts, ::testing::ElementsAre(L"Saving failed. Possible solutions: (1) change file permissions, (2) "
                                                L"close file if currently open."));
}

}  // namespace
