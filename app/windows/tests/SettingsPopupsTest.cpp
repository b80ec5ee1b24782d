/*
 * Opens the settings popups through their factory, works their controls and checks what OK, Cancel
 * and Reset leave in the settings. The popups reach the data through one access structure that
 * points at the fixture's own settings, markets and metrics, and its callback counts how often the
 * project is marked as modified. Message boxes are recorded and answered with OK. The list tests
 * emit the table's signals directly, and the last test goes through the host that toggles a popup
 * under a ribbon button.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "app/frame/CommandIds.h"
#include "app/windows/settings/BuildListDlg.h"
#include "app/windows/views/ConsiderIncludeCtrl.h"
#include "app/windows/settings/SettingsPopup.h"
#include "app/windows/settings/SettingsPopups.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/UserPrompts.h"

namespace {

class SettingsPopups : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      asked << QString::fromStdWString(std::wstring(text));
      return platform::kIdOk;
    });
    // The structure holds pointers into this fixture, so a value stored by a popup can be read
    // straight from the members, and the popups must not outlive the test.
    project.settings = &settings;
    project.buildMarkets = &build;
    project.evalMarkets = &eval;
    project.metrics = &metrics;
    project.markModified = [this] { ++marks; };
    metrics.Add(0);
  }
  void TearDown() override { platform::SetMessageBoxHandler(nullptr); }

  template <class W>
  static W* Find(QWidget* dialog, const char* name) {
    W* widget = dialog->findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static void Click(QWidget* dialog, const char* name) {
    // Looked up as the common button base class, so the same helper serves push buttons and the
    // small arrow buttons. A missing one fails in Find and is then skipped instead of crashing.
    QAbstractButton* button = Find<QAbstractButton>(dialog, name);
    if (button != nullptr) button->click();
  }

  GPSettings settings;
  GPMarkets build, eval;
  GPArrayF<std::int32_t> metrics;
  ProjectAccess project;
  int marks = 0;
  QStringList asked;
};

TEST_F(SettingsPopups, OkWithoutChangeLeavesTheProjectUnmodified) {
  for (int command : {cmd::kGPSettings, cmd::kStressTesting, cmd::kLockOptions, cmd::kNeuralNetIndicator,
                      cmd::kOrderPlacing, cmd::kParameterRanges}) {
    std::unique_ptr<SettingsPopup> dlg(MakeSettingsPopup(command, project, nullptr, nullptr));
    ASSERT_NE(dlg, nullptr) << command;
    Click(dlg.get(), "button_ok");
    EXPECT_EQ(dlg->result(), QDialog::Accepted) << command;
    // The counter is not reset between popups, so zero must hold after each one in turn.
    EXPECT_EQ(marks, 0) << command;
  }
  // The indicator and order-type lists mark the project on every OK.
  std::unique_ptr<SettingsPopup> types(MakeSettingsPopup(cmd::kOrderTypes, project, nullptr, nullptr));
  Click(types.get(), "button_ok");
  // The loop left the counter at zero, so this single mark comes from the order-type list alone.
  EXPECT_EQ(marks, 1);
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(SettingsPopups, TournamentSizeZeroIsRefusedOnceAndWritesNothing) {
  std::unique_ptr<SettingsPopup> dlg(MakeSettingsPopup(cmd::kGPSettings, project, nullptr, nullptr));
  // A valid entry next to the refused zero; the check of NumTopStrats below shows that it was not
  // stored on its own.
  Find<QLineEdit>(dlg.get(), "edit_1034")->setText(QStringLiteral("50"));
  Find<QLineEdit>(dlg.get(), "edit_1045")->setText(QStringLiteral("0"));
  Click(dlg.get(), "button_ok");
  EXPECT_EQ(asked, QStringList{QStringLiteral("Enter an integer between 1 and 1000000.")});
  EXPECT_NE(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(settings.NumTopStrats, 100);
  EXPECT_EQ(marks, 0);

  Find<QLineEdit>(dlg.get(), "edit_1045")->setText(QStringLiteral("1"));
  // The down arrow stops at 1, the lower end of the range named in the message.
  Click(dlg.get(), "spin_1046_down");
  EXPECT_EQ(Find<QLineEdit>(dlg.get(), "edit_1045")->text(), QStringLiteral("1"));
}

TEST_F(SettingsPopups, GPSettingsArrowsSitBesideTheirBoxes) {
  std::unique_ptr<SettingsPopup> dlg(MakeSettingsPopup(cmd::kGPSettings, project, nullptr, nullptr));
  // Positions are only meaningful once the dialog has been shown and laid out.
  dlg->show();
  for (const auto& [edit, arrows] : {std::pair{"edit_1351", "spin_1352"}, std::pair{"edit_1043", "spin_1044"},
                                     std::pair{"edit_1045", "spin_1046"}}) {
    const QWidget* box = Find<QWidget>(dlg.get(), edit);
    const QWidget* spin = Find<QWidget>(dlg.get(), arrows);
    // Both rectangles are mapped to the dialog's coordinates, so they compare correctly even if
    // the two widgets have different parents.
    const QRect boxAt(box->mapTo(dlg.get(), QPoint()), box->size());
    const QRect spinAt(spin->mapTo(dlg.get(), QPoint()), spin->size());
    EXPECT_GE(spinAt.left(), boxAt.right()) << arrows;
    // QRect::right() is left + width - 1, so touching widgets differ by 1: a box at 100 that is 40
    // wide has right 139, and arrows starting at 140 follow it directly.
    EXPECT_LE(spinAt.left() - boxAt.right(), 12) << arrows;
    // The vertical spans must overlap, otherwise arrows on another line of the dialog would pass
    // the two checks above.
    EXPECT_TRUE(spinAt.top() < boxAt.bottom() && boxAt.top() < spinAt.bottom()) << arrows;
  }
}

TEST_F(SettingsPopups, NeuralNetIndicatorShowsItsPicture) {
  std::unique_ptr<SettingsPopup> dlg(MakeSettingsPopup(cmd::kNeuralNetIndicator, project, nullptr, nullptr));
  const auto* picture = Find<QLabel>(dlg.get(), "picture_367");
  ASSERT_NE(picture, nullptr);
  // A label without a picture has a null pixmap of width 0, so this also catches an image that
  // failed to load.
  EXPECT_GE(picture->pixmap().width(), 96);
}

TEST_F(SettingsPopups, LockAllThenCancelChangesNothing) {
  std::unique_ptr<SettingsPopup> dlg(MakeSettingsPopup(cmd::kLockOptions, project, nullptr, nullptr));
  // The button ticks the boxes on screen only; Cancel then has to leave the settings as they were.
  Click(dlg.get(), "button_1281");
  EXPECT_TRUE(Find<QCheckBox>(dlg.get(), "check_1416")->isChecked());
  Click(dlg.get(), "button_cancel");
  EXPECT_EQ(settings.LockLongEntryConds, 0);
  EXPECT_EQ(settings.LockNNIndicator, 0);
  EXPECT_EQ(marks, 0);
}

TEST_F(SettingsPopups, StressTestOkTicksTheRibbonBox) {
  bool ribbon = false;
  std::unique_ptr<SettingsPopup> dlg(
      MakeSettingsPopup(cmd::kStressTesting, project, [&](bool on) { ribbon = on; }, nullptr));
  Find<QCheckBox>(dlg.get(), "check_1176")->setChecked(true);
  Find<QLineEdit>(dlg.get(), "edit_1171")->setText(QStringLiteral("40"));
  Click(dlg.get(), "button_ok");
  EXPECT_TRUE(ribbon);
  // With 40 typed in edit_1171, the stored level reads 50 after OK, not 40.
  EXPECT_EQ(settings.ConfidenceLevel, 50);
  EXPECT_EQ(settings.StressTest, 1);
}

TEST_F(SettingsPopups, IndicatorListSortsByHeadingAndClicksReachTheRowsItem) {
  std::unique_ptr<SettingsPopup> dlg(MakeSettingsPopup(cmd::kIndicators, project, nullptr, nullptr));
  auto* list = Find<ConsiderIncludeCtrl>(dlg.get(), "list_1052");
  ASSERT_EQ(list->rowCount(), 44);
  ASSERT_EQ(list->columnCount(), 4);
  // Rows count from 0 and the numbers in the first column from 1, so row 4 is item 5.
  EXPECT_EQ(list->item(4, 1)->text(), QStringLiteral("Adapt Variable MA"));
  // The designed widths at least, the Include column among them.
  const int designed[] = {30, 198, 60, 60};
  // The widths are given for 96 dpi and scaled to the screen: at 120 dpi, 198 becomes 198 * 120 /
  // 96 = 247 after integer division.
  for (int c = 0; c < 4; ++c) EXPECT_GE(list->columnWidth(c), designed[c] * list->logicalDpiX() / 96) << c;

  Click(dlg.get(), "button_1207");                 // Consider None
  emit list->cellClicked(2, 3);                    // row 3: Include sets both marks
  emit list->horizontalHeader()->sectionClicked(2);  // Consider, ascending: the empty marks first
  EXPECT_EQ(list->horizontalHeader()->sortIndicatorSection(), 2);
  EXPECT_EQ(list->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
  // Item 3 is the only one marked, so the ascending sort puts it last, in row 43 of 44.
  EXPECT_EQ(list->item(43, 0)->text(), QStringLiteral("3"));
  EXPECT_EQ(list->item(43, 2)->text(), QStringLiteral("X"));
  EXPECT_EQ(list->item(43, 2)->foreground().color(), QColor(62, 120, 179));
  EXPECT_EQ(list->item(43, 3)->foreground().color(), QColor(66, 169, 127));
  EXPECT_TRUE(list->item(43, 3)->font().bold());
  // Row 0 showing item 1 also means that the unmarked rows kept their number order in the sort.
  emit list->cellClicked(0, 2);  // the top row now shows item 1: Consider it
  EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("1")) << "a rebuild keeps the sorted order";
  EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("X"));
  emit list->horizontalHeader()->sectionClicked(0);  // the next click sorts the other way
  // The direction flips although the heading is a different one: the click on column 2 sorted
  // ascending, so this one on column 0 sorts descending and item 44 comes first.
  EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("44"));
  EXPECT_EQ(list->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  Click(dlg.get(), "button_ok");
  // Marks are stored by item, not by row: item n goes to index n - 1. Item 1 lands in index 0 and
  // item 3 in index 2, although the rows were reordered twice before OK.
  EXPECT_EQ(settings.BuildSetInd[0], 1);
  EXPECT_EQ(settings.BuildSetInd[2], 1);
  EXPECT_EQ(settings.MustUseInd[2], 1);
  EXPECT_EQ(settings.BuildSetInd[1], 0);
}

TEST_F(SettingsPopups, OrderTypesGreyWhatTheCodeTypeCannotWriteAndResetRestoresTheOrder) {
  // Set before the popup is made, so that the list is built for this code type.
  settings.CodeType = 3;  // AFL: no end-of-day or end-of-week exits
  std::unique_ptr<SettingsPopup> dlg(MakeSettingsPopup(cmd::kOrderTypes, project, nullptr, nullptr));
  auto* list = Find<ConsiderIncludeCtrl>(dlg.get(), "list_1051");
  ASSERT_EQ(list->rowCount(), 22);
  EXPECT_EQ(list->item(20, 1)->text(), QStringLiteral("Exit End-of-Day"));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(list->item(20, c)->foreground().color(), QColor(128, 128, 128)) << c;
  // A click on Include in a greyed row must leave the cell empty.
  emit list->cellClicked(20, 3);
  EXPECT_EQ(list->item(20, 3)->text(), QString());
  // Sorting by name moves item 1 off the top row, so that Reset has an order to restore.
  emit list->horizontalHeader()->sectionClicked(1);
  EXPECT_NE(list->item(0, 0)->text(), QStringLiteral("1"));
  Click(dlg.get(), "button_1076");  // Reset
  EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("1"));
  EXPECT_EQ(list->horizontalHeader()->sortIndicatorSection(), 0);
}

TEST_F(SettingsPopups, RibbonButtonOpensAndClosesItsPopupBelowIt) {
  QWidget window;
  auto* button = new QToolButton(&window);
  button->setGeometry(10, 10, 60, 40);
  // The window is shown first because the popup is placed by the button's position on the screen.
  window.show();
  SettingsPopupHost host;
  ASSERT_TRUE(host.Toggle(cmd::kNeuralNetIndicator, button, project, nullptr));
  ASSERT_NE(host.Open(), nullptr);
  EXPECT_EQ(host.Open()->objectName(), QStringLiteral("dialog_366"));
  // The popup's top must be at or below the button's lower edge, with one pixel of tolerance.
  EXPECT_GE(host.Open()->y(), button->mapToGlobal(QPoint(0, button->height())).y() - 1);
  host.Toggle(cmd::kNeuralNetIndicator, button, project, nullptr);  // pressed again: closed
  EXPECT_EQ(host.Open(), nullptr);
  // The popup is already closed here, so this call would open one; the refusal is due to the empty
  // access structure.
  EXPECT_FALSE(host.Toggle(cmd::kNeuralNetIndicator, button, ProjectAccess{}, nullptr));  // no project
}

}  // namespace
