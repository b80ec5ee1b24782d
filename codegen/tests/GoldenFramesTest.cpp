// Whole strategies for every platform, byte for byte as stored in
// testdata/codegen/golden. A change of generated code shows here and is made on
// purpose: run with VARKEL_UPDATE_GOLDEN=1 to rewrite the files, then review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "codegen/tests/FrameFixture.h"
#include "platform/WideString.h"

using namespace codegen_test;

namespace {

const std::string kGolden = std::string(VARKEL_TESTDATA_DIR) + "/codegen/golden/";

const std::pair<std::int32_t, const char*> kPlatforms[] = {
    {0, "tradestation.txt"}, {1, "tradestation-2000i.txt"}, {2, "mql4.txt"}, {3, "afl.txt"},
    {4, "ninjatrader7.txt"}, {8, "ninjatrader8.txt"},        {9, "multicharts.txt"}};

// The code is the file's, line by line, line ends included.
void ExpectStored(const std::string& path, const std::string& code) {
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream stored;
  stored << in.rdbuf();
  const std::vector<std::wstring> expected = Lines(platform::FromUtf8(stored.str()));
  const std::vector<std::wstring> actual = Lines(platform::FromUtf8(code));
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
    ASSERT_EQ(actual[i], expected[i]) << path << " line " << i + 1;
  EXPECT_EQ(actual.size(), expected.size()) << path;
  EXPECT_EQ(code, stored.str()) << path << ": line ends differ";
}

TEST(GoldenFrames, WholeStrategiesOnEveryPlatform) {
  const auto& platforms = kPlatforms;
  const bool update = std::getenv("VARKEL_UPDATE_GOLDEN") != nullptr;
  for (const auto& [codeType, file] : platforms) {
    for (const auto& [name, genome] : GoldenStrategies(codeType)) {
      const std::string path = kGolden + name + "/" + file;
      const std::string code = platform::ToUtf8(WriteFrame(genome).code);
      if (update) {
        std::filesystem::create_directories(kGolden + name);
        std::ofstream(path, std::ios::binary) << code;
        continue;
      }
      ExpectStored(path, code);
    }
  }
}

// A strategy is written for a platform whatever descriptors its nodes point at:
// one opened in a project of another code type, or written for another platform
// than its project's, gives the same code as one built for that platform.
TEST(GoldenFrames, SameCodeWhateverDescriptorsTheNodesPointAt) {
  for (const auto& [codeType, file] : kPlatforms) {
    for (auto& [name, genome] : GoldenStrategies(codeType)) {
      UseCodeType(IsEasyLanguageCode(codeType) ? kCodeNT8 : 0);
      genome.UpdateNodeDescs();
      const std::string path = kGolden + name + "/" + file;
      ExpectStored(path, platform::ToUtf8(WriteFrame(genome).code));
    }
  }
}

}  // namespace
