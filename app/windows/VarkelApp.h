#pragma once
// The program's application object: starts the program in its fixed order
// (queue and flags, settings, fonts, themes, main window, layout) and shuts it
// down.

#include <QString>
#include <memory>

#include "platform/SettingsStore.h"

class MainFrame;
class SymbolLibraryCustody;

class VarkelApp {
 public:
  VarkelApp();
  ~VarkelApp();

  // False ends the program.
  bool InitInstance();
  int ExitInstance();

  // Applies the theme of a Theme menu command and keeps it for the next start.
  void SelectTheme(int command);

  MainFrame* Frame() const { return frame_.get(); }
  // The user's symbol library, read at start-up.
  SymbolLibraryCustody* SymbolLibrary() const { return symbolLibrary_.get(); }
  platform::SettingsStore& Settings() { return settings_; }

  int WelcomeDlgFlag() const { return welcomeDlgFlag_; }

 private:
  void ApplyTheme(int command);
  void PlaceWindowByDefault();

  void OpenSymbolLibrary();

  platform::SettingsStore settings_;
  std::unique_ptr<SymbolLibraryCustody> symbolLibrary_;
  std::unique_ptr<MainFrame> frame_;
  int welcomeDlgFlag_ = 0;
};

// Settings name of the last theme chosen.
inline constexpr const wchar_t* kRecentVisualThemeValue = L"RecentVisualTheme";
// Settings name of the number of the next symbol-library backup.
inline constexpr const wchar_t* kNumBackupValue = L"numBackup";
