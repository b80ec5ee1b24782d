/*
 * Chooses where a network's weights live on disk and moves the weight vector to and from that
 * file. SetWeightsFolder settles the folder, NextWeightFileName proposes a numbered name that the
 * caller has to store in weightFileName, and WeightFilePath joins folder and name for reading and
 * writing. The weightsUnsaved flag links the two directions: a successful read or write clears it,
 * and WriteWeights returns true without touching the disk while it is 0.
 */
#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "core/FloatSave.h"
#include "core/OutputMessages.h"
#include "network/PRNeuralNet.h"
#include "network/WeightFilePath.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/WideString.h"

namespace {

void PostImportant(const std::wstring& text) { PostOutputMessage(text, 1); }

// A usable folder name from a project's file title: one path component.
bool IsPlainFolderName(std::wstring_view name) {
  // A separator, "." or ".." would make the title a path of its own instead of one subfolder.
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name)
    if (platform::IsPathSeparator(c)) return false;
  return true;
}

// The text after the last '-' as a decimal integer in the manner of wcstol on a
// 32-bit long: leading blanks and a sign accepted, conversion up to the first
// other character, 0 without digits; false on a range error.
bool ConvertCounter(const std::wstring& text, std::int64_t& value) {
  // wcstoll sets errno only on failure, so a stale ERANGE must be cleared first. Its result is
  // wider than 32 bits, hence the explicit range test.
  errno = 0;
  wchar_t* end = nullptr;
  const long long parsed = std::wcstoll(text.c_str(), &end, 10);
  if (errno == ERANGE || parsed > INT32_MAX || parsed < INT32_MIN) return false;
  value = parsed;
  return true;
}

}  // namespace

std::wstring PRNeuralNet::WeightFilePath() const { return platform::JoinPath(weightFolder, weightFileName); }

bool PRNeuralNet::SetWeightsFolder(std::wstring_view proposed, std::wstring_view projectTitle) {
  // The order of preference is an existing proposed folder, the folder already set, then a default
  // under the documents folder, created if needed. weightFolder changes only once a folder is
  // known to exist, so a false return leaves it as it was.
  if (!proposed.empty() && platform::FolderExists(proposed)) {
    weightFolder = std::wstring(proposed);
    return true;
  }
  if (!weightFolder.empty() && platform::FolderExists(weightFolder)) return true;
  const std::wstring documents = platform::DocumentsFolder();
  if (documents.empty() || !platform::EnsureFolder(documents)) return false;
  std::wstring folder = platform::JoinPath(platform::JoinPath(documents, L"Quenlor Varkel"), L"Weights");
  // A title that is not one plain component is dropped, and the weights go into the common folder.
  if (IsPlainFolderName(projectTitle)) folder = platform::JoinPath(folder, projectTitle);
  if (!PathFitsSystemLimits(folder) || !platform::EnsureFolder(folder)) return false;
  weightFolder = folder;
  return true;
}

std::wstring PRNeuralNet::NextWeightFileName() const {
  // net-7_A.nnwgts splits into net, 7 and _A and gives net-8_A.nnwgts, while net.nnwgts gives
  // net-1.nnwgts. The suffix comes off before the dash is sought, so a dash inside the suffix is
  // not taken for the counter.
  const std::size_t dot = weightFileName.rfind(L'.');
  std::wstring stem = dot == std::wstring::npos ? weightFileName : weightFileName.substr(0, dot);
  std::wstring suffix;
  if (const std::size_t underscore = stem.rfind(L'_'); underscore != std::wstring::npos) {
    suffix = stem.substr(underscore);
    stem.erase(underscore);
  }
  std::int64_t number = 1;
  if (const std::size_t dash = stem.rfind(L'-'); dash != std::wstring::npos) {
    std::int64_t value = 0;
    // Text without digits converts to 0, so my-net becomes my-1. A number beyond 32 bits fails and
    // stays in the stem: net-2147483648 becomes net-2147483648-1.
    if (ConvertCounter(stem.substr(dash + 1), value)) {
      number = value + 1;
      stem.erase(dash);
    }
  }
  return stem + L"-" + std::to_wstring(number) + suffix + L".nnwgts";
}

