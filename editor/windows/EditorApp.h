#pragma once
// The editor program's application object: start-up in its fixed order
// (settings, looks, main window, the document from the command line, the
// close-request channel) and shutdown.

#include <QStringList>
#include <memory>

#include "editor/document/EditorDocument.h"
#include "platform/SettingsStore.h"

class CloseRequestServer;
class EditorFrame;

class EditorApp {
 public:
  EditorApp();
  ~EditorApp();

  // `arguments` without the program name: at most one, the path of a strategy
  // file, taken as a path whatever it starts with. False ends the program.
  bool InitInstance(const QStringList& arguments);
  int ExitInstance();

  void SelectLook(int command);

  EditorFrame* Frame() const { return frame_.get(); }
  EditorDocument& Document() { return document_; }
  CloseRequestServer* Channel() const { return channel_.get(); }

 private:
  void ApplyLook(int command);

  platform::SettingsStore settings_;
  EditorDocument document_;
  std::unique_ptr<EditorFrame> frame_;
  std::unique_ptr<CloseRequestServer> channel_;
};

// Settings name of the look last chosen.
inline constexpr const wchar_t* kEditorLookValue = L"Look";
