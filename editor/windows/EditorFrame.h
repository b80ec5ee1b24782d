#pragma once
// The editor's main window: the ribbon (File menu, the Code Type gallery, the
// View toggles), the four tabs of the strategy, the Strategy Code and Messages
// panes, and the answer to the main program's close request.

#include <QMainWindow>
#include <array>
#include <functional>

#include "editor/document/EditorDocument.h"

class CodePane;
class EditorTab;
class QListWidget;
class QTabWidget;
namespace platform {
class SettingsStore;
}
namespace ui {
class RibbonBar;
}

namespace editor_cmd {
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kSaveNinjaScript = 119;
inline constexpr int kSaveMT4 = 120;
inline constexpr int kCopyStrategy = 118;
inline constexpr int kCodeType = 123;
inline constexpr int kOptions = 124;
inline constexpr int kStrategyCodePane = 117;
inline constexpr int kMessagesPane = 32803;
inline constexpr int kStatusBar = 59393;
inline constexpr int kAbout = 57664;
inline constexpr int kHelp = 57667;
inline constexpr int kExit = 57665;
inline constexpr int kCopy = 57634;
inline constexpr int kClear = 57632;
inline constexpr int kTheme = 32900;  // the Theme button's own id
}  // namespace editor_cmd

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
};
