/*
 * Counts Ctrl-C presses in one process-wide atomic. Each catcher remembers the count at its
 * creation, so nested catchers see the same press independently, and only the outermost installs
 * and restores the handler.
 */
#include "cli/CliInterrupt.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

std::atomic<std::int64_t> presses{0};
int catchers = 0;  // only the main thread makes catchers
struct sigaction previous {};

extern "C" void OnInterrupt(int) { presses.fetch_add(1); }

}  // namespace

InterruptCatcher::InterruptCatcher() : base_(presses.load()), seen_(base_) {
  if (catchers++ > 0) return;  // an outer catcher is already in place
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  installed_ = ::sigaction(SIGINT, &action, &previous) == 0;
}

InterruptCatcher::~InterruptCatcher() {
  --catchers;
  if (installed_) ::sigaction(SIGINT, &previous, nullptr);
}

bool InterruptCatcher::Interrupted() const { return presses.load() > base_; }

// Presses between two calls are reported together: if three arrive, the next call returns true and
// the one after it false.
bool InterruptCatcher::NewPress() {
  const std::int64_t now = presses.load();
  if (now == seen_) return false;
  seen_ = now;
  return true;
}

void InterruptCatcher::WaitUntilInterrupted() const {
  while (!Interrupted()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
