/*
 * Starts the editor and shuts it down. The frame is built over the document and settings held
 * here, then prompts, messages and the stored look are tied to it, a document is loaded and the
 * close-request channel opens last. The order matters: prompts, look and channel all work on the
 * frame, so it has to exist first and go last.
 */
#include "editor/windows/EditorApp.h"

#include <QApplication>

#include "editor/document/EditorCommands.h"
#include "editor/frame/EditorInfo.h"
#include "editor/frame/EditorLooks.h"
#include "editor/windows/CloseRequestServer.h"
#include "editor/windows/EditorFrame.h"
#include "platform/UserPrompts.h"
#include "ui/QtPrompts.h"
#include "ui/ThemePalette.h"

EditorApp::EditorApp() : settings_(MakeEditorSettings()) {}

EditorApp::~EditorApp() {
  // `ExitInstance` leaves no frame behind, so after an explicit exit or a failed start the
  // shutdown does not run a second time.
  if (frame_) ExitInstance();
}

bool EditorApp::InitInstance(const QStringList& arguments) {
  QApplication::setApplicationName(QString::fromWCharArray(kEditorApplicationName));
  QApplication::setOrganizationName(QStringLiteral("Quenlor Software"));
  frame_ = std::make_unique<EditorFrame>(document_, settings_);
  frame_->SetLookHandler([this](int command) { SelectLook(command); });
  ui::InstallQtPrompts(frame_.get());
  platform::SetMainWindowTextHandler([frame = frame_.get()](std::wstring_view text) {
    frame->AddMessage(QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size())));
  });
  ApplyLook(settings_.GetInt(EditorSettingsSection(), kEditorLookValue, kDefaultEditorLook));

  // A new strategy comes first, so the window has a document to show when no file is named.
  frame_->NewDocument();
  // The one argument is a file's path, also when it starts with "/" or "-".
  if (!arguments.isEmpty() && !frame_->OpenDocument(arguments.front())) {
    ExitInstance();
    return false;
  }
  frame_->resize(1280, 800);
  frame_->show();

  channel_ = std::make_unique<CloseRequestServer>([this] { return frame_->AnswerCloseRequest(); },
                                                  [this] {
                                                    if (frame_->isMinimized()) frame_->showNormal();
                                                    frame_->raise();
                                                    frame_->activateWindow();
                                                  });
  channel_->Listen();
  return true;
}

int EditorApp::ExitInstance() {
  // The channel's callbacks and the message handler point to the frame, so they are removed before
  // it is destroyed.
  channel_.reset();
  platform::SetMainWindowTextHandler(nullptr);
  ui::RemoveQtPrompts();
  frame_.reset();
  return 0;
}

void EditorApp::SelectLook(int command) {
  ApplyLook(command);
  settings_.WriteInt(EditorSettingsSection(), kEditorLookValue, command);
}

void EditorApp::ApplyLook(int command) {
  const EditorLook* look = EditorLookByCommand(command);
  // A number that matches no look, for example from stored settings, falls back to the default.
  // That default must be in the list, as `look` is used from here on without another check.
  if (look == nullptr) look = EditorLookByCommand(kDefaultEditorLook);
  for (const VisualTheme& theme : VisualThemes())
    if (theme.name == look->themeName) QApplication::setPalette(MakeQtPalette(theme.look));
  frame_->ApplyCodeColours(look->themeName);
}
