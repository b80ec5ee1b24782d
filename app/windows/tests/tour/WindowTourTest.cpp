// Every window of the main program, at the size it opens at on a screen of
// 1600 by 1000 and in a fixed font, shows its labels, buttons, column headings,
// cells and tab captions whole.

#include <gtest/gtest.h>

#include <QStringList>

#include "app/shell/DialogFont.h"
#include "app/tour/MainProgramTour.h"
#include "app/windows/tests/FrameTestBase.h"
#include "core/SharedGlobals.h"
#include "ui/tour/ClippedTexts.h"

namespace {

class WindowTourTest : public FrameTestBase {};

TEST_F(WindowTourTest, NoWindowCutsItsTextsShort) {
  UseFolder("window-tour");
  MaxProcesses = 2;
  StartApp();
  ProgramDialogFonts().SetFont(L"DejaVu Sans", 9);
  ui::UseTourFont();
  frame->resize(1440, 900);
  frame->show();
  ASSERT_TRUE(OpenBuiltSampleProject(*frame, folder_, std::filesystem::path(VARKEL_SAMPLES_DIR) / "daily.txt"));

  QStringList visited, clipped;
  TourMainProgram(*frame, [&](const QString& name, QWidget& window) {
    visited << name;
    for (const QString& text : ui::ClippedTexts(window)) clipped << name + QStringLiteral(": ") + text;
  });
  EXPECT_GE(visited.size(), 45) << visited.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
