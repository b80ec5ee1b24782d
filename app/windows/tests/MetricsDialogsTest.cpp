/*
 * Drives the metric and symbol dialogs against a project held in memory, without a main window.
 * Widgets are found by object name and clicked, and the dialog's model is then compared with the
 * project's data and its callback counters. Edits normally stay in a dialog's model until OK; a
 * changed metric list is the exception and is written at once. Nested modal dialogs need their
 * answer queued before the click that opens them, because that click returns only after the dialog
 * has closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "app/dialogs/ProjectAccess.h"
#include "app/frame/CommandIds.h"
#include "app/windows/settings/BuildSymSettingsDlg.h"
#include "app/windows/settings/MetricEntryDlg.h"
#include "app/windows/settings/MetricOptionsDlg.h"
#include "app/windows/settings/MetricsDlg.h"
#include "app/windows/settings/SelectMetricsDlg.h"
#include "app/windows/settings/SettingsCommands.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/UserPrompts.h"
#include "testsupport/MarketsFixture.h"

namespace {

// Ids as stored in the metric list, not places in it: Drawdown has id 5 but stands at place 1 in
// the test project.
constexpr std::int32_t kNetProfit = 0, kPctWins = 3, kProfFact = 4, kDrawdown = 5;

// A missing widget is reported by name and null is still returned, so callers that use the result
// directly must name a widget that exists.
template <class W>
W* Find(QWidget* dialog, const char* name) {
  W* widget = dialog->findChild<W*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Looks for the common button base class, so push buttons and radio buttons both work. As in Qt,
// clicking a disabled button does nothing.
void Click(QWidget* dialog, const char* name) {
  if (auto* button = Find<QAbstractButton>(dialog, name)) button->click();
}

// Answers the next modal dialog that opens with `answer`, run inside its loop.
void WhenModal(std::function<void(QDialog*)> answer) {
  // The timer fires on the next event loop turn, which is the modal dialog's own loop. The answer
  // has to close the dialog, or the click that opened it never returns. If no dialog is modal by
  // then, the answer is silently dropped.
  QTimer::singleShot(0, [answer] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) answer(dialog);
  });
}

// Owns the data the dialogs edit and counts the callbacks. The callbacks hold `this`, so the
// object must stay in place while an access made from it is in use.
struct Project {
  GPSettings settings;
  GPMarkets build, eval;
  GPArrayF<std::int32_t> metrics;
  int marks = 0, metricChanges = 0, idealChanges = 0;

  Project() {
    for (std::int32_t id : {kNetProfit, kDrawdown, kPctWins}) metrics.Add(id);
    // Default entries are cleared so that the tests can count on one objective, Net Profit, and no
    // conditions.
    settings.Objectives.SetSize(0);
    settings.Objectives.Add({kNetProfit, 1, 1.0});
    settings.BuildConds.SetSize(0);
    settings.TopConds.SetSize(0);
  }
  ProjectAccess Access() {
    ProjectAccess access{&settings, &build, &eval, &metrics, [this] { ++marks; }};
    access.metricListChanged = [this] { ++metricChanges; };
    access.idealTradesChanged = [this] { ++idealChanges; };
    return access;
  }
  std::vector<std::int32_t> Metrics() const { return {metrics.begin(), metrics.end()}; }
};

class MetricsDialogs : public ::testing::Test {
 protected:
  // Message boxes are answered with OK at once and their text is kept, so a refused input can be
  // checked without a blocked test.
  void SetUp() override {
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      asked << QString::fromStdWString(std::wstring(text));
      return platform::kIdOk;
    });
  }
  // The handler captures the fixture, so it is removed before the fixture is destroyed.
  void TearDown() override { platform::SetMessageBoxHandler(nullptr); }
  QStringList asked;
  Project project;
};

TEST_F(MetricsDialogs, OkAlwaysMarksTheProjectAndCancelWritesNothing) {
  {
    MetricsDlg dlg(project.Access());
    Click(&dlg, "button_1146");  // nothing selected: nothing deleted
    EXPECT_EQ(dlg.Model().objectives.size(), 1u);
    // This time an entry is really deleted, but only in the dialog's model; after Cancel the
    // project still has its objective.
    Find<QListWidget>(&dlg, "list_1142")->item(0)->setSelected(true);
    Click(&dlg, "button_1146");
    Click(&dlg, "button_cancel");
  }
  EXPECT_EQ(project.settings.Objectives.GetSize(), 1);
  EXPECT_EQ(project.marks, 0);
  MetricsDlg dlg(project.Access());
  Click(&dlg, "button_ok");
  // Nothing was edited in this second dialog, yet OK marks the project; the count was still 0
  // after the cancelled one.
  EXPECT_EQ(project.marks, 1);
  EXPECT_EQ(project.settings.Objectives.GetSize(), 1);
}

TEST_F(MetricsDialogs, AddingAnObjectivePutsItBeforeTheCaretWithTheMetricsDirection) {
  MetricsDlg dlg(project.Access());
  WhenModal([](QDialog* entry) {
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Build Objective"));
    auto* metric = Find<QComboBox>(entry, "combo_1262");
    // The box offers the project's three metrics, not every metric there is.
    EXPECT_EQ(metric->count(), 3);
    Find<QLineEdit>(entry, "edit_1153")->setText(QStringLiteral("2.5"));
    metric->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own choice, so
    // the test sends it. The dialog then picks the direction that suits the metric.
    emit metric->activated(1);  // Drawdown
    EXPECT_TRUE(Find<QRadioButton>(entry, "radio_1022")->isChecked());
    Click(entry, "button_ok");
  });
  Click(&dlg, "button_1144");
  ASSERT_EQ(dlg.Model().objectives.size(), 2u);
  // The new objective lands at index 0 and pushes Net Profit to index 1.
  EXPECT_EQ(dlg.Model().objectives[0].Metric, kDrawdown);
  EXPECT_EQ(dlg.Model().objectives[0].Kind, 0);
  EXPECT_EQ(dlg.Model().objectives[0].Weight, 2.5);
  EXPECT_EQ(Find<QListWidget>(&dlg, "list_1142")->item(0)->text(), QStringLiteral("Minimize Drawdown, weight 2.500"));
}

TEST_F(MetricsDialogs, CopiedEntriesPasteIntoTheOtherConditionListWithTheTrainingSegment) {
  project.settings.TopConds.Add({kPctWins, 1, 0, 50.0, 0.0});
  MetricsDlg dlg(project.Access());
  Find<QListWidget>(&dlg, "list_1143")->item(0)->setSelected(true);
  Click(&dlg, "button_1344");
  EXPECT_EQ(QString::fromLatin1(platform::InProcessClipboardBytes().c_str()),
            QStringLiteral("Pct Wins >=  50% (Test)\r\n"));
  Click(&dlg, "button_1342");
  ASSERT_EQ(dlg.Model().buildConds.size(), 1u);
  // The copied text says "(Test)", but the pasted condition has segment 0: pasting does not carry
  // the segment over.
  EXPECT_EQ(dlg.Model().buildConds[0].Segment, 0);
  Click(&dlg, "button_1340");  // no objectives on the clipboard
  EXPECT_EQ(dlg.Model().objectives.size(), 1u);
  // Works on the entry selected at the start, as the pastes into the other lists left that
  // selection alone.
  Click(&dlg, "button_1343");  // cut
  EXPECT_TRUE(dlg.Model().topConds.empty());
}

TEST_F(MetricsDialogs, ChangingTheMetricListReachesTheProjectAtOnceAndStaysAfterCancel) {
  MetricEntryDlg entry(MetricEntryDlg::kBuildCondition, project.Access());
  ConditionEntry opened;
  opened.place = 0;  // Net Profit
  entry.SetCondition(opened);
  // No activated() is sent, so the dialog still holds place 0. The box has to fall back to Net
  // Profit after the list changes.
  Find<QComboBox>(&entry, "combo_1262")->setCurrentIndex(1);  // picked, not yet taken
  WhenModal([](QDialog* picker) {
    auto* available = Find<QListWidget>(picker, "list_1128");
    available->item(0)->setSelected(true);  // No. Trades, before the caret on Net Profit
    Click(picker, "button_1015");
    Click(picker, "button_ok");
  });
  Click(&entry, "button_1016");
  // Metric 1 goes in front of Net Profit, giving 1, 0, 5, 3. The project has this list while the
  // entry dialog is still open.
  EXPECT_EQ(project.Metrics(), (std::vector<std::int32_t>{1, kNetProfit, kDrawdown, kPctWins}));
  EXPECT_EQ(project.marks, 1);
  EXPECT_EQ(project.metricChanges, 1);
  // Net Profit moved from place 0 to place 1 and is still shown, so the dialog follows the metric
  // and not its old place.
  EXPECT_EQ(Find<QComboBox>(&entry, "combo_1262")->currentText(), QStringLiteral("Net Profit"));
  Click(&entry, "button_cancel");
  EXPECT_EQ(project.metrics.GetSize(), 4);

  // An empty pick changes nothing.
  MetricEntryDlg again(MetricEntryDlg::kObjective, project.Access());
  WhenModal([](QDialog* picker) {
    auto* selected = Find<QListWidget>(picker, "list_1088");
    // Selects every metric so that the next click empties the list; the picker's OK then leaves
    // the project's four metrics as they are.
    for (int r = 0; r < selected->count(); ++r) selected->item(r)->setSelected(true);
    Click(picker, "button_1129");
    Click(picker, "button_ok");
  });
  Click(&again, "button_1016");
  EXPECT_EQ(project.metrics.GetSize(), 4);
}

TEST_F(MetricsDialogs, ConditionDialogRefusesANonNumber) {
  MetricEntryDlg entry(MetricEntryDlg::kTopCondition, project.Access());
  EXPECT_EQ(entry.windowTitle(), QStringLiteral("\"Top Strategies\" Condition"));
  Find<QLineEdit>(&entry, "edit_1157")->setText(QStringLiteral("abc"));
  Click(&entry, "button_ok");
  EXPECT_EQ(asked, QStringList{QStringLiteral("Enter a number.")});
  // The dialog stays open after the message, so the same one can be corrected and accepted below.
  EXPECT_NE(entry.result(), QDialog::Accepted);
  Find<QLineEdit>(&entry, "edit_1157")->setText(QStringLiteral("-3"));
  Click(&entry, "radio_1026");
  Click(&entry, "radio_1160");
  Click(&entry, "button_ok");
  // The entry refers to its metric by place, so the metric list is needed to turn it into a rule.
  const FilterRule rule = entry.Condition().Record(project.Metrics(), true);
  EXPECT_EQ(rule.Operator, 3);
  EXPECT_EQ(rule.Value1, -3.0);
  EXPECT_EQ(rule.Segment, 3);
}

TEST_F(MetricsDialogs, PickerAddsBeforeTheCaret) {
  SelectMetricsDlg picker({kNetProfit, kDrawdown}, project.Access());
  auto* available = Find<QListWidget>(&picker, "list_1128");
  auto* selected = Find<QListWidget>(&picker, "list_1088");
  // NoUpdate moves the caret to Drawdown without selecting it, so the caret alone decides where
  // the metrics go.
  selected->setCurrentRow(1, QItemSelectionModel::NoUpdate);
  // Rows are found by text, which keeps the test independent of the order of the available list.
  for (int r = 0; r < available->count(); ++r)
    if (available->item(r)->text() == QLatin1String("Pct Wins") || available->item(r)->text() == QLatin1String("Prof Fact"))
      available->item(r)->setSelected(true);
  Click(&picker, "button_1015");
  // Both metrics enter at index 1 in their listed order, so 0, 5 becomes 0, 3, 4, 5.
  EXPECT_EQ(picker.Selected(), (std::vector<std::int32_t>{kNetProfit, kPctWins, kProfFact, kDrawdown}));
  EXPECT_EQ(selected->count(), 4);
}

TEST_F(MetricsDialogs, MetricOptionsTypingSwitchesTheModeAndUnchangedOkReportsNothing) {
  project.settings.IdealAdaptive = 1;
  {
    MetricOptionsDlg options(project.settings, [this] { ++project.marks; });
    EXPECT_TRUE(Find<QRadioButton>(&options, "radio_1024")->isChecked());
    Click(&options, "button_ok");
    EXPECT_FALSE(options.Changed());
  }
  MetricOptionsDlg options(project.settings, [this] { ++project.marks; });
  auto* mae = Find<QLineEdit>(&options, "edit_1396");
  mae->setText(QStringLiteral("3"));
  // setText() does not emit textEdited(), so the typing is signalled by hand; this is what
  // switches the mode.
  emit mae->textEdited(QStringLiteral("3"));
  EXPECT_TRUE(Find<QRadioButton>(&options, "radio_1395")->isChecked());
  Click(&options, "button_ok");
  EXPECT_TRUE(options.Changed());
  EXPECT_EQ(project.settings.IdealMaxMAE, 3.0);
  EXPECT_EQ(project.settings.IdealAdaptive, 0);
  // Still only 1 after two dialogs: the unchanged OK above did not call back.
  EXPECT_EQ(project.marks, 1);
}

TEST_F(MetricsDialogs, BuildMetricsCommandRunsModally) {
  SettingsCommandContext context;
  context.project = project.Access();
  WhenModal([](QDialog* dlg) {
    EXPECT_EQ(dlg->objectName(), QStringLiteral("dialog_312"));
    Click(dlg, "button_ok");
  });
  EXPECT_TRUE(RunSettingsCommand(cmd::kBuildMetrics, context, nullptr));
  EXPECT_EQ(project.marks, 1);
  WhenModal([](QDialog* dlg) { Click(dlg, "button_cancel"); });
  // A cancelled dialog still returns true: the result says that the command was handled, not that
  // something changed.
  EXPECT_TRUE(RunSettingsCommand(cmd::kBuildSymbols, context, nullptr));
  EXPECT_EQ(project.marks, 1);
  // Without a project the command fails before any dialog opens. No answer is queued here, so an
  // open dialog would block the test.
  EXPECT_FALSE(RunSettingsCommand(cmd::kBuildMetrics, SettingsCommandContext{}, nullptr));
  EXPECT_FALSE(RunSettingsCommand(cmd::kProperties, context, nullptr));  // no document to show
}

TEST_F(MetricsDialogs, SymbolsTableDeleteKeyPlotAndSetAll) {
  using test_support::MakeMarkets;
  // ES and NQ are price symbols and EQ is of another type, which the plot and cost steps below
  // must treat differently.
  project.build = MakeMarkets({{L"ES", 0, 5.0}, {L"NQ", 0, 5.0}, {L"EQ", 1, 0.0, 0, 3}});
  SymbolDialogHooks hooks;
  int plots = 0;
  hooks.plotSymbol = [&](const MarketData&) { ++plots; };
  std::wstring names;
  // Plays the part of the properties dialog: it notes the names offered, sets only the cost and
  // returns true to accept.
  hooks.setProperties = [&](const std::wstring& n, BuildSymbolsModel::SetAllChoice& choice) {
    names = n;
    choice.setCost = true;
    choice.cost = 12.5;
    return true;
  };
  BuildSymSettingsDlg dlg(BuildSymbolsModel::kBuild, project.Access(), nullptr, hooks);
  auto* grid = Find<QTableWidget>(&dlg, "grid_1001");
  EXPECT_FALSE(Find<QPushButton>(&dlg, "button_1004")->isEnabled());  // no add-symbols dialog here

  grid->setCurrentCell(2, 2);
  Click(&dlg, "button_1279");
  EXPECT_EQ(asked, QStringList{QStringLiteral("Only symbols for price data can be plotted.")});
  grid->setCurrentCell(0, 2);
  Click(&dlg, "button_1279");
  EXPECT_EQ(plots, 1);

  grid->selectAll();
  Click(&dlg, "button_1280");
  // All three rows are selected, but EQ is left out of the names and keeps its cost of 0.
  EXPECT_EQ(names, L"ES, NQ");
  EXPECT_EQ(dlg.Model().Markets().markets[1].costs, 12.5);
  EXPECT_EQ(dlg.Model().Markets().markets[2].costs, 0.0);

  grid->clearSelection();
  grid->selectRow(1);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // The key goes straight to the dialog, so the test does not depend on which widget has the
  // focus.
  QApplication::sendEvent(&dlg, &del);
  ASSERT_EQ(dlg.Model().Markets().markets.GetSize(), 2);
  // With NQ deleted, EQ moves up from index 2 to 1.
  EXPECT_EQ(dlg.Model().Markets().markets[1].symbol.Symbol, L"EQ");
}

}  // namespace
