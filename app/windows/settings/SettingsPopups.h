#pragma once
// The build-settings pop-ups of the ribbon: which dialog each settings button
// drops down, and the one open pop-up per button (pressing the button again
// closes it). Each opening reads the project afresh.

#include <QObject>
#include <QPointer>
#include <functional>

#include "app/dialogs/ProjectAccess.h"

class SettingsPopup;
class QWidget;

// The dialog of a ribbon settings button, or null for any other command.
SettingsPopup* MakeSettingsPopup(int command, const ProjectAccess& project, std::function<void(bool)> stressTestsOn,
                                 QWidget* parent);

class SettingsPopupHost : public QObject {
  Q_OBJECT
 public:
  explicit SettingsPopupHost(QObject* parent = nullptr) : QObject(parent) {}

  // Opens the command's pop-up below `anchor`, or closes it when it is open.
  // False when the command has no pop-up or no project is open.
  bool Toggle(int command, QWidget* anchor, const ProjectAccess& project, std::function<void(bool)> stressTestsOn);
  SettingsPopup* Open() const;

 private:
  QPointer<SettingsPopup> open_;
  int openCommand_ = 0;
};
