#pragma once
// A program's ribbon customization at work: it puts the user's Quick Access
// Toolbar and hidden tabs on the ribbon, runs the Customize dialog ("Options")
// for the File menu and for the ribbon's own requests, and keeps every change
// in the program's settings.

#include <QObject>
#include <functional>

#include "ui/model/RibbonCustomize.h"

namespace platform {
class SettingsStore;
}

namespace ui {

class RibbonBar;

class RibbonCustomizer : public QObject {
  Q_OBJECT

 public:
  // Reads the kept customization and applies it. `changed` runs after every
  // change reaches the ribbon (the owner then refreshes its commands' states).
  RibbonCustomizer(RibbonBar& ribbon, const CommandCatalogue& commands, platform::SettingsStore& settings,
                   QWidget* owner, std::function<void()> changed);

  const RibbonCustomization& Customization() const { return customization_; }
  // The dialog, opened on the ribbon's page (0) or the Quick Access Toolbar's (1).
  void ShowDialog(int page);

 private:
  void Apply();
  void Keep(const RibbonCustomization& customization);

  RibbonBar& ribbon_;
  const CommandCatalogue& commands_;
  platform::SettingsStore& settings_;
  QWidget* owner_;
  std::function<void()> changed_;
  RibbonCustomization customization_;
};

}  // namespace ui
