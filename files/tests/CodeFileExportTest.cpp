/*
 * Checks what saving a strategy as platform code puts on disk and which folder the file dialog
 * starts in. Each test scripts the dialog's answer, lets a document save, and then looks at the
 * recorded request and the written file. The strategies carry a false stored code text, so the
 * word "planted" in a file would show that this text was copied instead of code being made from
 * the rules.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/tests/PromptScript.h"
#include "files/tests/StatementFixture.h"
#include "genome/GPGenome.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "testsupport/MarketsFixture.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace files_test;

namespace {

// A strategy whose stored code text is not what its rules make: as an
// imported strategy file may carry.
GPGenome PlantedStrategy(std::int32_t codeType) {
  GPGenome genome(LongStrategy(SampleEntryTree()));
  genome.CodeTextType = codeType;
  genome.CodeText = L"// planted: not this strategy's code";
  return genome;
}

}  // namespace

// The file is written anew from the rules, as UTF-8: a symbol of U+4E2A, U+4E2F
// and U+010A (whose low bytes are "*", "/" and a line break) stays whole and
// inside its comment.
TEST(CodeFileExports, MT4SaveWritesCodeMadeFromTheRules) {
  ScratchFolder scratch;
  const fs::path target = scratch.path() / "s.mq4";
  PromptScript prompts;
  // The answer has to be in place before the save, which asks for the file name while it runs.
  prompts.dialogAnswer = {target.wstring()};
  CVarkelDoc doc;
  doc.OnNewDocument();
  GPGenome strategy = PlantedStrategy(2);
  strategy.BuildMarkets = test_support::MakeMarkets({{L"\x4E2A\x4E2F\x010A#error INJECTED"}});
  doc.buildResults.AddMember(strategy);
  doc.SaveMT4Strategy();
  // An assertion rather than an expectation, because the next lines read the first request.
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].title, L"Save MT4 Strategy");
  EXPECT_EQ(prompts.requests[0].filter, L"MetaTrader (MT4) (*.mq4)|*.mq4|All Files (*.*)|*.*||");
  const std::string code = ReadFile(target);
  EXPECT_EQ(code.find("planted"), std::string::npos);
  EXPECT_NE(code.find("OnTick"), std::string::npos) << code.substr(0, 400);
  EXPECT_NE(code.back(), '\0');
  // The three characters in UTF-8: U+4E2A is E4 B8 AA, U+4E2F is E4 B8 AF and U+010A is C4 8A.
  EXPECT_NE(code.find("\xE4\xB8\xAA\xE4\xB8\xAF\xC4\x8A#error INJECTED"), std::string::npos) << code.substr(0, 600);
  // Low bytes alone would be 2A 2F 0A, which would close the comment and leave the rest of the
  // symbol on a line of code.
  EXPECT_EQ(code.find("*/\n#error"), std::string::npos);
}

TEST(CodeFileExports, MT4SaveWithoutASelectionWritesAnEmptyFile) {
  ScratchFolder scratch;
  const fs::path target = scratch.path() / "s.mq4";
  PromptScript prompts;
  prompts.dialogAnswer = {target.wstring()};
  CVarkelDoc doc;
  doc.OnNewDocument();
  // The new document holds no strategy, yet the file is still created, with a size of 0.
  doc.SaveMT4Strategy();
  ASSERT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(CodeFileExports, NinjaScriptSaveStartsInThePlatformFolderAndRemembersTheChoice) {
  ScratchFolder scratch;
  const fs::path documents = scratch.path() / "docs";
  const fs::path platformFolder = documents / "NinjaTrader 8" / "bin" / "Custom" / "Strategies";
  fs::create_directories(platformFolder);
  // Both overrides come before the settings store is created, so that folders and settings are
  // looked up inside the scratch folder.
  platform::SetUserFoldersOverride(documents.wstring(), (scratch.path() / "app").wstring());
  platform::SettingsStore::SetLocationOverride(scratch.path() / "settings");
  platform::SettingsStore settings(L"Quenlor Software", L"Varkel");
  const fs::path chosenFolder = scratch.path() / "chosen";
  fs::create_directories(chosenFolder);
  PromptScript prompts;
  prompts.dialogAnswer = {(chosenFolder / "MyStrategy.cs").wstring()};
  CVarkelDoc doc;
  doc.OnNewDocument();
  doc.buildResults.AddMember(PlantedStrategy(8));
  doc.SaveNinjaScriptStrategy(settings);
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].title, L"Save NinjaScript Strategy");
  EXPECT_EQ(prompts.requests[0].folder, platformFolder.wstring());
  EXPECT_FALSE(prompts.requests[0].fileName.empty());
  // The folder alone is remembered, without the file name MyStrategy.cs.
  EXPECT_EQ(settings.GetString(kSettingsSection, L"Ninja8StratPath", L""), chosenFolder.wstring());
  const std::string code = ReadFile(chosenFolder / "MyStrategy.cs");
  EXPECT_EQ(code.find("planted"), std::string::npos);
  EXPECT_NE(code.find("namespace"), std::string::npos);

  // The remembered folder comes first the next time.
  doc.SaveNinjaScriptStrategy(settings);
  ASSERT_EQ(prompts.requests.size(), 2u);
  EXPECT_EQ(prompts.requests[1].folder, chosenFolder.wstring());
  // The overrides outlast this test's objects, so they are put back for the tests that follow.
  platform::SetUserFoldersOverride(L"", L"");
  platform::SettingsStore::SetLocationOverride({});
}
