#include "platform/MappedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// The mapped pages of the files held, for the bus-error handler: a page that can
// no longer be read (the file was shortened, its storage failed) raises SIGBUS.
struct GuardSlot {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};  // 0: no pages guarded
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> lost{false};
};
constexpr int kGuardSlots = 64;
GuardSlot guardSlots[kGuardSlots];

struct sigaction previousBusAction;
std::size_t pageBytes = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (info->si_code > 0) {  // a fault of this thread, not a signal sent
    for (GuardSlot& slot : guardSlots) {
      const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
      if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire)) continue;
      // The page reads as zeros from now on. (mmap is a bare system call: safe here.)
      void* page = reinterpret_cast<void*>(address & ~(pageBytes - 1));
      if (mmap(page, pageBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
        slot.lost.store(true, std::memory_order_relaxed);
        return;
      }
    }
  }
  // Not a guarded page: what would have happened without this handler.
  if ((previousBusAction.sa_flags & SA_SIGINFO) != 0 && previousBusAction.sa_sigaction != nullptr) {
    previousBusAction.sa_sigaction(signal, info, context);
    return;
  }
  if ((previousBusAction.sa_flags & SA_SIGINFO) == 0 && previousBusAction.sa_handler != SIG_DFL &&
      previousBusAction.sa_handler != SIG_IGN) {
    previousBusAction.sa_handler(signal);
    return;
  }
  if (info->si_code <= 0 && previousBusAction.sa_handler == SIG_IGN) return;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // A fault repeats when the handler returns, now ending the process; a sent signal is sent again.
  if (info->si_code <= 0) raise(signal);
}

bool InstallGuard() {
  static const bool installed = [] {
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) pageBytes = static_cast<std::size_t>(page);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &previousBusAction) == 0;
  }();
  return installed;
}

int TakeGuardSlot() {
  for (int i = 0; i < kGuardSlots; ++i) {
    bool expected = false;
    if (guardSlots[i].taken.compare_exchange_strong(expected, true)) return i;
  }
  return -1;
}

std::string Cause(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

}  // namespace

bool MappedFile::Open(const std::filesystem::path& path) {
  Close();
  error_.clear();
  if (!InstallGuard()) {
    error_ = "no handler for unreadable pages";
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = Cause("open");
    return false;
  }
  const auto fail = [&](std::string cause) {
    error_ = std::move(cause);
    ::close(fd);
    Close();
    return false;
  };

  struct stat status {};
  if (fstat(fd, &status) != 0) return fail(Cause("fstat"));
  if (!S_ISREG(status.st_mode) || status.st_size < 0) return fail("not a regular file");
  size_ = static_cast<std::size_t>(status.st_size);
  // Whole pages are mapped; the partial last page is copied into the page of
  // zeros behind them, which so always holds the final NUL.
  const std::size_t whole = size_ / pageBytes * pageBytes;
  const std::size_t tail = size_ - whole;
  reserved_ = whole + pageBytes;
  void* region = mmap(nullptr, reserved_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) {
    reserved_ = 0;
    return fail(Cause("mmap"));
  }
  base_ = static_cast<char*>(region);

  if (whole > 0) {
    guard_ = TakeGuardSlot();
    if (guard_ < 0) return fail("too many files mapped at once");
    GuardSlot& slot = guardSlots[guard_];
    slot.lost.store(false, std::memory_order_relaxed);
    slot.end.store(reinterpret_cast<std::uintptr_t>(base_ + whole), std::memory_order_release);
    slot.begin.store(reinterpret_cast<std::uintptr_t>(base_), std::memory_order_release);
    if (mmap(base_, whole, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0) == MAP_FAILED)
      return fail(Cause("mmap"));
  }
  for (std::size_t done = 0; done < tail;) {
    const ssize_t got = pread(fd, base_ + whole + done, tail - done, static_cast<off_t>(whole + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(Cause("read"));
    if (got == 0) {  // shortened since fstat: the rest stays zeros
      tailLost_ = true;
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  mprotect(base_ + whole, pageBytes, PROT_READ);
  ::close(fd);  // the mapping keeps the file
  return true;
}

void MappedFile::Close() {
  if (guard_ >= 0) guardSlots[guard_].begin.store(0, std::memory_order_release);
  if (base_ != nullptr) munmap(base_, reserved_);
  if (guard_ >= 0) {
    guardSlots[guard_].end.store(0, std::memory_order_release);
    guardSlots[guard_].taken.store(false, std::memory_order_release);
  }
  base_ = nullptr;
  size_ = reserved_ = 0;
  guard_ = -1;
  tailLost_ = false;
}

bool MappedFile::Incomplete() const {
  return tailLost_ || (guard_ >= 0 && guardSlots[guard_].lost.load(std::memory_order_relaxed));
}

}  // namespace platform
