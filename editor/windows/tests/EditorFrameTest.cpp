/*
 * Runs the whole editor on scratch settings and checks its captions, panes, menus, recent files,
 * quick access toolbar and local socket from the outside. Each test writes the files it needs and
 * then calls Start, because the inherited SetUp only constructs the program. Widgets are found by
 * object name, so a renamed object makes a lookup return null. Message boxes are answered from a
 * member that a test may change between two steps, and their texts are kept in order for checking.
 * Restarting on the same settings shows what is kept from one run to the next.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QLocalSocket>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include "editor/windows/CloseRequestServer.h"
#include "editor/windows/EditorApp.h"
#include "editor/windows/EditorFrame.h"
#include "files/GPCodeFile.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "testsupport/ScratchFolder.h"
#include "editor/windows/tests/EditorAppFixture.h"
#include "ui/DockPane.h"
#include "ui/ModalRun.h"
#include "ui/RibbonBar.h"
#include "ui/RibbonCustomizeDlg.h"

namespace {

using namespace editor_cmd;

class EditorFrameTest : public EditorAppFixture {
 protected:
  // The message box handler goes in after the program has started, so on a test's first start it
  // neither records nor answers a box raised while the window is being built.
  void Start(const QStringList& arguments = {}) {
    StartApp(arguments);
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      boxes.emplace_back(text);
      return answer;
    });
  }

  // Saves an emptied strategy with the same writer the editor uses, so the file can be loaded
  // again. It needs no running editor, which lets a test pass the returned path to Start as an
  // argument.
  QString Write(const std::string& name) {
    GPCodeDoc doc(50100);
    doc.genome.Clear();
    const std::filesystem::path file = scratch.path() / name;
    SaveGPCodeFile(doc, file);
    return QString::fromStdString(file.string());
  }

  // Ends the program and starts it again on the same settings.
  void Restart() {
    // The old program has to end before the assignment, because make_unique constructs the new one
    // while the old object still exists. Start then sets frame again; widget pointers taken before
    // a restart are no longer valid.
    app->ExitInstance();
    app = std::make_unique<EditorApp>();
    Start();
  }

  // Looked up on each call rather than stored, so it follows frame to the new window after
  // Restart.
  ui::RibbonBar* Ribbon() const { return frame->findChild<ui::RibbonBar*>(); }

  // The File menu's recent documents, newest first.
  QStringList RecentEntries() const {
    QStringList entries;
    // Ids without a menu entry are skipped, so a short list gives a short result. The text is cut
    // at the first space only: "1 /tmp/my file.gpcode" gives "/tmp/my file.gpcode", with the space
    // in the name kept.
    for (int id = kRecentFirst; id <= kRecentLast; ++id)
      if (QAction* entry = Command(id)) entries << entry->text().section(QLatin1Char(' '), 1);
    return entries;
  }

  // The File menu's entry of a command.
  QAction* Command(int id) const { return frame->findChild<QAction*>(QStringLiteral("command_%1").arg(id)); }

  // Sends a request over the channel and waits for the answer line.
  QByteArray CloseRequest(const char* request = "close\n") {
    // The socket's client and the editor share this thread, so a blocking wait alone would leave
    // the editor no chance to answer. Each round runs the editor's events and then waits up to 10
    // ms, about 3 seconds over 300 rounds. Without an answer line the result is empty, which
    // differs from the "no connection" returned above.
    QLocalSocket socket;
    socket.connectToServer(app->Channel()->SocketPath());
    if (!socket.waitForConnected(2000)) return "no connection";
    socket.write(request);
    socket.flush();
    for (int i = 0; i < 300 && !socket.canReadLine(); ++i) {
      QApplication::processEvents();
      socket.waitForReadyRead(10);
    }
    return socket.readLine();
  }

  // Texts in the order shown. Nothing empties the list between steps, so a test that counts boxes
  // later on clears it first.
  std::vector<std::wstring> boxes;
  // Read when a box appears, not when the handler is installed, so a new value applies from the
  // next box on.
  int answer = platform::kIdYes;
};

TEST_F(EditorFrameTest, StartsWithAnEmptyStrategyTabsAndPanes) {
  Start();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuenlorEditor - Strategy"));
  auto* tabs = frame->findChild<QTabWidget*>(QStringLiteral("editorTabs"));
  ASSERT_NE(tabs, nullptr);
  QStringList titles;
  for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
  EXPECT_EQ(titles, (QStringList{"Conditions", "Orders", "Options", "Position Sizing"}));
  ASSERT_NE(ui::FindDockPane(frame, kMessagesPane), nullptr);
  EXPECT_EQ(ui::FindDockPane(frame, kMessagesPane)->windowTitle(), QStringLiteral("Messages"));
  ASSERT_NE(ui::FindDockPane(frame, kStrategyCodePane), nullptr);
  EXPECT_TRUE(ui::FindDockPane(frame, kStrategyCodePane)->windowTitle().startsWith("Strategy Code"));
  // Reading the text as a property works on a plain QWidget pointer, without a cast to the pane's
  // own class.
  EXPECT_FALSE(frame->findChild<QWidget*>("codePane")->property("plainText").toString().isEmpty());
  // The code pane opens at its default width, not squeezed by the tabs.
  EXPECT_GE(ui::FindDockPane(frame, kStrategyCodePane)->width(), 600);

  const QStringList tips{"EasyLanguage code for current versions of TradeStation and MultiCharts",
                         "EasyLanguage code for MultiCharts64",
                         "NinjaScript code for NinjaTrader 8",
                         "NinjaScript code for NinjaTrader 7",
                         "MQL4 code for MetaTrader 4",
                         "AFL code for AmiBroker"};
  // The index is the position in the gallery, which other tests rely on when they click item 2 for
  // NinjaTrader 8 or item 4 for MetaTrader 4. Position 6 must be missing, so the gallery ends
  // after the six tips.
  for (int i = 0; i < 6; ++i) {
    QWidget* item = frame->findChild<QWidget*>(QStringLiteral("command_123_item_%1").arg(i));
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->toolTip(), tips[i]);
  }
  EXPECT_EQ(frame->findChild<QWidget*>("command_123_item_6"), nullptr);
}

TEST_F(EditorFrameTest, MetaTraderChoiceSetsTheCaptionAndTheExport) {
  Start();
  ASSERT_NE(Command(kSaveMT4), nullptr);
  // The export starts disabled, so its being enabled further down is the effect of the click.
  EXPECT_FALSE(Command(kSaveMT4)->isEnabled());
  auto* item = qobject_cast<QAbstractButton*>(frame->findChild<QWidget*>("command_123_item_4"));
  ASSERT_NE(item, nullptr);
  item->click();
  EXPECT_EQ(ui::FindDockPane(frame, kStrategyCodePane)->windowTitle(),
            QStringLiteral("Strategy Code: MetaTrader 4 (MQL4)"));
  EXPECT_TRUE(Command(kSaveMT4)->isEnabled());
  EXPECT_FALSE(Command(kSaveNinjaScript)->isEnabled());
  EXPECT_TRUE(app->Document().modified);
}

// The colour of the first "//" comment of the code pane.
QColor CommentColour(EditorFrame* frame) {
  auto* pane = frame->findChild<QTextEdit*>("codePane");
  const int at = pane->toPlainText().indexOf("//");
  if (at < 0) return {};
  QTextCursor cursor(pane->document());
  // charFormat describes the character before the cursor, so position at + 1 reads the first
  // slash. At position at it would read whatever stands in front of the comment. Text without a
  // comment gives an invalid colour, which matches none of the expected ones.
  cursor.setPosition(at + 1);
  return cursor.charFormat().foreground().color();
}

TEST_F(EditorFrameTest, NinjaScriptCommentsTakeTheColourOfTheLook) {
  Start();
  auto* item = qobject_cast<QAbstractButton*>(frame->findChild<QWidget*>("command_123_item_2"));
  ASSERT_NE(item, nullptr);
  item->click();
  EXPECT_EQ(CommentColour(frame), QColor(0, 128, 0));
  // Only the look changes here, not the code type, so the code already on show has to be coloured
  // again.
  app->SelectLook(32844);  // Office 2019 Black
  EXPECT_EQ(CommentColour(frame), QColor(66, 169, 127));
  // The line after a comment keeps the text colour: positions follow the text shown.
  auto* pane = frame->findChild<QTextEdit*>("codePane");
  const QString text = pane->toPlainText();
  const int code = text.indexOf("using ");
  ASSERT_GE(code, 0);
  QTextCursor cursor(pane->document());
  // One past the start again, to read the "u" of "using". Were the coloured ranges shifted against
  // the shown text, the comment colour could spill onto this character.
  cursor.setPosition(code + 1);
  EXPECT_NE(cursor.charFormat().foreground().color(), QColor(66, 169, 127));
}

TEST_F(EditorFrameTest, MessagesCarryTheirTimeAndTheAboutBoxItsVersions) {
  Start();
  frame->AddMessage(QStringLiteral("hello"));
  auto* list = frame->findChild<QListWidget*>("messagesList");
  ASSERT_NE(list, nullptr);
  const QString line = list->item(list->count() - 1)->text();
  EXPECT_TRUE(line.startsWith('[')) << line.toStdString();
  EXPECT_TRUE(line.endsWith("]  hello")) << line.toStdString();

  QStringList texts;
  // Queued before the command, so that it fires in the event loop the About box runs while open.
  // The texts are collected there because accept() closes the box and lets RunCommand return.
  QTimer::singleShot(0, [&] {
    auto* box = frame->findChild<QDialog*>("aboutDialog");
    if (box == nullptr) return;
    texts << box->windowTitle();
    for (QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
    box->accept();
  });
  frame->RunCommand(kAbout);
  EXPECT_TRUE(texts.contains("About QuenlorEditor"));
  EXPECT_TRUE(texts.contains("Editor Version 1.5.0.0"));
  EXPECT_TRUE(texts.contains("Varkel Version 5.0.0.0"));
}

TEST_F(EditorFrameTest, AbsolutePathArgumentOpensAsAFile) {
  // The space in the name checks that the argument is taken as one path.
  const QString path = Write("edited strat.gpcode");
  Start({path});
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuenlorEditor - edited strat.gpcode"));
  EXPECT_EQ(app->Document().path(), path.toStdWString());
}

TEST_F(EditorFrameTest, CloseRequestOverTheChannel) {
  const QString path = Write("temp.gpcode");
  Start({path});
  // The answer is 0 for the unmodified strategy here and 1 further down, once the change has been
  // saved with Yes.
  EXPECT_EQ(CloseRequest(), QByteArray("0\n"));
  EXPECT_TRUE(boxes.empty());  // unmodified: no question

  // The window is still there after the first request, so the same frame can be edited and asked
  // to close again.
  auto* item = qobject_cast<QAbstractButton*>(frame->findChild<QWidget*>("command_123_item_2"));
  ASSERT_NE(item, nullptr);
  item->click();  // NinjaTrader 8: modified
  const auto before = std::filesystem::last_write_time(path.toStdString());
  EXPECT_EQ(CloseRequest(), QByteArray("1\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Save changes to temp.gpcode?");
  // Read back from disk into a fresh document, which proves the save itself. The stored code type
  // is 8 although the gallery position clicked was 2; the two numberings differ.
  GPCodeDoc reread(50100);
  ASSERT_TRUE(LoadGPCodeFile(reread, path.toStdString()));
  EXPECT_EQ(reread.genome.CodeSettings.CodeType, 8);
  // Equality is allowed because both writes can fall within one tick of the file system's clock.
  EXPECT_GE(std::filesystem::last_write_time(path.toStdString()), before);
}

TEST_F(EditorFrameTest, RaiseRequestBringsTheMinimisedWindowBack) {
  Start({Write("temp.gpcode")});
  // Minimised first, so that the checks below show the effect of the request and not the state
  // after starting.
  frame->showMinimized();
  EXPECT_EQ(CloseRequest("raise\n"), QByteArray("1\n"));
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(CloseRequest("other\n"), QByteArray());  // anything else: the editor hangs up
}

TEST_F(EditorFrameTest, OptionsCustomizesTheQuickAccessToolbarAndKeepsItAcrossStarts) {
  Start();
  EXPECT_EQ(Ribbon()->quickAccessCommands(), QList<int>{kSave});
  QStringList pages, topics;
  platform::SetHelpTopicHandler([&](std::wstring_view topic) { topics << QString::fromStdWString(std::wstring(topic)); });
  // Stands in for the user while the dialog is open: it edits the lists and then returns Accepted,
  // as the OK button would. Any other dialog is turned away with Rejected.
  ui::SetModalHandler([&](QDialog& dialog) {
    auto* customize = qobject_cast<RibbonCustomizeDlg*>(&dialog);
    if (customize == nullptr) return static_cast<int>(QDialog::Rejected);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    pages << QString::number(customize->Page());
    QTest::keyClick(&dialog, Qt::Key_F1);
    // The editor's own popular commands; Open Strategy added, Save Strategy removed.
    auto* commands = dialog.findChild<QListWidget*>(QStringLiteral("toolbarCommands"));
    QStringList names;
    for (int row = 0; row < commands->count(); ++row) names << commands->item(row)->text();
    EXPECT_EQ(names, (QStringList{"New Strategy", "Open Strategy", "Save Strategy"}));
    // Row 1 is Open Strategy. Adding puts it after Save, so row 0 of the toolbar list is still
    // Save when it is removed: {Save} becomes {Save, Open} and then {Open}.
    commands->setCurrentRow(1);
    customize->AddChosen();
    dialog.findChild<QListWidget*>(QStringLiteral("quickAccess"))->setCurrentRow(0);
    customize->RemoveChosen();
    auto* tabs = dialog.findChild<QListWidget*>(QStringLiteral("categories"));
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->item(0)->text(), QStringLiteral("Main"));
    return static_cast<int>(QDialog::Accepted);
  });
  ASSERT_NE(Command(kOptions), nullptr);
  Command(kOptions)->trigger();  // File > Options opens the ribbon's page
  EXPECT_EQ(pages, QStringList{"0"});
  EXPECT_EQ(topics, QStringList{"hid_tools_options.htm"});
  EXPECT_EQ(Ribbon()->quickAccessCommands(), QList<int>{kOpen});

  // The toolbar's own menu: More Commands opens the toolbar's page; New is offered, not shown.
  ui::SetModalHandler([&](QDialog& dialog) {
    // This replaces the handler above, which would otherwise edit the toolbar again each time a
    // page opens.
    if (auto* customize = qobject_cast<RibbonCustomizeDlg*>(&dialog)) pages << QString::number(customize->Page());
    return static_cast<int>(QDialog::Rejected);
  });
  QMenu* menu = Ribbon()->quickAccessMenu();
  ASSERT_NE(menu, nullptr);
  menu->findChild<QAction*>(QStringLiteral("customizeQuickAccess"))->trigger();
  menu->findChild<QAction*>(QStringLiteral("customizeRibbon"))->trigger();
  // The first "0" is left from File > Options; "1" is the toolbar's page and the last "0" the
  // ribbon's.
  EXPECT_EQ(pages, (QStringList{"0", "1", "0"}));
  menu->findChild<QAction*>(QStringLiteral("quickAccessOffer_%1").arg(kNew))->trigger();
  EXPECT_EQ(Ribbon()->quickAccessCommands(), (QList<int>{kOpen, kNew}));

  // A toolbar button runs its command.
  platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
    // An empty list stands for a cancelled file dialog, so the button's command is seen to run
    // without opening anything.
    boxes.push_back(L"file dialog " + request.title);
    return std::vector<std::wstring>{};
  });
  Ribbon()->quickAccessButton(kOpen)->click();
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"file dialog Open"});

  Restart();
  EXPECT_EQ(Ribbon()->quickAccessCommands(), (QList<int>{kOpen, kNew}));
}

TEST_F(EditorFrameTest, RecentDocumentsListFilesOpenedAndSavedNewestFirst) {
  const QString first = Write("first.gpcode");
  const QString second = Write("second.gpcode");
  const QString saved = QString::fromStdString((scratch.path() / "saved.gpcode").string());
  Start({first});
  std::wstring chosen;
  // The handler holds chosen by reference, so setting that variable before a command picks the
  // file for Open and for Save As alike.
  platform::SetFileDialogHandler([&](const platform::FileDialogRequest&) { return std::vector<std::wstring>{chosen}; });
  chosen = second.toStdWString();
  frame->RunCommand(kOpen);
  EXPECT_EQ(RecentEntries(), (QStringList{second, first}));

  // Choosing an entry asks to save changes first, as Open does; No opens it.
  qobject_cast<QAbstractButton*>(frame->findChild<QWidget*>("command_123_item_4"))->click();
  answer = platform::kIdNo;
  // The second entry is the file given at the start. Opening it moves it to the top instead of
  // listing it twice, so {second, first} becomes {first, second}.
  Command(kRecentFirst + 1)->trigger();
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"Save changes to second.gpcode?"});
  EXPECT_EQ(app->Document().path(), first.toStdWString());
  EXPECT_EQ(RecentEntries(), (QStringList{first, second}));

  // Cancel leaves the strategy as it is.
  qobject_cast<QAbstractButton*>(frame->findChild<QWidget*>("command_123_item_4"))->click();
  answer = platform::kIdCancel;
  Command(kRecentFirst + 1)->trigger();
  EXPECT_EQ(app->Document().path(), first.toStdWString());
  EXPECT_TRUE(app->Document().modified);

  // A saved file goes to the top.
  chosen = saved.toStdWString();
  answer = platform::kIdYes;
  frame->RunCommand(kSaveAs);
  EXPECT_EQ(RecentEntries(), (QStringList{saved, first, second}));

  // A file that no longer opens gives the error and leaves the list; the others still open.
  std::filesystem::remove(second.toStdString());
  // Emptied so that the count below covers only the failed opening.
  boxes.clear();
  Command(kRecentFirst + 2)->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(L"second.gpcode"), std::wstring::npos);
  EXPECT_EQ(RecentEntries(), (QStringList{saved, first}));
  // With the missing file gone, the second entry is the first file again. Opening it moves it
  // above the saved one, and that order must survive the restart below.
  Command(kRecentFirst + 1)->trigger();
  EXPECT_EQ(app->Document().path(), first.toStdWString());

  Restart();
  EXPECT_EQ(RecentEntries(), (QStringList{first, saved}));
}

}  // namespace
