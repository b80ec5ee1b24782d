// The main window's settings dialogs, Symbol Library pane, Welcome window and
// deep-network commands, with the modal dialogs answered by the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/dialogs/SymbolTreeModel.h"
#include "app/frame/CommandIds.h"
#include "app/shell/AppOptions.h"
#include "app/shell/SymbolLibraryCustody.h"
#include "app/windows/MainFrame.h"
#include "app/windows/VarkelApp.h"
#include "app/windows/ChartWindow.h"
#include "app/windows/library/SymbolForm.h"
#include "app/windows/views/PriceViewDlg.h"
#include "app/windows/settings/BuildSymSettingsDlg.h"
#include "app/windows/settings/ConvergenceWnd.h"
#include "app/windows/settings/WelcomeWnd.h"
#include "core/SharedGlobals.h"
#include "data/DataFolders.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "ui/ModalRun.h"
#include "app/windows/tests/FrameTestBase.h"
#include "ui/RibbonBar.h"

namespace {

// Each test begins on a window without a project, because StartApp closes the one start-up opened
// and clears `asked`. The Welcome window is left as start-up made it, which the first two tests
// rely on.
class MainFrameSettingsTest : public FrameTestBase {
 protected:
  void SetUp() override {
    UseFolder("frame-settings");
    MaxProcesses = 2;
    StartApp();
  }
  // Answers every modal dialog with Cancel and keeps the names of those shown.
  void RecordDialogs() {
    // The handler stands in for the user: the number it returns is taken as the dialog's result,
    // so Rejected sends the command down its Cancel path. It captures the fixture, so it must be
    // gone before the fixture is; TearDown removes it.
    ui::SetModalHandler([this](QDialog& dialog) {
      shown << dialog.objectName();
      return int(QDialog::Rejected);
    });
  }
  // A project on the sample prices, saved in the test's folder.
  std::wstring SampleProject(const std::function<void(GPSettings&)>& adjust) {
    // The document lives just for this call. What a test gets is the saved file, to be opened by
    // its path.
    CVarkelDoc doc;
    std::wstring error;
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns a string.
    EXPECT_TRUE(NewProjectFromFiles(doc, {std::filesystem::path(VARKEL_TESTDATA_DIR) / "../samples/daily.txt"}, error));
    // Runs after the import and before the save, so that the changed settings are in the file the
    // program later reads.
    adjust(doc.settings);
    const std::filesystem::path path = folder_ / "sample.gpstrat";
    SaveProjectFile(doc, path);
    return path.wstring();
  }
  // The command must have a control on the ribbon, since the result of element() is used without a
  // check.
  bool Enabled(int command) const { return frame->Ribbon()->element(command)->isEnabled(); }

