/*
 * Saves the library when marked modified, clearing the mark before the lock is released.
 */
#include "app/dialogs/SymbolLibState.h"

bool AutoSaveSymbolLibrary(SymbolLibState& state, const std::function<void(SymbolLib&)>& save) {
  if (state.modified == 0) return false;
  platform::EventLock held(state.lock, 0);
  if (!held) return false;
  save(state.library);
  state.modified = 0;
  return true;
}
