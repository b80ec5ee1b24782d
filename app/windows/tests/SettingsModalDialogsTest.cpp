/*
 * Drives the modal settings dialogs by setting text and clicking buttons, then checks what reached
 * the globals, the model or the settings behind them. Message boxes are diverted to a handler that
 * records the text and returns a preset answer, so a test can assert both what was asked and how
 * the dialog reacts to the reply. Child widgets are looked up by object name, which ties the tests
 * to those names. Most checks come in pairs: a refused or cancelled step leaves the data alone,
 * then an accepted one changes it.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QLabel>

#include "app/shell/AppOptions.h"
#include "app/windows/settings/BuildSymSettingsDlg.h"
#include "app/windows/settings/CloneDlg.h"
#include "app/windows/settings/ProgramOptionsDlg.h"
#include "app/windows/settings/PropertyDlg.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/UserPrompts.h"

namespace {

class SettingsModalDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler captures this fixture, so TearDown has to clear it before the fixture is
    // destroyed. It reads answer at the moment of each call, which lets a test change the reply
    // between two steps.
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      asked << QString::fromStdWString(std::wstring(text));
      return answer;
    });
  }
  void TearDown() override { platform::SetMessageBoxHandler(nullptr); }
  template <class W>
  static W* Find(QWidget* dialog, const char* name) {
    W* widget = dialog->findChild<W*>(QLatin1String(name));
    // A missing widget is reported as a failure with its name, but null is still returned, so a
    // caller that dereferences the result at once will crash.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QStringList asked;
  int answer = platform::kIdOk;
};

TEST_F(SettingsModalDialogs, ProgramOptionsRefusesALongWaitAndSetsNothing) {
  // These are process-wide globals, so the test sets its own starting values instead of relying on
  // what ran before.
  MaxProcesses = 4;
  MaxWaitTime = 20000;
  MaxBuildTries = 5;
  AppOptions options;
  ProgramOptionsDlg dlg(options, nullptr, nullptr, nullptr);
  // A valid value beside the invalid wait: it must not be stored either, because OK has to check
  // every box before it writes one.
  Find<QLineEdit>(&dlg, "edit_1113")->setText(QStringLiteral("7"));
  Find<QLineEdit>(&dlg, "edit_1141")->setText(QStringLiteral("3000000"));
  Find<QPushButton>(&dlg, "button_ok")->click();
  // The box takes seconds and the global holds a thousand times that: 2147483 is the last whole
  // number whose thousandfold fits a signed 32-bit integer.
  EXPECT_EQ(asked, QStringList{QStringLiteral("Enter a number between 0 and 2147483.")});
  EXPECT_EQ(MaxProcesses.load(), 4);
  EXPECT_NE(dlg.result(), QDialog::Accepted);

  Find<QLineEdit>(&dlg, "edit_1141")->setText(QStringLiteral("12.5"));
  Find<QPushButton>(&dlg, "button_ok")->click();
  EXPECT_EQ(MaxProcesses.load(), 7);
  EXPECT_EQ(MaxWaitTime.load(), 12500);
  // Still the one message from the first attempt; the second OK asked nothing.
  EXPECT_EQ(asked.size(), 1);
  MaxWaitTime = 20000;
}

TEST_F(SettingsModalDialogs, PropertiesAskBeforeDroppingEditedNotes) {
  ProjectPropertiesModel model;
  model.notes = L"old";
  std::wstring notes = L"old";
  int marks = 0;
  PropertyDlg dlg(model, notes, [&] { ++marks; });
  Find<QPlainTextEdit>(&dlg, "edit_1307")->setPlainText(QStringLiteral("new"));
  // Cancel must keep both the edited text in the box and the old notes in the caller's string.
  answer = platform::kIdCancel;
  dlg.reject();  // Esc
  EXPECT_EQ(asked, QStringList{QStringLiteral("Save changes to Project Notes?")});
  EXPECT_EQ(Find<QPlainTextEdit>(&dlg, "edit_1307")->toPlainText(), QStringLiteral("new"));
  EXPECT_EQ(notes, L"old");
  answer = platform::kIdYes;
  dlg.reject();
  EXPECT_EQ(notes, L"new");
  // Counts over both attempts, so the cancelled one did not mark the project.
  EXPECT_EQ(marks, 1);
}

TEST_F(SettingsModalDialogs, CloneMutationChoiceSelectsRandomlyMutate) {
  CloneDlg dlg(CloneSettings{});
  Find<QRadioButton>(&dlg, "radio_1026")->click();
  EXPECT_TRUE(Find<QRadioButton>(&dlg, "radio_1024")->isChecked());
  Find<QPushButton>(&dlg, "button_ok")->click();
  EXPECT_EQ(dlg.Result().exact, 0);
  EXPECT_EQ(dlg.Result().paramsOnly, 0);
}

TEST_F(SettingsModalDialogs, EvaluationSymbolsHideTheSegments) {
  GPSettings settings;
  GPMarkets build, eval;
  int marks = 0;
  ProjectAccess project{&settings, &build, &eval, nullptr, [&] { ++marks; }};
  BuildSymSettingsDlg evaluation(BuildSymbolsModel::kEvaluation, project);
  EXPECT_EQ(evaluation.windowTitle(), QStringLiteral("Evaluation Symbols"));
  EXPECT_EQ(Find<QGroupBox>(&evaluation, "group_dates")->title(), QStringLiteral("Evaluation Date Range"));
  // Tests isHidden rather than isVisible: the dialog is never shown, so isVisible would be false
  // for every child whatever the mode.
  EXPECT_TRUE(Find<QSlider>(&evaluation, "slider_1006")->isHidden());
  Find<QPushButton>(&evaluation, "button_cancel")->click();
  EXPECT_EQ(marks, 0);

  BuildSymSettingsDlg building(BuildSymbolsModel::kBuild, project);
  EXPECT_FALSE(Find<QSlider>(&building, "slider_1006")->isHidden());
  Find<QPushButton>(&building, "button_ok")->click();
  EXPECT_EQ(building.result(), QDialog::Accepted);
}

TEST_F(SettingsModalDialogs, SegmentSlidersFollowKeysAndClicksOnTheTrack) {
  GPSettings settings;
  settings.TrainFraction = 0.6;
  settings.TestFraction = 0.2;
  settings.ValidateFraction = 0.2;
  GPMarkets build, eval;
  int marks = 0;
  ProjectAccess project{&settings, &build, &eval, nullptr, [&] { ++marks; }};
  BuildSymSettingsDlg dlg(BuildSymbolsModel::kBuild, project);
  // Shown so that the layout gives the sliders their real size, which the click position below is
  // computed from.
  dlg.show();
  auto* training = Find<QSlider>(&dlg, "slider_1006");
  auto* test = Find<QSlider>(&dlg, "slider_1029");
  auto* validation = Find<QSlider>(&dlg, "slider_1030");

  training->setFocus();
  QTest::keyClick(training, Qt::Key_Right);  // 61 %: the validation segment gives way
  EXPECT_EQ(training->value(), 61);
  // The three segments share 100 %: training went from 60 to 61 and test stayed at 20, leaving 100
  // - 61 - 20 = 19.
  EXPECT_EQ(validation->value(), 19);
  EXPECT_TRUE(Find<QLabel>(&dlg, "static_1012")->text().startsWith(QStringLiteral("(61%)")));

  // A click on the track right of the handle pages the test slider up.
  QTest::mouseClick(test, Qt::LeftButton, {}, QPoint(test->width() - 3, test->height() / 2));
  ASSERT_GT(test->value(), 20);
  // The page step is the slider's own, so the new value is read back rather than assumed.
  const int testPct = test->value();
  EXPECT_TRUE(Find<QLabel>(&dlg, "static_1013")->text().startsWith(QStringLiteral("(%1%)").arg(testPct)));
  // With training at 61, the other two share 39; a test value of 30 would leave 9.
  EXPECT_EQ(validation->value(), 39 - testPct);

  Find<QPushButton>(&dlg, "button_ok")->click();
  EXPECT_NEAR(settings.TrainFraction, 0.61, 1e-9);
  EXPECT_NEAR(settings.TestFraction, testPct / 100.0, 1e-9);
  EXPECT_NEAR(settings.ValidateFraction, 0.39 - testPct / 100.0, 1e-9);
  // Moving the sliders twice adds no marks of its own; the total after OK is one.
  EXPECT_EQ(marks, 1);
}

}  // namespace