  // Object names in the order the dialogs came up. The list grows until a test clears it, so clear
  // it before checking a further group of commands.
  QStringList shown;
};

TEST_F(MainFrameSettingsTest, WelcomeShowsAtStartUntilTheUserSaysNo) {
  ASSERT_NE(frame->Welcome(), nullptr);  // a first start
  EXPECT_TRUE(frame->Welcome()->isVisible());
  EXPECT_TRUE(frame->Welcome()->Text().startsWith(QStringLiteral("Today's Tip...")));
  for (const char* picture : {"picture_1327", "picture_1326"}) {  // the banner and the strip
    const auto* shown = frame->Welcome()->findChild<QLabel*>(QLatin1String(picture));
    ASSERT_NE(shown, nullptr) << picture;
    EXPECT_FALSE(shown->pixmap().isNull()) << picture;
  }
  // The command is a toggle: it closes the open window, and run again it makes one. Welcome() is
  // therefore asked for again after each step and no old pointer is kept.
  frame->RunCommand(cmd::kWelcome);
  EXPECT_EQ(frame->Welcome(), nullptr);
  frame->RunCommand(cmd::kWelcome);
  ASSERT_NE(frame->Welcome(), nullptr);
  // The tick comes before the close, because after it Welcome() is null and the check box can no
  // longer be reached.
  frame->Welcome()->findChild<QAbstractButton*>(QStringLiteral("check_dontshow"))->click();
  frame->Welcome()->findChild<QPushButton*>(QStringLiteral("button_close"))->click();
  EXPECT_EQ(frame->Welcome(), nullptr);

  // UseFolder is not called again, so the second start reads the settings store that the first one
  // wrote.
  StopApp();
  StartApp();
  EXPECT_EQ(frame->Welcome(), nullptr);
  frame->RunCommand(cmd::kWelcome);  // still there on request
  EXPECT_NE(frame->Welcome(), nullptr);
}

TEST_F(MainFrameSettingsTest, AnExampleThatDoesNotOpenOffersTheFileDialog) {
  ASSERT_NE(frame->Welcome(), nullptr);
  std::wstring offered;
  // An empty list of names is how a cancelled file dialog answers. The click then opens no project
  // and the Welcome text stays as it was.
  platform::SetFileDialogHandler([&](const platform::FileDialogRequest& request) {
    offered = request.fileName;
    return std::vector<std::wstring>{};
  });
  const QString before = frame->Welcome()->Text();
  // The same button is clicked three times through this pointer, which holds because the Welcome
  // window stays open throughout the test.
  QPushButton* forex = frame->Welcome()->findChild<QPushButton*>(QStringLiteral("example_1"));
  forex->click();
  EXPECT_EQ(offered, L"Forex-Example.gpstrat");
  EXPECT_EQ(frame->Welcome()->Text(), before);
  EXPECT_EQ(frame->Project(), nullptr);

  // A changed project asks first; Cancel keeps it and offers nothing.
  frame->RunCommand(cmd::kNewProject);
  CVarkelDoc* current = frame->Project();
  current->modified = true;
  // Emptied so that a name left from the first click cannot be taken for an offer made by the
  // second.
  offered.clear();
  // Replaces the No that StartApp installed, since No would let the example go on. The record
  // keeps the same "caption|text" form as Answer.
  platform::SetMessageBoxHandler([this](std::wstring_view caption, std::wstring_view text, int) {
    asked << QString::fromStdWString(std::wstring(caption) + L"|" + std::wstring(text));
    return platform::kIdCancel;
  });
  forex->click();
  EXPECT_EQ(frame->Project(), current);
  EXPECT_TRUE(offered.empty());
  EXPECT_TRUE(asked.last().startsWith(QStringLiteral("Quenlor Varkel|Save changes to ")));
  EXPECT_EQ(frame->Welcome()->Text(), before);

  // The file chosen instead opens, and the example's explanation follows.
  current->modified = false;
  const std::wstring sample = SampleProject([](GPSettings&) {});
  platform::SetFileDialogHandler([&](const platform::FileDialogRequest&) { return std::vector<std::wstring>{sample}; });
  forex->click();
  ASSERT_NE(frame->Project(), nullptr);
  EXPECT_EQ(frame->Project()->pathName, sample);
  EXPECT_TRUE(frame->Welcome()->Text().startsWith(QStringLiteral("Forex Example")));
}

TEST_F(MainFrameSettingsTest, ModalDialogsOpenWhenTheirCommandsAllow) {
  RecordDialogs();
  // Three commands are run without a project, and the one name recorded belongs to the program
  // options; the other two return without showing a dialog.
  frame->RunCommand(cmd::kProgramOptions);  // program-wide: no project needed
  frame->RunCommand(cmd::kBuildSymbols);
  frame->RunCommand(cmd::kDeepNNSettings);
  EXPECT_EQ(shown, QStringList{QStringLiteral("dialog_338")});
  EXPECT_TRUE(Enabled(cmd::kProgramOptions));
  EXPECT_FALSE(Enabled(cmd::kBuildSymbols));

  frame->RunCommand(cmd::kNewProject);
  ASSERT_NE(frame->Project(), nullptr);
  shown.clear();
  // The names follow the order of the commands. Build and evaluation symbols use a dialog of the
  // same name, so dialog_419 is expected twice.
  for (int command : {cmd::kBuildSymbols, cmd::kEvaluationSymbols, cmd::kBuildMetrics, cmd::kProperties,
                      cmd::kDeepNNSettings})
    frame->RunCommand(command);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("dialog_419"), QStringLiteral("dialog_419"), QStringLiteral("dialog_312"),
                                QStringLiteral("dialog_370"), QStringLiteral("dialog_451")}));
  EXPECT_FALSE(frame->Project()->modified);  // every one cancelled

  // During a run the symbols and program options wait; metrics and networks do not.
  frame->RunState().buildRunning = 1;
  frame->UpdateCommandUI();
  shown.clear();
  for (int command : {cmd::kBuildSymbols, cmd::kEvaluationSymbols, cmd::kProgramOptions, cmd::kBuildMetrics,
                      cmd::kDeepNNSettings})
    frame->RunCommand(command);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("dialog_312"), QStringLiteral("dialog_451")}));
  EXPECT_FALSE(Enabled(cmd::kBuildSymbols));
  EXPECT_TRUE(Enabled(cmd::kGPSettings));
  // Taken back here because this fixture's TearDown does not clear the flag before it ends the
  // program.
  frame->RunState().buildRunning = 0;
}

