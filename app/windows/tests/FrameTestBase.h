#pragma once
// The main program started for a window test: its settings store and symbol
// library in a private folder, its prompts answered by the test and recorded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "app/windows/MainFrame.h"
#include "app/windows/VarkelApp.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "ui/ModalRun.h"
#include "ui/QtPrompts.h"

class FrameTestBase : public ::testing::Test {
 protected:
  // Makes the test's folder, named after `name` and the process, and points the
  // settings store and the user folders at it.
  void UseFolder(const std::string& name) {
    folder_ = std::filesystem::temp_directory_path() / ("varkel-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    platform::SettingsStore::SetLocationOverride(folder_);
    platform::SetUserFoldersOverride(folder_.wstring(), folder_.wstring());
  }
  // Starts the program with `arguments` as its command line; every message box
  // is answered No. Unless kept, the project that start-up opened is closed and
  // the questions of start-up forgotten, so that the test starts from a window
  // without a project.
  void StartApp(const QStringList& arguments = {}, bool keepProject = false) {
    // As the program does, before the window exists; the test answers the boxes.
    ui::InstallQtPrompts(nullptr);
    Answer(platform::kIdNo);
    app_ = std::make_unique<VarkelApp>();
    ASSERT_TRUE(app_->InitInstance(arguments));
    frame = app_->Frame();
    if (keepProject) return;
    frame->Projects().CloseProject();
    frame->UpdateCommandUI();
    asked.clear();
  }
  // Ends the program without the save question.
  void StopApp() {
    if (app_ == nullptr) return;
    if (frame != nullptr && frame->Project() != nullptr) frame->Project()->modified = false;
    app_->ExitInstance();
    app_.reset();
    frame = nullptr;
  }
  void TearDown() override {
    StopApp();
    ui::SetModalHandler(nullptr);
    platform::SetMessageBoxHandler(nullptr);
    platform::SetFileDialogHandler(nullptr);
    GlobalStopFlag = 0;
    platform::SettingsStore::SetLocationOverride({});
    platform::SetUserFoldersOverride(L"", L"");
    std::filesystem::remove_all(folder_);
  }
  // Answers every message box with `button` and keeps "caption|text" of each.
  void Answer(int button) {
    platform::SetMessageBoxHandler([this, button](std::wstring_view caption, std::wstring_view text, int) {
      asked << QString::fromStdWString(std::wstring(caption) + L"|" + std::wstring(text));
      return button;
    });
  }

  std::filesystem::path folder_;
  std::unique_ptr<VarkelApp> app_;
  MainFrame* frame = nullptr;
  QStringList asked;
};
