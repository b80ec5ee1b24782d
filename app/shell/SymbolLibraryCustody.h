#pragma once
// The user's symbol library, one per user and machine, kept by the program for
// its whole run: found and read at start-up (older locations and a file browser
// as fall-backs), backed up in ten rotating copies when it changed since the
// last backup, saved in the background while it has unsaved changes, and
// guarded by a lock that every user of it takes.

#include <filesystem>
#include <string>

#include "app/dialogs/SymbolLibState.h"

class SymbolLibraryCustody {
 public:
  // `appData` is the user's application-data folder; empty when there is none.
  explicit SymbolLibraryCustody(std::wstring appData);

  // The library, its lock and its modified mark, as its editors share them.
  SymbolLibState& State() { return state_; }
  SymbolLib& Library() { return state_.library; }
  platform::Event& Lock() { return state_.lock; }
  bool Modified() const { return state_.modified != 0; }
  // The library's editors call this after each change.
  void MarkModified();

  // Reads the library at start-up and makes the backup; `nextBackup` is the
  // number of the backup to write next (1..10), advanced when one is written.
  // True when a library was read.
  bool Open(int& nextBackup);
  // Writes the library to the standard file; true when it was written. A failed
  // save is reported and keeps the modified flag, so closing saves it again.
  bool Save();
  // The background save: when the library has changes, the last attempt did not
  // fail since then, and the lock is free.
  void AutoSave();

  std::filesystem::path StandardFile() const;
  std::filesystem::path BackupFile(int number) const;

 private:
  bool ReadFrom(const std::filesystem::path& path);
  void Backup(const std::filesystem::path& read, int& nextBackup) const;

  std::wstring appData_;
  SymbolLibState state_;
  bool retrySave_ = true;  // cleared by a failed save, set again by MarkModified
};

inline constexpr const wchar_t* kLibraryFolder = L"QV_SymbolLib_v30";