TEST_F(MainFrameSettingsTest, DnnSettingsOkWritesTheTwentySixRecords) {
  frame->RunCommand(cmd::kNewProject);
  ASSERT_NE(frame->Project(), nullptr);
  // Cleared first, so that the flag found set at the end can come from nothing but the dialog's
  // OK.
  frame->Project()->modified = false;
  ui::SetModalHandler([](QDialog& dialog) {
    // The click runs the dialog's own OK code. result() then hands on what that code decided: a
    // dialog that did not accept still holds Rejected, and the test would fail on the count.
    dialog.findChild<QPushButton*>(QStringLiteral("button_ok"))->click();
    return dialog.result();
  });
  frame->RunCommand(cmd::kDeepNNSettings);
  EXPECT_EQ(frame->Project()->settings.DNNOptSettings.count, 26);
  EXPECT_TRUE(frame->Project()->modified);
}

TEST_F(MainFrameSettingsTest, TheSymbolLibraryPaneAddsToTheOpenProject) {
  SymbolForm* form = frame->SymbolLibraryForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(frame->Pane(cmd::kPaneSymbols)->widget(), form);
  SymbolLib& library = app_->SymbolLibrary()->Library();
  SymbolData symbol;
  symbol.Symbol = L"ES";
  // The counter is raised first and its new value used, so the id differs from the one the counter
  // stood at before.
  symbol.SymbolId = ++library.SymbolCounter;
  library.Symbols.Add(symbol);
  // The symbol went straight into the library, past the pane, so the tree has to be filled again
  // before it has a node for it. The new symbol is expected as the last child of the root.
  form->FillTree();
  SymbolTreeNode* node = form->Tree().RootNode()->children.back().get();
  form->Tree().Select(node);
  EXPECT_FALSE(form->Tree().IsEnabled(symcmd::kAddToProject));  // no project yet

  frame->RunCommand(cmd::kNewProject);
  ASSERT_NE(frame->Project(), nullptr);
  frame->Project()->modified = false;
  ASSERT_TRUE(form->Tree().IsEnabled(symcmd::kAddToProject));
  form->RunCommand(symcmd::kAddToProject);
  // One command adds the symbol to both market lists, the build's and the evaluation's.
  EXPECT_EQ(frame->Project()->buildMarkets.markets.count, 1);
  EXPECT_EQ(frame->Project()->evalMarkets.markets.count, 1);
  EXPECT_TRUE(frame->Project()->modified);

  // Plot Symbol makes a chart record and opens its tab.
  form->Tree().Select(node);
  form->RunCommand(symcmd::kPlotSymbol);
  ASSERT_EQ(frame->Project()->charts.count, 1);
  EXPECT_EQ(frame->Project()->charts[0].prices.symbol.Symbol, L"ES");
  ASSERT_EQ(frame->ChartWindows().size(), 1);
  EXPECT_EQ(frame->ChartWindows()[0]->ChartNumber(), frame->Project()->charts[0].chartNumber);

  // View Data opens the window on the symbol; asked again, it keeps the window.
  library.Symbols[library.Symbols.count - 1].FileName = L"/nonexistent/ES.txt";
  form->FillTree();
  // The node is looked up again rather than reusing `node`, because the tree has just been filled
  // anew.
  form->Tree().Select(form->Tree().RootNode()->children.back().get());
  form->RunCommand(symcmd::kViewData);
  ASSERT_TRUE(frame->ViewDataOpen());
  EXPECT_TRUE(frame->ViewDataShows(library.Symbols[library.Symbols.count - 1]));
  PriceViewDlg* window = frame->ViewDataWindow();
  form->RunCommand(symcmd::kViewData);
  // Equal pointers show that the second request used the window already open instead of making
  // another.
  EXPECT_EQ(frame->ViewDataWindow(), window);
}

TEST_F(MainFrameSettingsTest, ViewDataFromBuildSymbolsReadsUpToTheDialogsEndOnlyWhenItOpensTheWindow) {
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject([](GPSettings&) {})));
  std::optional<platform::DateTime> end;
  ui::SetModalHandler([&end](QDialog& dialog) {
    // The end date is taken from the dialog's model while the dialog exists. The optional stays
    // empty if some other dialog came up, which the assertion after the command catches.
    if (auto* symbols = qobject_cast<BuildSymSettingsDlg*>(&dialog)) end = symbols->Model().End();
    // This button opens View Data from inside the dialog. The dialog is then cancelled, so the
    // window must outlive it and the project keeps its markets.
    dialog.findChild<QPushButton*>(QStringLiteral("button_1082"))->click();
    return int(QDialog::Rejected);
  });
  frame->RunCommand(cmd::kBuildSymbols);
  ASSERT_TRUE(end.has_value());
  ASSERT_EQ(end->GetStatus(), platform::DateTime::Valid);
  ASSERT_NE(frame->ViewDataWindow(), nullptr);
  // This first request created the window, so the dialog's end date must have been passed on as
  // its limit.
  ASSERT_TRUE(frame->ViewDataWindow()->Data().StopAfter().has_value());
  EXPECT_TRUE(*frame->ViewDataWindow()->Data().StopAfter() == *end);

  // Open on another symbol, the window takes the market without the limit.
  GPPrices other;
  other.symbol.Symbol = L"NQ";
  other.symbol.FileName = L"/nonexistent/NQ.txt";
  // Moves the open window to another symbol, so that the next command has to switch it back and
  // the check on the symbol proves something.
  frame->ViewData(other);
  frame->RunCommand(cmd::kBuildSymbols);
  EXPECT_TRUE(frame->ViewDataShows(frame->Project()->buildMarkets.markets[0].symbol));
  EXPECT_FALSE(frame->ViewDataWindow()->Data().StopAfter().has_value());
}

