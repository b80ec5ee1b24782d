#include "files/EditorProcesses.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <utility>

#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "files/EditorChannel.h"
#include "files/GPCodeDoc.h"
#include "files/StatementExtraction.h"
#include "platform/Archive.h"
#include "platform/EventLock.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"

namespace {

constexpr wchar_t kEditorCaption[] = L"Quenlor Editor";
// A strategy file of a network build is large, but never this large.
constexpr std::uintmax_t kLargestStrategyFile = std::uintmax_t{1} << 30;
// The user-interface thread waits no longer for the results lock on a tick.
constexpr std::uint32_t kLockWaitMs = 100;
constexpr int kCloseLockAttempts = 100;

// The strategy as the editor gets it: its statements extracted from a copy whose
// build settings carry its code type and position sizing, without symmetry.
std::string StrategyFileBytes(const GPGenome& strategy, const std::wstring& name) {
  QWGenome copy(strategy);
  copy.BuildSettings.LongShortSymmetry = 0;
  copy.BuildSettings.CodeType = copy.CodeTextType;
  copy.CopyPositionSizingTo(copy.BuildSettings);
  GPCodeDoc doc;
  ExtractCodeLogic(copy, doc.statements);
  doc.genome = copy;
  doc.LocateTreeConditions();
  platform::Archive out = platform::Archive::StoreToMemory(name);
  doc.Serialize(out);
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  return std::string(bytes.begin(), bytes.end());
}

// The file's bytes, when it is a regular file of the user's (no link) of a
// sensible size.
bool ReadStrategyBytes(const std::filesystem::path& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool good = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
              static_cast<std::uintmax_t>(info.st_size) <= kLargestStrategyFile;
  bytes.clear();
  char buffer[65536];
  while (good) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) good = false;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kLargestStrategyFile) good = false;
  }
  ::close(fd);
  return good;
}

std::size_t HashOf(const std::string& bytes) { return std::hash<std::string>{}(bytes); }

}  // namespace

FileStamp ReadFileStamp(const std::filesystem::path& path) {
  struct stat info {};
  FileStamp stamp;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
  stamp.valid = true;
  stamp.seconds = info.st_mtim.tv_sec;
  stamp.nanoseconds = info.st_mtim.tv_nsec;
  stamp.size = static_cast<std::uintmax_t>(info.st_size);
  return stamp;
}

std::wstring EditorTempFileName(bool fromBuild, std::int32_t index, std::int32_t memberNumber) {
  return std::wstring(fromBuild ? L"Strategy_" : L"TopStrategy_") + std::to_wstring(index + 1) + L"-" +
         std::to_wstring(memberNumber) + L".gpcode";
}

std::filesystem::path EditorTempFolder() {
  return platform::ToNativePath(platform::DocumentsFolder()) / "Quenlor Varkel" / "Temp";
}

std::filesystem::path DefaultEditorProgram() {
  const std::filesystem::path folder = platform::ExecutableFolder();
  return folder.empty() ? std::filesystem::path() : folder / "QuenlorEditor";
}

EditorProcesses::EditorProcesses(CVarkelDoc& document, std::filesystem::path editorProgram)
    : document_(document), editorProgram_(std::move(editorProgram)) {}

EditorProcesses::~EditorProcesses() {
  for (EditorProcInfo& record : records_) {
    record.process.Terminate();
    std::error_code ignored;
    std::filesystem::remove(record.path, ignored);
  }
}

bool EditorProcesses::RunActive() const {
  return document_.buildRunning != 0 || document_.evalRunning != 0 || document_.sigRunning != 0;
}

std::int32_t EditorProcesses::EditStrategyInEditor() {
  const bool fromBuild = document_.showBuildResults != 0;
  const std::int32_t index = fromBuild ? document_.selectedBuild : document_.selectedTop;
  const GPGenome* strategy = document_.SelectedStrategy();
  if (strategy == nullptr) return 0;

  const std::wstring documents = platform::DocumentsFolder();
  if (documents.empty() || !platform::EnsureFolder(documents)) {
    platform::ShowMessageBox(kEditorCaption, L"Unable to save temporary strategy to My Documents.",
                             platform::kMbOkCancel, platform::kMbIconExclamation);
    return 0;
  }
  const std::wstring name = EditorTempFileName(fromBuild, index, strategy->MemberNumber);
  // The editor already open on this strategy comes to the front instead.
  for (EditorProcInfo& record : records_)
    if (record.list == (fromBuild ? 1 : 0) && record.member == index) {
      if (record.process.Running()) RequestEditorRaise(record.process.Id());
      return 0;
    }

  const std::filesystem::path folder = EditorTempFolder();
  const std::filesystem::path path = folder / platform::ToNativePath(name);
  std::string bytes;
  bool written = false;
  try {
    bytes = StrategyFileBytes(*strategy, platform::FromNativePath(path));
    written = platform::EnsurePrivateFolder(folder) && platform::WritePrivateFile(path, bytes);
  } catch (const std::exception&) {
    written = false;
  }
  if (!written) {
    PostOutputMessage(L"Problem opening temporary strategy file " + name, 1);
    return 0;
  }

  EditorProcInfo record;
  std::string error;
  if (!record.process.Start(editorProgram_, {path.string()}, error)) {
    platform::ShowMessageBox(kEditorCaption, L"Unable to run editor.", platform::kMbOk, platform::kMbIconExclamation);
    return 0;
  }
  record.list = fromBuild ? 1 : 0;
  record.member = index;
  record.memberNumber = strategy->MemberNumber;
  record.path = path;
  // The file as written: only a later save is read back. Should its stamp not be
  // readable now, the first stamp read later counts as a change.
  record.lastWrite = ReadFileStamp(path);
  record.contentHash = HashOf(bytes);
  records_.push_back(std::move(record));
  return 1;
}

