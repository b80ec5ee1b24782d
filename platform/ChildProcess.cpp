#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(const char* program, char* const* argv, pid_t parent, int reportFd) {
  // Ends the child with its parent, as a job object ends its processes; a
  // parent that died before this call is caught by the parent id test.
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
  // Every descriptor above the standard ones is closed, the report pipe excepted
  // (it closes itself at exec).
  const unsigned report = static_cast<unsigned>(reportFd);
  if ((report > 3 && ::close_range(3, report - 1, 0) != 0) || ::close_range(report + 1, ~0U, 0) != 0)
    for (int fd = 3; fd < 4096; ++fd)
      if (fd != reportFd) ::close(fd);
  ::execv(program, argv);
  const int code = errno;
  ssize_t ignored = ::write(reportFd, &code, sizeof code);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), reaped_(std::exchange(other.reaped_, true)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  pid_ = std::exchange(other.pid_, 0);
  reaped_ = std::exchange(other.reaped_, true);
  return *this;
}

bool ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         std::string& error) {
  if (!program.is_absolute()) {
    error = "not an absolute path: " + program.string();
    return false;
  }
  // Everything the child needs is made before the fork.
  const std::string programText = program.string();
  std::vector<std::string> texts;
  texts.push_back(program.filename().string());
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    ExecChild(programText.c_str(), argv.data(), parent, report[1]);
  }
  ::close(report[1]);
  // The pipe closes at a successful exec; otherwise the child reports errno.
  int code = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &code, sizeof code);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof code)) {
    ::waitpid(child, nullptr, 0);
    error = programText + ": " + std::strerror(code);
    return false;
  }
  pid_ = child;
  reaped_ = false;
  return true;
}

bool ChildProcess::Running() {
  if (pid_ == 0 || reaped_) return false;
  int status = 0;
  const pid_t got = ::waitpid(pid_, &status, WNOHANG);
  if (got == 0) return true;
  // Ended (reaped now), or not our child any more: either way it is gone.
  reaped_ = true;
  return false;
}

void ChildProcess::Terminate(int graceMs) {
  if (!Running()) return;
  ::kill(pid_, SIGTERM);
  for (int waited = 0; waited < graceMs; waited += 10) {
    if (!Running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path();
}

}  // namespace platform