TEST_F(MainFrameSettingsTest, AnAddedDataFolderIsStoredAtOnce) {
  const GPArray<std::wstring> before = DataFolderList;
  AddDataFolder(L"/prices/new/ES.txt", DataFolderList);
  // The list is global to the process, so it is put back for later tests. It also shows that the
  // store was written by AddDataFolder itself and not by a later save of the list.
  DataFolderList = before;
  const std::vector<std::wstring> stored =
      ReadStringList(MakeProgramSettings().GetBinary(kSettingsSection, L"FolderPaths"));
  EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                          [](const std::wstring& folder) { return folder.find(L"/prices/new") == 0; }),
            1);
}

TEST_F(MainFrameSettingsTest, CloneCopiesTheSelectedStrategyThroughItsDialog) {
  frame->RunCommand(cmd::kNewProject);
  ASSERT_NE(frame->Project(), nullptr);
  frame->UpdateCommandUI();
  RecordDialogs();
  frame->RunCommand(cmd::kClone);  // nothing to clone
  EXPECT_TRUE(shown.isEmpty());

  // Put straight into the results without any selection by the test; the command must still find a
  // strategy to clone.
  frame->Project()->buildResults.AddMember(GPGenome());
  ui::SetModalHandler([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>(QStringLiteral("edit_1402"))->setText(QStringLiteral("2"));
    dialog.findChild<QPushButton*>(QStringLiteral("button_ok"))->click();
    return dialog.result();
  });
  frame->RunCommand(cmd::kClone);
  // One strategy and the two copies asked for in the edit field make three.
  EXPECT_EQ(frame->Project()->buildResults.members.count, 3);
  EXPECT_EQ(frame->Project()->cloneCount, 2);
  EXPECT_TRUE(frame->Project()->modified);
}

TEST_F(MainFrameSettingsTest, ANetworkBuildShowsItsConvergenceAndKeepsTheProjectsOptions) {
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject([](GPSettings& s) {
    s.PopSize = 4;
    s.NumTopStrats = 2;
    // Far more generations than can pass during the checks, so the build is still running until
    // the test cancels it.
    s.MaxGens = 100000;
    s.DNNNodesPerLayer = 2;
    s.DNNHiddenLayers = 1;
    s.UseNNIndicator = 1;
  })));
  EXPECT_FALSE(Enabled(cmd::kDNNRetrain));  // no network selected
  frame->RunCommand(cmd::kDNNBuild);
  // A start that failed may have put up a message box, which was answered No; the recorded texts
  // then tell why.
  ASSERT_EQ(frame->RunState().buildRunning.load(), 1) << asked.join(QStringLiteral("\n")).toStdString();
  // A reference to the live project settings, not a copy. The build needs network options of its
  // own, and these checks show that they were not written into the project: the indicator stays at
  // 1 and the other two at 0.
  const GPSettings& kept = frame->Project()->settings;
  EXPECT_EQ(kept.UseNNIndicator, 1);
  EXPECT_EQ(kept.IncludeDNN, 0);
  EXPECT_EQ(kept.DNNMode, 0);
  EXPECT_EQ(frame->Project()->buildResults.dnnBuild, 1);
  ASSERT_NE(frame->Convergence(), nullptr);
  EXPECT_TRUE(frame->Convergence()->isVisible());

  // Closed during the build: later builds leave it closed; opened again, they show it.
  frame->RunCommand(cmd::kDNNConvergence);
  EXPECT_EQ(frame->Convergence(), nullptr);
  EXPECT_EQ(frame->Options().ShowDNNConvergeWnd, 0);
  frame->RunCommand(cmd::kDNNConvergence);
  EXPECT_NE(frame->Convergence(), nullptr);
  EXPECT_EQ(frame->Options().ShowDNNConvergeWnd, 1);

  frame->RunCommand(cmd::kDNNCancel);
  // Cancelling asks the build to stop and does not wait for it. The macro keeps the event loop
  // turning until the flag falls to 0, for at most 60 seconds.
  QTRY_COMPARE_WITH_TIMEOUT(frame->RunState().buildRunning.load(), 0, 60000);
  EXPECT_EQ(frame->Project()->settings.RunMode, 3);
}

}  // namespace
