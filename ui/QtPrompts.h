#pragma once
// The Qt side of the platform's prompts: message boxes, file and folder dialogs,
// the clipboard and help topics, owned by the main window. Installed once the
// main window exists; RemoveQtPrompts puts the headless forms back.

#include <QString>
#include <QStringList>
#include <string>

class QWidget;

namespace ui {

void InstallQtPrompts(QWidget* mainWindow);
// The prompts installed before the main window existed are owned by it from now on.
void SetQtPromptsOwner(QWidget* mainWindow);
void RemoveQtPrompts();

// "Projects (*.gpstrat)|*.gpstrat|All Files (*.*)|*.*||" as Qt's name filters.
QStringList QtNameFilters(const std::wstring& filter);

// Standard buttons of a message box's button set (the set's low four bits).
int QtButtonsOf(int style);
// The button id of the platform for a Qt standard button.
int ButtonIdOf(int standardButton);

}  // namespace ui
