/*
 * Builds five settings and information windows without showing them, types into or clicks their
 * child widgets, and checks what reaches the settings, callbacks and models behind them. Widgets
 * are looked up by object name through Find, so those names are part of what is tested. Lambdas
 * count calls or return canned answers in place of pickers and loaders. Clicks take effect before
 * the next line runs, so no test waits for events.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "app/windows/settings/ConvergenceWnd.h"
#include "app/windows/settings/DnnSelectDlg.h"
#include "app/windows/settings/DnnSettingsDlg.h"
#include "app/windows/settings/WelcomeWnd.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/Event.h"
#include "platform/Paths.h"
#include "testsupport/ScratchFolder.h"

namespace {

template <class W>
W* Find(QObject* parent, const char* name) {
  // A missing widget is recorded under its name and still returned as null, so a renamed widget
  // shows up here first.
  W* widget = parent->findChild<W*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

TEST(DnnSettingsDialog, ShowsTheWeightCountAndStoresOnOk) {
  GPSettings settings;
  GPMarkets build, eval;
  int marks = 0;
  ProjectAccess project{&settings, &build, &eval, nullptr, [&] { ++marks; }};
  std::wstring folder = L"/weights/";
  int stored = 0;
  DnnSettingsDlg dlg(project, folder, [&] { ++stored; }, [](const DnnSettingsDlg::Selection&) {
    return std::optional<DnnSettingsDlg::Selection>(DnnSettingsDlg::Selection{L"/nets/a.gpdnn", L"/nets/"});
  });
  EXPECT_EQ(Find<QLabel>(&dlg, "weight_count")->text(), QStringLiteral("454951"));
  // Zero layers is below the minimum and is stored as 1 on OK.
  Find<QLineEdit>(&dlg, "edit_layers")->setText(QStringLiteral("0"));
  // weight_2 lands in entry 4 of the 26 stored options with its sign dropped: -2 comes back as
  // 2.0.
  Find<QLineEdit>(&dlg, "weight_2")->setText(QStringLiteral("-2"));
  // The picker lambda answers at once. The label shows the bare file name, while OK stores the
  // full path and changes the caller's folder variable.
  Find<QPushButton>(&dlg, "button_select")->click();
  EXPECT_EQ(Find<QLabel>(&dlg, "dnn_file")->text(), QStringLiteral("a.gpdnn"));
  Find<QPushButton>(&dlg, "button_ok")->click();
  EXPECT_EQ(settings.DNNHiddenLayers, 1);
  ASSERT_EQ(settings.DNNOptSettings.count, 26);
  EXPECT_EQ(settings.DNNOptSettings[4].Weight, 2.0);
  EXPECT_EQ(settings.DNNSelectedFile, L"/nets/a.gpdnn");
  EXPECT_EQ(folder, L"/nets/");
  EXPECT_EQ(stored, 1);
  EXPECT_GT(marks, 0);
}

TEST(GeneticSettingsDialog, RaisesTheMinimums) {
  GeneticSettingsDlg dlg(GeneticSettingsModel{});
  // Entries that are too small are raised, not refused: population 0 becomes 1 and generations -5
  // becomes 0.
  Find<QLineEdit>(&dlg, "edit_population")->setText(QStringLiteral("0"));
  Find<QLineEdit>(&dlg, "edit_generations")->setText(QStringLiteral("-5"));
  Find<QPushButton>(&dlg, "button_ok")->click();
  EXPECT_EQ(dlg.Values().population, 1);
  EXPECT_EQ(dlg.Values().generations, 0);
  EXPECT_EQ(Find<QLabel>(&dlg, "slider_crossover_text")->text(), QStringLiteral("75%"));
}

TEST(ConvergenceWindow, TitleNamesTheMemberAndCloseAsks) {
  ConvergenceWnd wnd;
  platform::Event lock(true, true);
  GPArrayF<float> errors;
  errors.Add(0.4f);
  errors.Add(0.3f);
  wnd.Attach(&lock, 12, &errors);
  wnd.UpdateChart(false);
  EXPECT_EQ(wnd.Model().title, L"DNN Convergence: Population Member 12");
  EXPECT_EQ(wnd.Model().points.size(), 2u);
  QSignalSpy closing(&wnd, &ConvergenceWnd::closeRequested);
  Find<QPushButton>(&wnd, "button_close")->click();
  ASSERT_EQ(closing.count(), 1);
  EXPECT_EQ(closing.at(0).at(0).toInt(), 1);
}

TEST(WelcomeWindow, StartsWithATipAndKeepsTheTextWhenAnExampleFails) {
  int flag = -1;
  // flag starts at -1, so a 1 can come from the callback alone. The loader returning false plays
  // an example that cannot be opened.
  WelcomeWnd wnd(0, [](const std::wstring&, const std::wstring&) { return false; }, [&](int f) { flag = f; });
  EXPECT_TRUE(wnd.Text().startsWith(QStringLiteral("Today's Tip...")));
  const QString before = wnd.Text();
  Find<QPushButton>(&wnd, "example_1")->click();
  EXPECT_EQ(wnd.Text(), before);
  Find<QAbstractButton>(&wnd, "check_dontshow")->click();
  EXPECT_EQ(flag, 1);
}

TEST(DnnSelectDialog, NineColumnsAndNoSelectionWithoutARow) {
  ScratchFolder scratch;
  DnnSelectDlg dlg(L"/old.gpdnn", platform::FromNativePath(scratch.path()));
  auto* grid = Find<QTableWidget>(&dlg, "grid_1297");
  EXPECT_EQ(grid->columnCount(), 9);
  EXPECT_EQ(grid->rowCount(), 0);
  auto* select = Find<QPushButton>(&dlg, "button_ok");
  EXPECT_FALSE(select->isEnabled());
  // Goes past the disabled button to show that the dialog itself refuses without a row and keeps
  // the path it was given.
  dlg.accept();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Model().SelectedPath(), L"/old.gpdnn");
}

}  // namespace
