/*
 * Drives the results panes and their commands against a real document, with dialogs and questions
 * answered by handlers. ResultsPaneModel keeps the row order and writes the selection to the
 * document as a member index; the command functions copy, delete, export and save members by such
 * indexes and report through output messages. Both sides share the document's two lists, its
 * selection, the topResultsChanged mark and resultsLock. Selecting and deleting can also switch
 * which list is shown.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/frame/CommandIds.h"
#include "app/views/ResultsCommands.h"
#include "app/views/ResultsPaneModel.h"
#include "app/views/ViewCommandIds.h"
#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "files/GPCodeDoc.h"
#include "files/GPCodeFile.h"
#include "platform/EventLock.h"
#include "platform/UserPrompts.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

// Gives each test an emptied document without metric columns and a folder for the files it writes.
class ResultsPaneModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.DeleteContents();
    doc.metrics.SetSize(0);
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder = std::filesystem::temp_directory_path() / ("varkel-results-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // The handlers outlive a test unless they are removed, and some capture its local variables by
    // reference, which are gone by then.
    platform::SetMessageBoxHandler(nullptr);
    platform::SetFileDialogHandler(nullptr);
    std::filesystem::remove_all(folder);
  }
  // Members numbered from `first` with the given training fitness.
  void Fill(GPPopulation& list, std::initializer_list<double> fitness, std::int32_t first = 1) {
    for (double f : fitness) {
      GPGenome member;
      member.MemberNumber = first++;
      member.Results.metrics[0].hasResults = 1;
      member.Results.fitness[0] = f;
      list.AddMember(member);
    }
  }
  std::int32_t FitnessColumn(const ResultsPaneModel& model) {
    for (std::size_t c = 0; c < model.Columns().size(); ++c)
      if (model.Columns()[c].title == L"Fitness") return static_cast<std::int32_t>(c);
    // This equals the model's own value for an unsorted grid.
    return -1;
  }
  // Answers each following file dialog with the given path and checks that it was a save dialog,
  // not an open one.
  void AnswerSave(const std::filesystem::path& path) {
    platform::SetFileDialogHandler([path](const platform::FileDialogRequest& request) {
      EXPECT_FALSE(request.open);
      return std::vector<std::wstring>{platform::FromNativePath(path)};
    });
  }
  std::wstring LastMessage() {
    std::wstring last;
    // Each message overwrites the one before, so the last remains, or an empty text if there was
    // none.
    DrainOutputMessages([&last](const std::wstring& text) { last = text; });
    return last;
  }

  CVarkelDoc doc;
  std::filesystem::path folder;
};

}  // namespace

TEST_F(ResultsPaneModelTest, SortClicksAndSelectionFollowTheMember) {
  Fill(doc.buildResults, {0.5, 0.9, 0.1});
  ResultsPaneModel model(false);
  model.SetDocument(&doc);
  model.Rebuild(true);
  ASSERT_EQ(model.RowCount(), 3);
  const std::int32_t fitness = FitnessColumn(model);

  // The first click on a column sorts upwards: 0.1, 0.5, 0.9 are members 2, 0, 1. A second click
  // on the same column turns the order round, and a click on another column starts upwards again.
  model.ClickColumn(fitness);
  EXPECT_TRUE(model.Ascending());
  EXPECT_EQ(model.RowOrder(), (std::vector<std::int32_t>{2, 0, 1}));
  model.ClickColumn(fitness);
  EXPECT_FALSE(model.Ascending());
  EXPECT_EQ(model.RowOrder(), (std::vector<std::int32_t>{1, 0, 2}));
  model.ClickColumn(0);
  EXPECT_TRUE(model.Ascending());

  model.ClickColumn(fitness);  // ascending again: 2, 0, 1
  bool changed = false;
  // Row 2 of the ascending order holds member 1, and it is this member index that the document
  // stores.
  ASSERT_TRUE(model.SelectRow(2, changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(doc.selectedBuild, 1);
  EXPECT_TRUE(doc.modified);
  // After a re-sort the selected member's row is the current row, wherever it went.
  model.ClickColumn(fitness);
  EXPECT_EQ(model.SelectedRow(), 0);
  // The first column shows the member index plus one, so member 1 reads as 2.
  EXPECT_EQ(model.CellText(0, 0), L"2");

  // New results of the same size keep the order; another size resets it.
  model.Rebuild(false);
  EXPECT_EQ(model.RowOrder(), (std::vector<std::int32_t>{1, 0, 2}));
  // A fourth member makes the stored order of three rows unusable: it would leave the new member
  // out, so order and sort column are dropped.
  Fill(doc.buildResults, {0.3}, 4);
  model.Rebuild(false);
  EXPECT_EQ(model.RowOrder(), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(model.SortColumn(), -1);
}

TEST_F(ResultsPaneModelTest, BusyLockDropsTheClickAndTopResultsRebuildOnlyWhenMarked) {
  Fill(doc.buildResults, {0.5, 0.9});
  Fill(doc.topResults, {0.4});
  ResultsPaneModel main(false), top(true);
  main.SetDocument(&doc);
  top.SetDocument(&doc);
  main.Rebuild(true);
  // The mark is set and cleared by hand here, so the two Rebuild calls show the top pane with and
  // without it.
  doc.topResultsChanged = 1;
  EXPECT_TRUE(top.Rebuild(true));
  doc.topResultsChanged = 0;
  EXPECT_FALSE(top.Rebuild(false));

  doc.resultsLock.Reset();  // a run holds the lock
  // Starts as true so that the check below proves SelectRow writes the value even when it refuses.
  bool changed = true;
  // The click has to be refused rather than wait: this same thread sets the event again below, so
  // an endless wait would never finish.
  EXPECT_FALSE(main.SelectRow(1, changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(doc.selectedBuild, 0);
  doc.resultsLock.Set();

  // Selecting a top strategy also switches the document to that list and marks the top results as
  // changed.
  ASSERT_TRUE(top.SelectRow(0, changed));
  EXPECT_EQ(doc.showBuildResults, 0);
  EXPECT_EQ(doc.topResultsChanged, 1);
  // Table 0 is already shown, so nothing changes and the answer is false.
  EXPECT_FALSE(top.ChangeTable(0));
  doc.topResultsChanged = 0;
  EXPECT_TRUE(top.ChangeTable(2));
  EXPECT_EQ(top.Table(), 2);
  EXPECT_EQ(doc.topResultsChanged, 1);
  EXPECT_EQ(top.TableNames()[0], L"Top Strategies, Training");
  doc.topResults.members[0].Results.onBuildMarkets = 0;  // results of the evaluation markets
  EXPECT_EQ(top.TableNames()[0], L"Top Strategies, OOS Pre");
}

TEST_F(ResultsPaneModelTest, CopyAndDeleteMembers) {
  Fill(doc.buildResults, {0.1, 0.2, 0.3, 0.4});
  GPGenome network;
  network.IsDNN = 1;
  network.MemberNumber = 9;
  doc.buildResults.AddMember(network);

  // Index 99 does not exist and is passed over, so two are copied, in the order given: the network
  // from index 4 comes first.
  EXPECT_EQ(CopyMembersToOtherList(doc, false, {4, 0, 99}), 2);
  ASSERT_EQ(doc.topResults.members.count, 2);
  EXPECT_EQ(doc.topResults.members[0].MemberNumber, 9);
  EXPECT_EQ(LastMessage(), L"Copied 2 strategies from main population to end of Top Strategies.");
  EXPECT_EQ(doc.topResultsChanged, 1);

  // A row selected twice removes its member once; every other one still goes.
  doc.selectedBuild = 4;
  ASSERT_TRUE(DeleteMembers(doc, false, {1, 3, 1}));
  ASSERT_EQ(doc.buildResults.members.count, 3);
  EXPECT_EQ(doc.buildResults.members[0].MemberNumber, 1);
  EXPECT_EQ(doc.buildResults.members[1].MemberNumber, 3);
  EXPECT_EQ(doc.buildResults.members[2].MemberNumber, 9);
  // The selection was on index 4, member number 9. Two members before it were removed, so it moves
  // to 4 - 2 = 2 and still points to the same member.
  EXPECT_EQ(doc.selectedBuild, 2);

  // Deleting the last Top Strategy while it is selected moves the selection to the main list.
  doc.showBuildResults = 0;
  // These are the two members copied above, so the list ends up empty and a selection there would
  // point at nothing.
  ASSERT_TRUE(DeleteMembers(doc, true, {0, 1}));
  EXPECT_EQ(doc.topResults.members.count, 0);
  EXPECT_EQ(doc.showBuildResults, 1);
}

TEST_F(ResultsPaneModelTest, CommandsFollowTheRunRules) {
  Fill(doc.buildResults, {0.1});
  ResultsCommandContext context{&doc, false, false, 1};
  EXPECT_TRUE(ResultsCommandEnabled(cmd::kDeleteSelected, context));
  EXPECT_TRUE(ResultsDeleteKeyWorks(context));
  doc.buildRunning = 1;  // the Delete key too waits for the run to end
  EXPECT_FALSE(ResultsDeleteKeyWorks(context));
  // Copying removes nothing from the list, so it stays allowed during a run while deleting does
  // not.
  EXPECT_TRUE(ResultsCommandEnabled(cmd::kCopyToTop, context));
  doc.buildRunning = 0;
  context.paused = true;
  EXPECT_FALSE(ResultsCommandEnabled(cmd::kExportStrategies, context));
  context.selectedRanges = 2;
  EXPECT_FALSE(ResultsCommandEnabled(cmd::kCopyToCsv, context));
  ResultsCommandContext none{nullptr, false, false, 0};
  EXPECT_TRUE(ResultsCommandEnabled(cmd::kCopyToHtml, none));
  EXPECT_FALSE(ResultsCommandEnabled(cmd::kCopy, none));
}

TEST_F(ResultsPaneModelTest, DeleteAllAsksFirst) {
  Fill(doc.topResults, {0.1, 0.2});
  // The selection sits in the list about to be emptied, so after the deletion it must be moved to
  // the main list.
  doc.showBuildResults = 0;
  platform::SetMessageBoxHandler([](std::wstring_view caption, std::wstring_view, int) {
    EXPECT_EQ(caption, L"Delete Top Strategies");
    // Cancel must leave the list whole; the count is checked before OK is tried.
    return platform::kIdCancel;
  });
  EXPECT_FALSE(DeleteAllTopStrategies(doc));
  EXPECT_EQ(doc.topResults.members.count, 2);
  platform::SetMessageBoxHandler([](std::wstring_view, std::wstring_view, int) { return platform::kIdOk; });
  EXPECT_TRUE(DeleteAllTopStrategies(doc));
  EXPECT_EQ(doc.topResults.members.count, 0);
  EXPECT_EQ(doc.showBuildResults, 1);
}

TEST_F(ResultsPaneModelTest, ExportNamesFilesAndAsksBeforeReplacing) {
  Fill(doc.buildResults, {0.1});
  Fill(doc.topResults, {0.1, 0.2, 0.3}, 20);
  AnswerSave(folder / "Best.gpcode");
  // A single strategy is saved under exactly the chosen name; several get _1, _2 and so on before
  // the extension.
  EXPECT_EQ(ExportStrategies(doc, false, {0}), 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "Best.gpcode"));
  EXPECT_EQ(LastMessage(), L"Exported 1 strategy from main population to " +
                               platform::FromNativePath(folder / "Best.gpcode") + L".");
  GPCodeDoc read;
  ASSERT_TRUE(LoadGPCodeFile(read, folder / "Best.gpcode"));

  // The second file exists and the answer is No: it stays as it was.
  { std::ofstream(folder / "Best_2.gpcode") << "keep"; }
  platform::SetMessageBoxHandler([](std::wstring_view caption, std::wstring_view, int) {
    EXPECT_EQ(caption, L"Export Strategies");
    return platform::kIdNo;
  });
  // Of the three files one is refused with No. The refusal skips that file alone, and the returned
  // count and the message say 2.
  EXPECT_EQ(ExportStrategies(doc, true, {2, 0, 1}), 2);
  EXPECT_TRUE(std::filesystem::exists(folder / "Best_1.gpcode"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Best_3.gpcode"));
  // The four bytes are the word "keep" written above, so the existing file was not replaced.
  EXPECT_EQ(std::filesystem::file_size(folder / "Best_2.gpcode"), 4u);
  EXPECT_EQ(LastMessage(), L"Exported 2 strategies from Top Strategies population to " +
                               platform::FromNativePath(folder / "Best") + L"_#.gpcode.");
  ASSERT_TRUE(LoadGPCodeFile(read, folder / "Best_1.gpcode"));

  platform::SetFileDialogHandler(nullptr);  // cancelled
  EXPECT_EQ(ExportStrategies(doc, false, {0}), 0);
}

TEST_F(ResultsPaneModelTest, NetworkFilesAreNamedByMemberNumber) {
  // The numbers are far from the list positions 0 and 1, so the file names below can only come
  // from the member numbers.
  for (std::int32_t number : {12, 40}) {
    GPGenome member;
    member.IsDNN = 1;
    member.MemberNumber = number;
    member.CodeSettings.DNNWeightsFile = platform::FromNativePath(folder / "w");
    doc.buildResults.AddMember(member);
  }
  AnswerSave(folder / "Net.gpdnn");
  std::wstring networkFolder;
  EXPECT_EQ(SaveNetworks(doc, false, {0, 1}, networkFolder), 2);
  EXPECT_TRUE(std::filesystem::exists(folder / "Net_12.gpdnn"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Net_40.gpdnn"));
  EXPECT_EQ(LastMessage(), L"Saved 2 deep neural networks from main population to " +
                               platform::FromNativePath(folder / "Net") + L"_ID#.gpdnn.");
  // The folder is handed back through the last argument, with a closing slash.
  EXPECT_EQ(networkFolder, platform::FromNativePath(folder) + L"/");
  PRNeuralNet read;
  EXPECT_TRUE(read.LoadFromFile(platform::FromNativePath(folder / "Net_12.gpdnn")));
}

namespace {

// The grids take the results lock to paint, on the same thread as the dialogs:
// no command may hold it while a dialog or a question is open.
TEST_F(ResultsPaneModelTest, NoDialogOpensUnderTheResultsLock) {
  Fill(doc.buildResults, {0.1, 0.2});
  Fill(doc.topResults, {0.3}, 20);
  std::vector<bool> free;
  // Called from inside a dialog or question. The probe tries the lock with a zero wait, so a lock
  // held by the command is recorded as false instead of hanging the test; it is given up again
  // when the lambda returns.
  const auto lockFree = [this, &free] {
    platform::EventLock probe(doc.resultsLock, 0);
    free.push_back(probe.Held());
  };
  { std::ofstream(folder / "Best_2.gpcode") << "keep"; }
  platform::SetFileDialogHandler([&](const platform::FileDialogRequest&) {
    lockFree();
    // The list shrinks while the dialog is open: the export checks again after it.
    doc.buildResults.members.SetSize(1);
    return std::vector<std::wstring>{platform::FromNativePath(folder / "Best.gpcode")};
  });
  platform::SetMessageBoxHandler([&](std::wstring_view, std::wstring_view, int) {
    lockFree();
    // Yes would allow Best_2.gpcode to be replaced, so its unchanged size later shows that the
    // member was skipped, not that the user refused.
    return platform::kIdYes;
  });
  // Two indexes were asked for, but the dialog handler cut the list to one member. The remaining
  // one still gets the numbered name, since two had been selected when the export began.
  EXPECT_EQ(ExportStrategies(doc, false, {0, 1}), 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "Best_1.gpcode"));
  EXPECT_EQ(std::filesystem::file_size(folder / "Best_2.gpcode"), 4u);  // its member is gone

  platform::SetMessageBoxHandler([&](std::wstring_view, std::wstring_view, int) {
    lockFree();
    return platform::kIdOk;
  });
  EXPECT_TRUE(DeleteAllTopStrategies(doc));
  // One save dialog, one question about the existing file and one question before deleting. The
  // exact count makes sure each of them really opened and was probed.
  ASSERT_EQ(free.size(), 3u);
  for (bool f : free) EXPECT_TRUE(f);
}

}  // namespace
