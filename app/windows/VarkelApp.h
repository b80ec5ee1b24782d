#pragma once
// The program's application object: starts the program in its fixed order
// (queue and flags, settings, fonts, themes, main window, layout) and shuts it
// down.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/SettingsStore.h"

class MainFrame;
class SymbolLibraryCustody;

class VarkelApp {
 public:
  VarkelApp();
  ~VarkelApp();

  // False ends the program. `arguments` is the command line after the program's
  // name: one argument is a project file to open; none reopens the project open
  // at the last close; a project that cannot be opened gives way to a new one.
  bool InitInstance(const QStringList& arguments = {});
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
  void OpenStartProject(const QStringList& arguments);
  // A project from before the symbol library kept every symbol: its missing
  // symbols are offered for adding.
  void OfferMissingSymbols();

  platform::SettingsStore settings_;
  std::unique_ptr<SymbolLibraryCustody> symbolLibrary_;
  std::unique_ptr<MainFrame> frame_;
  int welcomeDlgFlag_ = 0;
};

// Settings name of the last theme chosen.
inline constexpr const wchar_t* kRecentVisualThemeValue = L"RecentVisualTheme";
// Settings name of the number of the next symbol-library backup.
inline constexpr const wchar_t* kNumBackupValue = L"numBackup";
