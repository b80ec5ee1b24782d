/*
 * Tests how PRNeuralNet keeps its weights and itself on disk: choosing the next file name, writing
 * and reading weight files, picking the weights folder and loading a serialized network. The
 * fixture gives each of its tests an empty temporary folder, NetworkIn makes a small network
 * pointing at a file there, and WriteRaw makes weight files by hand. Weight saves and loads report
 * through a queue that TakeMessages returns and empties, so a check sees just the texts added
 * since the previous one. WriteWeights writes nothing unless weightsUnsaved is set.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "network/PRNeuralNet.h"
#include "network/tests/NetworkTestSupport.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"

namespace {

namespace fs = std::filesystem;

class WeightFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // Process id and counter keep the folders apart when test programs run at the same time or one
    // program runs several tests.
    folder = fs::temp_directory_path() / ("varkel-network-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    nettest::TakeMessages();
  }
  void TearDown() override {
    // Undone here so that folders set by one test do not reach the next, even when a failed
    // assertion ended the test early.
    platform::SetUserFoldersOverride({}, {});
    fs::remove_all(folder);
    nettest::TakeMessages();
  }

  PRNeuralNet NetworkIn(const std::wstring& name, int inputs = 2) {
    // With 2 inputs and 2 units this has 43 weights: four groups of 2·(2+2) weights and 2 biases,
    // then 2 output weights and a bias. With 1 input it is 35.
    PRNeuralNet net = nettest::MakeNetwork(inputs, 1, 2, 4);
    net.weightFolder = platform::FromNativePath(folder);
    net.weightFileName = name;
    net.networkNumber = 3;
    return net;
  }

  // Writes the 4-byte count and then the given number of floats; the two may disagree, which is
  // how the tests get cut or inflated files.
  void WriteRaw(const std::wstring& name, std::int32_t count, int floats) {
    std::ofstream out(folder / platform::ToNativePath(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (int k = 0; k < floats; ++k) {
      const float v = 0.25f * k;
      out.write(reinterpret_cast<const char*>(&v), 4);
    }
  }

  fs::path folder;
};

// The number after the last hyphen goes up by one, or -1 is added, ahead of an underscore suffix
// such as _7, which stays in place. The result ends in .nnwgts whatever the extension was, and
// dots inside the stem are kept.
TEST(WeightFileNames, NextNameNumbersTheStem) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Weights202401311530_7.nnwgts", L"Weights202401311530-1_7.nnwgts"},
      {L"Weights202401311530-1_7.nnwgts", L"Weights202401311530-2_7.nnwgts"},
      {L"MyNet-9.nnwgts", L"MyNet-10.nnwgts"},
      {L"Net.nnwgts", L"Net-1.nnwgts"},
      {L"Net", L"Net-1.nnwgts"},
      {L"Net-3.txt", L"Net-4.nnwgts"},
      {L"Net-abc.nnwgts", L"Net-1.nnwgts"},                 // no digits: 0 + 1
      {L"Net-99999999999.nnwgts", L"Net-99999999999-1.nnwgts"},  // out of range: numbered anew
      {L"a.b-2.nnwgts", L"a.b-3.nnwgts"},
  };
  for (const auto& [name, next] : cases) {
    PRNeuralNet net;
    net.weightFileName = name;
    EXPECT_EQ(net.NextWeightFileName(), next) << name;
  }
}

TEST_F(WeightFiles, WriteThenReadRestoresTheWeights) {
  PRNeuralNet net = NetworkIn(L"Net.nnwgts");
  net.weightsUnsaved = 1;
  ASSERT_TRUE(net.WriteWeights());
  EXPECT_EQ(net.weightsUnsaved, 0);
  const std::wstring path = net.WeightFilePath();
  EXPECT_EQ(nettest::TakeMessages(),
            std::vector<std::wstring>{L"Weights for deep neural network written to " + path + L"."});
  EXPECT_EQ(fs::file_size(folder / "Net.nnwgts"), 4u + 4u * net.weights.count);

  PRNeuralNet loaded = NetworkIn(L"Net.nnwgts");
  // NetworkIn builds both networks from the same seed, so these weights are cleared first;
  // otherwise they would match without being read.
  loaded.weights.SetAll(0.0f);
  loaded.weightsUnsaved = 1;
  ASSERT_TRUE(loaded.ReadWeights());
  EXPECT_EQ(loaded.weightsUnsaved, 0);
  EXPECT_EQ(std::memcmp(loaded.weights.items, net.weights.items, 4u * net.weights.count), 0);
}

TEST_F(WeightFiles, ShorterWeightsReplaceALongerFileWhole) {
  // This file has 404 bytes and the new one needs 4 + 4·35 = 144; writing over the start alone
  // would leave the old tail behind.
  WriteRaw(L"Net.nnwgts", 100, 100);
  PRNeuralNet net = NetworkIn(L"Net.nnwgts", 1);  // 35 weights
  net.weightsUnsaved = 1;
  ASSERT_TRUE(net.WriteWeights());
  EXPECT_EQ(fs::file_size(folder / "Net.nnwgts"), 4u + 4u * net.weights.count);
}

TEST_F(WeightFiles, NothingUnsavedWritesNothing) {
  PRNeuralNet net = NetworkIn(L"Absent.nnwgts");
  EXPECT_TRUE(net.WriteWeights());
  EXPECT_FALSE(fs::exists(folder / "Absent.nnwgts"));
  EXPECT_TRUE(nettest::TakeMessages().empty());
}

TEST_F(WeightFiles, MismatchedWeightVectorsAreNotSaved) {
  PRNeuralNet net = NetworkIn(L"Net.nnwgts");
  net.weightsUnsaved = 1;
  net.weights.RemoveAll();
  EXPECT_FALSE(net.WriteWeights());
  net.weights.SetSize(5);
  EXPECT_FALSE(net.WriteWeights());
  EXPECT_EQ(nettest::TakeMessages(),
            (std::vector<std::wstring>{
                L"Saving weights of DNN #3. No weight values found. Weight saving cancelled.",
                L"Saving weights of DNN #3. Number of weights (5) doesn't match expected number (43). Weight saving "
                L"cancelled."}));
  EXPECT_TRUE(fs::is_empty(folder));  // neither the file nor a temporary one is left
  // A refused save leaves the flag set, so the weights still count as unsaved.
  EXPECT_EQ(net.weightsUnsaved, 1);
}

TEST_F(WeightFiles, ReadingChecksTheCountBeforeTakingAnything) {
  struct Case {
    const wchar_t* name;
    std::int32_t count;
    int floats;
    int shown;  // the count the message gives
  };
  // Short has the expected 43 in its header, so the message gives the 10 floats that are really
  // there. A floats value of -1 makes a file with no bytes at all, and a shown value of -1 stands
  // for the header's own count, 2147483647 for Huge.
  const Case cases[] = {
      {L"Other.nnwgts", 30, 30, 30},        // another count
      {L"Short.nnwgts", 43, 10, 10},        // the right count, the data cut short
      {L"Huge.nnwgts", 0x7fffffff, 3, -1},  // a count no file of this size can hold
      {L"Empty.nnwgts", 0, -1, 0},
  };
  for (const Case& c : cases) {
    if (c.floats >= 0) WriteRaw(c.name, c.count, c.floats);
    else std::ofstream(folder / platform::ToNativePath(c.name)).close();
    PRNeuralNet net = NetworkIn(c.name);
    const GPArrayF<float> before = net.weights;
    EXPECT_FALSE(net.ReadWeights()) << c.name;
    // A failed read must leave the weights as they were, byte for byte.
    EXPECT_EQ(std::memcmp(before.items, net.weights.items, 4u * before.count), 0);
    const std::vector<std::wstring> texts = nettest::TakeMessages();
    ASSERT_EQ(texts.size(), 1u) << c.name;
    const long long shown = c.shown < 0 ? c.count : c.shown;
    EXPECT_EQ(texts[0], platform::FormatW(L"Number of weights in neural network weight file (%lld) doesn't match "
                                          L"expected number (43). Weights discarded: %s",
                                          shown, net.WeightFilePath().c_str()));
  }

  PRNeuralNet missing = NetworkIn(L"Missing.nnwgts");
  EXPECT_FALSE(missing.ReadWeights());
  EXPECT_EQ(nettest::TakeMessages(),
            (std::vector<std::wstring>{
                L"Problem opening neural network weight file for reading: " + missing.WeightFilePath(),
                L"Possible reasons: (1) file not found or (2) don't have Windows file reading permission."}));
}

// Weight-file paths come from exchanged files: only ".nnwgts" files are touched,
// and a path beyond the system's limits is refused whole.
TEST_F(WeightFiles, OnlyWeightFilesAreReadOrWritten) {
  // This is a single name of 307 characters, while deep puts a short file name behind a folder
  // name of 5000, so a check of the last part alone would not catch both.
  const std::wstring tooLong = std::wstring(300, L'n') + L".nnwgts";
  const std::wstring deep = std::wstring(5000, L'd');
  struct Case {
    std::wstring name;
    std::wstring text;
  };
  const Case cases[] = {
      {L"notes.txt", L"Not a neural network weight file (.nnwgts): "},
      {L"Net.nnwgts.sh", L"Not a neural network weight file (.nnwgts): "},
      {tooLong, L"Neural network weight file path is too long: "},
      {deep + L"/x.nnwgts", L"Neural network weight file path is too long: "},
  };
  for (const Case& c : cases) {
    PRNeuralNet net = NetworkIn(c.name);
    // Without this the write would succeed at once with nothing to save, and its path check would
    // go untested.
    net.weightsUnsaved = 1;
    EXPECT_FALSE(net.WriteWeights());
    EXPECT_FALSE(net.ReadWeights());
    EXPECT_EQ(nettest::TakeMessages(),
              (std::vector<std::wstring>{c.text + net.WeightFilePath(), c.text + net.WeightFilePath()}));
  }
  EXPECT_TRUE(fs::is_empty(folder));

  // The extension is matched without regard to case.
  PRNeuralNet upper = NetworkIn(L"Upper.NNWGTS");
  upper.weightsUnsaved = 1;
  EXPECT_TRUE(upper.WriteWeights());
}

TEST_F(WeightFiles, WeightsFolderDefaultsUnderTheDocumentsFolder) {
  const std::wstring documents = platform::FromNativePath(folder / "docs");
  platform::SetUserFoldersOverride(documents, platform::FromNativePath(folder / "data"));
  PRNeuralNet net;
  // An empty argument selects the default folder, which is created if needed; a second argument
  // adds a subfolder for the project.
  ASSERT_TRUE(net.SetWeightsFolder(L""));
  EXPECT_EQ(net.weightFolder, documents + L"/Quenlor Varkel/Weights");
  EXPECT_TRUE(fs::is_directory(folder / "docs" / "Quenlor Varkel" / "Weights"));

  PRNeuralNet project;
  ASSERT_TRUE(project.SetWeightsFolder(L"", L"Breakout"));
  EXPECT_EQ(project.weightFolder, documents + L"/Quenlor Varkel/Weights/Breakout");

  const std::wstring own = platform::FromNativePath(folder);
  ASSERT_TRUE(project.SetWeightsFolder(own));
  EXPECT_EQ(project.weightFolder, own);
  ASSERT_TRUE(project.SetWeightsFolder(own + L"/missing"));  // keeps the current, existing folder
  EXPECT_EQ(project.weightFolder, own);
}

TEST_F(WeightFiles, NetworkFilesRoundTripWithoutWeights) {
  PRNeuralNet net = NetworkIn(L"Net.nnwgts", 3);
  net.lookBack = 120;
  net.horizon = 2;
  net.trainDate = 45123.25;
  net.results.fitness[0] = -0.5f;
  net.results.metrics[0].values[5] = 61.0;
  GPNode constant;
  constant.InitType(kNodeConstant);
  constant.value = 1.5;
  GPNode close;
  close.InitType(kNodeClose);
  // The three trees get one, no and two nodes, so a mix-up of counts or node order would show
  // after loading.
  net.inputTrees[0].Add(constant);
  net.inputTrees[2].Add(close);
  net.inputTrees[2].Add(constant);

  platform::Archive out = platform::Archive::StoreToMemory();
  out.SetSchema(50100);
  net.Serialize(out);
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  {
    // The inner scope closes the stream, which flushes all its bytes before LoadFromFile opens the
    // file.
    std::ofstream file(folder / "net.gpdnn", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  PRNeuralNet loaded;
  ASSERT_TRUE(loaded.LoadFromFile(platform::FromNativePath(folder / "net.gpdnn")));
  EXPECT_TRUE(loaded.IsSameNetwork(net));
  EXPECT_EQ(loaded.inputTrees[2].count, 2);
  EXPECT_EQ(loaded.inputTrees[2][1].value, 1.5);
  // The network file carries the name and folder of the weight file but not the weights, which
  // have to be read separately with ReadWeights.
  EXPECT_EQ(loaded.weights.count, 0);
  EXPECT_EQ(loaded.weightFileName, L"Net.nnwgts");
  EXPECT_EQ(loaded.weightFolder, net.weightFolder);
  EXPECT_EQ(loaded.trainDate, 45123.25);
  EXPECT_EQ(loaded.networkNumber, 3);
  EXPECT_EQ(loaded.results.fitness[0], -0.5f);
  EXPECT_EQ(loaded.results.metrics[0].values[5], 61.0);

  std::ofstream(folder / "empty.gpdnn").close();
  // An empty file fails without a message, unlike the cut file below.
  EXPECT_FALSE(loaded.LoadFromFile(platform::FromNativePath(folder / "empty.gpdnn")));
  EXPECT_TRUE(nettest::TakeMessages().empty());

  // Damaged after the weight-file name: reported, the load fails, the fields read stay.
  {
    std::ofstream file(folder / "cut.gpdnn", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), 60);
  }
  // The text goes to the main window, as the genome record's does, not to the Messages queue.
  std::vector<std::wstring> sent;
  platform::SetMainWindowTextHandler([&](std::wstring_view text) { sent.emplace_back(text); });
  EXPECT_FALSE(loaded.LoadFromFile(platform::FromNativePath(folder / "cut.gpdnn")));
  // The handler refers to the local sent, so it is removed before that goes out of scope.
  platform::SetMainWindowTextHandler(nullptr);
  EXPECT_EQ(loaded.horizon, 2);
  EXPECT_EQ(loaded.weightFileName, L"Net.nnwgts");
  EXPECT_EQ(sent, std::vector<std::wstring>{L"Deep neural network data not read. Incompatible file contents."});
  EXPECT_TRUE(nettest::TakeMessages().empty());
}

}  // namespace
