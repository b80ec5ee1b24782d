/*
 * Checks how a genome picks the file name and folder for its network weights. Each test works in a
 * scratch folder, creates files to occupy names, calls MakeWeightFileName and reads the result
 * from the genome's NeuralNet. The outcome depends on the files present, on whether the weights
 * are unsaved and on the overwrite argument. The message queue, the user folders and the open
 * project name live outside the genome and carry over between calls.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "genome/QWGenome.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Member number 7 and the base name Trend give the expected name Trend_7.nnwgts. Messages are
// dropped before and after each test so that none leak from one into another.
class MakeWeightFileNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DiscardOutputMessages();
    // The slash is added here because file names are appended to the folder directly.
    folder = platform::FromNativePath(scratch.path()) + L"/";
    genome.MemberNumber = 7;
    genome.CodeSettings.DNNWeightsFile = folder + L"Trend.nnwgts";
  }
  void TearDown() override { DiscardOutputMessages(); }

  // The stream is a temporary, so the file is written and closed by the end of the statement.
  void Touch(const std::wstring& name) { std::ofstream(platform::ToNativePath(folder + name)) << "x"; }

  std::vector<std::wstring> Messages() {
    std::vector<std::wstring> shown;
    DrainOutputMessages([&](const std::wstring& text) { shown.push_back(text); });
    return shown;
  }

  ScratchFolder scratch;
  std::wstring folder;
  QWGenome genome;
};

TEST_F(MakeWeightFileNameTest, AFreeNameIsTakenAtOnce) {
  EXPECT_EQ(genome.MakeWeightFileName(0), 1);
  EXPECT_EQ(genome.NeuralNet.weightFileName, L"Trend_7.nnwgts");
  EXPECT_EQ(genome.NeuralNet.networkNumber, 7);
  EXPECT_TRUE(platform::FolderExists(genome.NeuralNet.weightFolder));
}

TEST_F(MakeWeightFileNameTest, TakenNamesAreNumberedOnlyForUnsavedWeights) {
  Touch(L"Trend_7.nnwgts");
  Touch(L"Trend-1_7.nnwgts");
  genome.NeuralNet.weightsUnsaved = 1;
  EXPECT_EQ(genome.MakeWeightFileName(0), 1);
  // The plain name and number 1 are taken, so unsaved weights get the first free number, 2.
  EXPECT_EQ(genome.NeuralNet.weightFileName, L"Trend-2_7.nnwgts");
  // Saved weights keep the last existing file of the sequence.
  genome.NeuralNet.weightsUnsaved = 0;
  EXPECT_EQ(genome.MakeWeightFileName(0), 1);
  EXPECT_EQ(genome.NeuralNet.weightFileName, L"Trend-1_7.nnwgts");
  // Overwriting takes the first name.
  EXPECT_EQ(genome.MakeWeightFileName(1), 1);
  EXPECT_EQ(genome.NeuralNet.weightFileName, L"Trend_7.nnwgts");
}

TEST_F(MakeWeightFileNameTest, NinetyNineTakenNamesFail) {
  Touch(L"Trend_7.nnwgts");
  // Numbers 1 to 98 and the plain name make 99 taken names.
  for (int i = 1; i < 99; ++i) Touch(L"Trend-" + std::to_wstring(i) + L"_7.nnwgts");
  EXPECT_EQ(genome.MakeWeightFileName(0), 0);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(L"Too many weight files with names like Trend-98_7.nnwgts in folder"), std::wstring::npos);
  // Overwriting needs no free name, so it still succeeds in the full folder.
  EXPECT_EQ(genome.MakeWeightFileName(1), 1);
}

TEST_F(MakeWeightFileNameTest, WithoutABaseNameTheTimeNamesTheFile) {
  genome.CodeSettings.DNNWeightsFile = folder;
  EXPECT_EQ(genome.MakeWeightFileName(0), 1);
  const std::wstring& name = genome.NeuralNet.weightFileName;
  EXPECT_EQ(name.substr(0, 7), L"Weights");
  // The digits depend on the clock, so only the length is compared: twelve digits between the
  // prefix and the member number.
  EXPECT_EQ(name.size(), std::wstring(L"Weights202401151230_7.nnwgts").size());
}

TEST_F(MakeWeightFileNameTest, WithoutAFolderOfItsOwnTheWeightsGoUnderTheOpenProjectsName) {
  const std::wstring documents = folder + L"docs";
  platform::SetUserFoldersOverride(documents, folder + L"data");
  genome.CodeSettings.DNNWeightsFile = L"Trend.nnwgts";
  const auto weightsFolderWith = [&](const std::wstring& project) {
    SetOpenProjectName(project);
    // A new genome per project keeps a folder chosen in an earlier call from being used again.
    QWGenome fresh;
    fresh.MemberNumber = 7;
    fresh.CodeSettings.DNNWeightsFile = genome.CodeSettings.DNNWeightsFile;
    EXPECT_EQ(fresh.MakeWeightFileName(0), 1);
    return fresh.NeuralNet.weightFolder;
  };
  // A project path is reduced to its file name without extension; a bare name is used as it
  // stands, and an empty one adds no subfolder.
  EXPECT_EQ(weightsFolderWith(L"/work/Breakout.gpstrat"), documents + L"/Quenlor Varkel/Weights/Breakout");
  EXPECT_EQ(weightsFolderWith(L"VarkelProject202603141205"),
            documents + L"/Quenlor Varkel/Weights/VarkelProject202603141205");
  EXPECT_EQ(weightsFolderWith(L""), documents + L"/Quenlor Varkel/Weights");
  // The override outlives this test, so it is cleared for the ones that follow.
  platform::SetUserFoldersOverride(L"", L"");
}

}  // namespace