bool PRNeuralNet::ReadWeights() {
  const std::wstring path = WeightFilePath();
  if (!CheckWeightFilePath(path)) return false;
  auto reportOpenProblem = [&] {
    PostImportant(platform::FormatW(L"Problem opening neural network weight file for reading: %s", path.c_str()));
    PostImportant(L"Possible reasons: (1) file not found or (2) don't have Windows file reading permission.");
  };
  const std::int64_t expected = ExpectedWeightCount();
  try {
    platform::Archive archive = platform::Archive::OpenForLoad(platform::ToNativePath(path));
    const std::uint64_t bytes = archive.BytesLeft();
    // The file is a 4-byte count followed by 4-byte floats, so 44 bytes have room for 10 values. A
    // file too short to hold a count is treated as holding 0 weights.
    const std::int32_t count = bytes >= 4 ? archive.ReadInt32() : 0;
    const std::uint64_t present = bytes >= 4 ? (bytes - 4) / sizeof(float) : 0;
    // The count is checked against the expected count and against what the file
    // holds before anything is sized by it.
    if (count != expected || static_cast<std::uint64_t>(count) > present) {
      // Shows the stored count when that is wrong, otherwise the smaller number of values the file
      // really holds.
      const long long shown = count != expected ? count : static_cast<long long>(present);
      PostImportant(platform::FormatW(
          L"Number of weights in neural network weight file (%lld) doesn't match expected number (%lld). Weights "
          L"discarded: %s",
          shown, static_cast<long long>(expected), path.c_str()));
      return false;
    }
    GPArrayF<float> values;
    values.SetSize(count);
    if (values.count != count) {
      PostImportant(L"Data not read. Memory error allocating arrays for file reading.");
      return false;
    }
    // Reading into a separate array means that an exception halfway leaves the current weights and
    // the unsaved flag unchanged.
    for (float& v : values) v = archive.ReadFloat();
    weights = values;
    weightsUnsaved = 0;
    return true;
  } catch (const platform::ArchiveException&) {
    reportOpenProblem();
    return false;
  }
}

bool PRNeuralNet::WriteWeights() {
  if (weightsUnsaved == 0) return true;
  const std::wstring path = WeightFilePath();
  if (!CheckWeightFilePath(path)) return false;
  auto reportWriteProblem = [&] {
    PostImportant(platform::FormatW(L"Problem opening neural network weight file for writing: %s", path.c_str()));
    PostImportant(L"Check file permissions or save to a different folder.");
  };
  try {
    // Written beside the file and renamed over it: a failed or cancelled save
    // leaves the old file whole, and a shorter vector leaves no old bytes behind.
    platform::Archive archive = platform::Archive::CreateForStore(platform::ToNativePath(path));
    const std::int64_t expected = ExpectedWeightCount();
    if (weights.count != expected) {
      if (weights.count != 0)
        PostImportant(platform::FormatW(
            L"Saving weights of DNN #%d. Number of weights (%d) doesn't match expected number (%lld). Weight saving "
            L"cancelled.",
            networkNumber, weights.count, static_cast<long long>(expected)));
      else
        PostImportant(
            platform::FormatW(L"Saving weights of DNN #%d. No weight values found. Weight saving cancelled.",
                              networkNumber));
      return false;
    }
    FloatSave body;
    body.values = weights;
    body.Serialize(archive);
    archive.Commit();
  } catch (const platform::ArchiveException&) {
    reportWriteProblem();
    return false;
  }
  PostImportant(platform::FormatW(L"Weights for deep neural network written to %s.", path.c_str()));
  // Cleared only after Commit has returned, so the next call tries a failed save again.
  weightsUnsaved = 0;
  return true;
}
