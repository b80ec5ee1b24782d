#pragma once
// The symbol library as the whole program shares it: the library, the event that
// serves as its lock (set = free) and the mark that it holds unsaved changes.
// Every change on the user-interface thread takes the lock without a time limit;
// the main window's auto-save only tries it, so it never waits behind an edit and
// never saves a half-made one.

#include <atomic>
#include <cstdint>

#include "data/SymbolLib.h"
#include "platform/Event.h"
#include "platform/EventLock.h"

struct SymbolLibState {
  SymbolLib library;
  platform::Event lock{true, true};
  std::atomic<std::int32_t> modified{0};
};

// Holds the library lock for one change; releasing marks the library modified.
class SymbolLibEdit {
 public:
  explicit SymbolLibEdit(SymbolLibState& state) : state_(state), lock_(state.lock) {}
  ~SymbolLibEdit() { Release(); }
  SymbolLibEdit(const SymbolLibEdit&) = delete;
  SymbolLibEdit& operator=(const SymbolLibEdit&) = delete;
  void Release() {
    if (!lock_.Held()) return;
    state_.modified = 1;
    lock_.Release();
  }

 private:
  SymbolLibState& state_;
  platform::EventLock lock_;
};
