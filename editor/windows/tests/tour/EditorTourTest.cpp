// Every window of the strategy editor, at the size it opens at on a screen of
// 1600 by 1000 and in a fixed font, shows its labels, buttons, column headings,
// cells and tab captions whole.

#include <gtest/gtest.h>

#include <QStringList>

#include "editor/tour/EditorTour.h"
#include "editor/windows/EditorApp.h"
#include "editor/windows/EditorFrame.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "testsupport/ScratchFolder.h"
#include "ui/ModalRun.h"
#include "ui/tour/ClippedTexts.h"

namespace {

TEST(EditorTour, NoWindowCutsItsTextsShort) {
  ScratchFolder scratch;
  platform::SettingsStore::SetLocationOverride(scratch.path());
  ui::UseTourFont();
  EditorApp app;
  ASSERT_TRUE(app.InitInstance({}));
  platform::SetMessageBoxHandler([](std::wstring_view, std::wstring_view, int) { return platform::kIdNo; });

  QStringList visited, clipped;
  TourEditor(*app.Frame(), [&](const QString& name, QWidget& window) {
    visited << name;
    for (const QString& text : ui::ClippedTexts(window)) clipped << name + QStringLiteral(": ") + text;
  });
  EXPECT_GE(visited.size(), 15) << visited.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(visited.contains(QStringLiteral("Options")));
  EXPECT_TRUE(visited.contains(QStringLiteral("Options, Quick Access Toolbar")));
  EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();

  app.ExitInstance();
  ui::SetModalHandler(nullptr);
  platform::SetMessageBoxHandler(nullptr);
  platform::SettingsStore::SetLocationOverride({});
}

}  // namespace