bool EditorProcesses::PollEditedStrategies() {
  selectedReplaced_ = false;
  const bool runActive = RunActive();
  for (std::size_t i = 0; i < records_.size();) {
    EditorProcInfo& record = records_[i];
    const bool ended = !record.process.Running();
    if (runActive) {  // the run may be publishing into the populations
      ++i;
      continue;
    }
    // A save just before the editor ended is read back, even one within the
    // resolution of the file's time: its bytes are compared once more.
    const ReadBack outcome = ended ? ReadBackIfChanged(record) : PollEditedStrategy(record);
    if (ended && outcome != ReadBack::Busy) {
      Remove(i);
      continue;
    }
    ++i;
  }
  return selectedReplaced_;
}

EditorProcesses::ReadBack EditorProcesses::PollEditedStrategy(EditorProcInfo& record) {
  const FileStamp stamp = ReadFileStamp(record.path);
  if (!stamp.valid || stamp == record.lastWrite) return ReadBack::Unchanged;
  const ReadBack outcome = ReadBackIfChanged(record);
  if (outcome != ReadBack::Busy) record.lastWrite = stamp;
  return outcome;
}

EditorProcesses::ReadBack EditorProcesses::ReadBackIfChanged(EditorProcInfo& record) {
  std::string bytes;
  if (!ReadStrategyBytes(record.path, bytes)) return ReadBack::Unchanged;
  const std::size_t hash = HashOf(bytes);
  if (hash == record.contentHash) return ReadBack::Unchanged;
  const ReadBack outcome = ReimportEditedStrategy(record, bytes);
  // A file that cannot be read is tried again only once it changes again.
  if (outcome != ReadBack::Busy) record.contentHash = hash;
  return outcome;
}

EditorProcesses::ReadBack EditorProcesses::ReimportEditedStrategy(EditorProcInfo& record,
                                                                  const std::string& bytes) {
  GPCodeDoc doc;
  try {
    platform::Archive in = platform::Archive::LoadFromMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                                             platform::FromNativePath(record.path));
    doc.Serialize(in);
  } catch (const std::exception&) {  // damaged, or a version outside the file's range
    return ReadBack::Failed;
  }
  if (!doc.errorText.empty()) return ReadBack::Failed;

  // Whoever holds the lock is changing the populations: the next tick tries again.
  platform::EventLock lock(document_.resultsLock, kLockWaitMs);
  if (!lock) return ReadBack::Busy;
  GPPopulation& population = record.list != 0 ? document_.buildResults : document_.topResults;
  // The strategy is found by its member number, so that a list that changed
  // meanwhile never has another strategy overwritten.
  std::int32_t index = -1;
  if (record.member < population.members.count && population.members[record.member].MemberNumber == record.memberNumber)
    index = record.member;
  for (std::int32_t i = 0; index < 0 && i < population.members.count; ++i)
    if (population.members[i].MemberNumber == record.memberNumber) index = i;
  if (index < 0) return ReadBack::Failed;

  doc.RebuildNodeDescriptors(doc.genome.CodeSettings);
  doc.GenerateCode(L"");
  const GPGenome replacement(doc.genome);
  population.members[index] = replacement;
  document_.settings = replacement.CodeSettings;
  document_.modified = true;
  const bool active = (record.list != 0) == (document_.showBuildResults != 0);
  const std::int32_t selected = record.list != 0 ? document_.selectedBuild : document_.selectedTop;
  if (active && selected == index) selectedReplaced_ = true;
  return ReadBack::Replaced;
}

void EditorProcesses::Remove(std::size_t index) {
  std::error_code ignored;
  std::filesystem::remove(records_[index].path, ignored);
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::int32_t EditorProcesses::CloseEditorProcesses() {
  std::vector<std::wstring> notClosed;
  for (std::size_t i = 0; i < records_.size();) {
    EditorProcInfo& record = records_[i];
    if (!record.process.Running()) {
      ++i;
      continue;
    }
    const int answer = RequestEditorClose(record.process.Id(), answerWaitMs_);
    if (answer == kEditorNotListening) {  // nobody to ask: it keeps running until the program ends
      ++i;
      continue;
    }
    if (answer == kEditorNoAnswer) {
      notClosed.push_back(platform::FromNativePath(record.path.filename()));
      ++i;
      continue;
    }
    record.process.Terminate();
    // The project closes next: the read-back waits a while longer for the lock.
    for (int attempt = 0; attempt < kCloseLockAttempts && ReadBackIfChanged(record) == ReadBack::Busy; ++attempt) {
    }
    Remove(i);
  }
  if (notClosed.empty()) return 1;
  std::wstring text = L"These strategies are still open in the editor, which did not answer the request to save "
                      L"and close:";
  for (const std::wstring& name : notClosed) text += L"\n" + name;
  text += L"\nSave or close them in the editor, then try again.";
  platform::ShowMessageBox(kEditorCaption, text, platform::kMbOk, platform::kMbIconExclamation);
  return 0;
}
