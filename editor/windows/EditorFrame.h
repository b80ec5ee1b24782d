#pragma once
// The editor's main window: the ribbon (File menu, the Code Type gallery, the
// View toggles), the four tabs of the strategy, the Strategy Code and Messages
// panes, and the answer to the main program's close request.

#include <QMainWindow>
#include <array>
#include <functional>

#include "editor/document/EditorDocument.h"
#include "editor/frame/EditorCommandIds.h"
#include "ui/model/RecentFiles.h"

class CodePane;
class EditorTab;
class QListWidget;
class QTabWidget;
namespace platform {
class SettingsStore;
}
namespace ui {
class RibbonBar;
class RibbonCustomizer;
}


class EditorFrame : public QMainWindow {
  Q_OBJECT

 public:
  EditorFrame(EditorDocument& document, platform::SettingsStore& settings, QWidget* parent = nullptr);

  // A new strategy and an opened file, with what the windows show after them.
  void NewDocument();
  // False when the file was refused (a new strategy is shown instead).
  bool OpenDocument(const QString& path);

  void RunCommand(int id);
  // The Code Type command for a gallery item.
  void ChooseCodeType(int item);
  // The line "[date time]  text" in the Messages pane.
  void AddMessage(const QString& text);
  // 1 when the strategy was written to its file, else 0.
  int AnswerCloseRequest();

  void UpdateCodePane();
  void UpdateFrameTitle();
  void SelectCodeTypeItem();
  void UpdateCommandStates();
  // Colours of the look by its visual theme's name; refills the code.
  void ApplyCodeColours(const std::wstring& themeName);
  // Every tab (but `except`) shows the strategy again for an update hint.
  void RefreshTabs(int hint, EditorTab* except = nullptr);

  void SetLookHandler(std::function<void(int command)> handler) { lookHandler_ = std::move(handler); }
  QString LastMessage() const { return lastMessage_; }
  // File > Options and the ribbon's own requests: the Customize dialog on the
  // ribbon's page (0) or the Quick Access Toolbar's (1).
  void ShowRibbonCustomizeDialog(int page);
  const RecentFiles& Recent() const { return recent_; }
  bool IsCommandEnabled(int id) const;

 signals:
  // A command that reached no handler.
  void commandUnhandled(int id);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildRibbon();
  void BuildPanes();
  void AfterReady(const std::vector<std::wstring>& findings);
  void PostFindings(const std::vector<std::wstring>& findings);
  bool AskToSaveChanges();
  // The file goes to the top of the File menu's recent documents, kept in the settings.
  void RememberFile(const std::wstring& path);
  void ShowRecentFiles();
  void OpenRecentFile(int id);
  // Copy, Cut, Paste and Undo in the window that has the keyboard focus.
  void EditInFocus(int id);
  void CopyCode();
  void ShowAbout();
  void TogglePane(int id);
  // The selected Messages lines, each with its line break, to the clipboard.
  void CopySelectedMessages();

  EditorDocument& document_;
  platform::SettingsStore& settings_;
  ui::RibbonBar* ribbon_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::array<EditorTab*, 4> pages_{};
  CodePane* code_ = nullptr;
  QListWidget* messages_ = nullptr;
  QString lastMessage_;
  std::function<void(int)> lookHandler_;
  ui::RibbonCustomizer* customizer_ = nullptr;  // the ribbon's child
  RecentFiles recent_;
};
