#pragma once
// The program's application object: starts the program in its fixed order
// (queue and flags, settings, fonts, themes, main window, layout) and shuts it
// down.

#include <QString>
#include <memory>

#include "platform/SettingsStore.h"

class MainFrame;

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
  platform::SettingsStore& Settings() { return settings_; }

  int WelcomeDlgFlag() const { return welcomeDlgFlag_; }

 private:
  void ApplyTheme(int command);
  void PlaceWindowByDefault();

  platform::SettingsStore settings_;
  std::unique_ptr<MainFrame> frame_;
  int welcomeDlgFlag_ = 0;
};

// Settings name of the last theme chosen.
inline constexpr const wchar_t* kRecentVisualThemeValue = L"RecentVisualTheme";
