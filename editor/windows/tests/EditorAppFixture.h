#pragma once
// The editor program on settings of its own for one test, with every prompt
// hook the test sets cleared after it.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "editor/windows/EditorApp.h"
#include "editor/windows/EditorFrame.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "testsupport/ScratchFolder.h"
#include "ui/ModalRun.h"

class EditorAppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SettingsStore::SetLocationOverride(scratch.path() / "settings");
    app = std::make_unique<EditorApp>();
  }
  void TearDown() override {
    ui::SetModalHandler({});
    app->ExitInstance();
    app.reset();
    platform::SetMessageBoxHandler({});
    platform::SetFileDialogHandler({});
    platform::SetHelpTopicHandler(nullptr);
    platform::SetMainWindowTextHandler(nullptr);
    platform::SettingsStore::SetLocationOverride({});
  }

  void StartApp(const QStringList& arguments = {}) {
    ASSERT_TRUE(app->InitInstance(arguments));
    frame = app->Frame();
  }

  ScratchFolder scratch;
  std::unique_ptr<EditorApp> app;
  EditorFrame* frame = nullptr;
};
