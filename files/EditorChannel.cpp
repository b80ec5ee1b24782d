/*
 * Sends close and raise requests to an editor process over a Unix socket whose path comes from a
 * per-user folder and the editor's process id. Both requests go through one routine that connects,
 * sends a line and reads a short answer; the connection retries and the reading share one
 * deadline. Without a folder that belongs to the user alone the path is empty, and the request
 * ends as if no editor were listening.
 */
#include "files/EditorChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// lstat does not follow a symbolic link, so a link to a folder fails the directory test. Any group
// or other permission bit fails too: 0700 passes, 0750 leaves 050 and does not.
bool OwnedByUserAlone(const std::filesystem::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::filesystem::path PrivateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    const std::filesystem::path folder(runtime);
    if (OwnedByUserAlone(folder)) return folder;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  // The user id in the name keeps users who share one temporary folder apart.
  const std::filesystem::path folder = base / ("varkel-" + std::to_string(::getuid()));
  ::mkdir(folder.c_str(), 0700);  // an existing one is checked below
  return OwnedByUserAlone(folder) ? folder : std::filesystem::path();
}

std::filesystem::path EditorChannelPath(pid_t editorProcess) {
  const std::filesystem::path folder = PrivateRuntimeFolder();
  if (folder.empty()) return {};
  return folder / ("quenloreditor-" + std::to_string(editorProcess) + ".sock");
}

namespace {

// An answer line was read (empty when the editor hung up without one).
constexpr int kAnswerRead = 3;

// Sends one request line and reads the answer line into `answer`: kAnswerRead,
// kEditorNotListening or kEditorNoAnswer.
int SendEditorRequest(pid_t editorProcess, std::string_view request, int answerWaitMs, std::string& answer) {
  const std::filesystem::path path = EditorChannelPath(editorProcess);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The size test keeps one byte free for the ending zero, which the copy below leaves out and the
  // zeroed address supplies.
  if (path.empty() || path.native().size() >= sizeof address.sun_path) return kEditorNotListening;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  // Non-blocking throughout: an editor that stopped accepting or answering
  // costs the wait below and no more.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return kEditorNotListening;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerWaitMs);
  const auto remainingMs = [&deadline] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Never below 0, because poll takes a negative timeout as a wait without end.
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
  };
  // A full backlog refuses at once: try again until the wait runs out.
  int connected = -1;
  for (;;) {
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Other errors, such as a missing socket file, end the loop at once and count as no editor
    // listening.
    if (connected == 0 || (errno != EAGAIN && errno != EINTR)) break;
    if (remainingMs() == 0) {
      ::close(fd);
      return kEditorNoAnswer;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (connected != 0) {
    ::close(fd);
    return kEditorNotListening;
  }
  std::size_t sent = 0;
  while (sent < request.size()) {
    // A send may take only part of the line, hence the loop. MSG_NOSIGNAL turns a hang-up into an
    // error return; otherwise SIGPIPE could end this process.
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return kEditorNotListening;
    }
    sent += static_cast<std::size_t>(n);
  }
  answer.clear();
  char c = 0;
  // Reads one byte at a time up to the newline, a hang-up or 8 bytes, so an answer without a
  // newline can't grow further. Each poll gets only the time left, so slow bytes do not restart
  // the wait.
  while (answer.size() < 8) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, remainingMs());
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      ::close(fd);
      return kEditorNoAnswer;
    }
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    answer += c;
    if (c == '\n') break;
  }
  ::close(fd);
  return kAnswerRead;
}

}  // namespace

int RequestEditorClose(pid_t editorProcess, int answerWaitMs) {
  std::string answer;
  const int sent = SendEditorRequest(editorProcess, kCloseRequestLine, answerWaitMs, answer);
  if (sent != kAnswerRead) return sent;
  // An empty, cut-short or unknown answer counts as not saved.
  return answer == kCloseAnswerSaved ? kEditorSaved : kEditorNotSaved;
}

bool RequestEditorRaise(pid_t editorProcess, int answerWaitMs) {
  std::string answer;
  return SendEditorRequest(editorProcess, kRaiseRequestLine, answerWaitMs, answer) == kAnswerRead &&
         answer == kRaiseAnswer;
}
