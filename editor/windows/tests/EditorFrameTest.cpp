#include <gtest/gtest.h>

#include <QAbstractButton>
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
#include "ui/DockPane.h"

namespace {

using namespace editor_cmd;

class EditorFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SettingsStore::SetLocationOverride(scratch.path() / "settings");
    app = std::make_unique<EditorApp>();
  }
  void TearDown() override {
    app->ExitInstance();
    app.reset();
    platform::SetMessageBoxHandler({});
    platform::SetFileDialogHandler({});
    platform::SettingsStore::SetLocationOverride({});
  }

  void Start(const QStringList& arguments = {}) {
    ASSERT_TRUE(app->InitInstance(arguments));
    frame = app->Frame();
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      boxes.emplace_back(text);
      return answer;
    });
  }

  QString Write(const std::string& name) {
    GPCodeDoc doc(50100);
    doc.genome.Clear();
    const std::filesystem::path file = scratch.path() / name;
    SaveGPCodeFile(doc, file);
    return QString::fromStdString(file.string());
  }

  // The File menu's entry of a command.
  QAction* Command(int id) const { return frame->findChild<QAction*>(QStringLiteral("command_%1").arg(id)); }

  // Sends a request over the channel and waits for the answer line.
  QByteArray CloseRequest(const char* request = "close\n") {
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

  ScratchFolder scratch;
  std::unique_ptr<EditorApp> app;
  EditorFrame* frame = nullptr;
  std::vector<std::wstring> boxes;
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
  EXPECT_FALSE(frame->findChild<QWidget*>("codePane")->property("plainText").toString().isEmpty());
  // The code pane opens at its default width, not squeezed by the tabs.
  EXPECT_GE(ui::FindDockPane(frame, kStrategyCodePane)->width(), 600);

  const QStringList tips{"EasyLanguage code for current versions of TradeStation and MultiCharts",
                         "EasyLanguage code for MultiCharts64",
                         "NinjaScript code for NinjaTrader 8",
                         "NinjaScript code for NinjaTrader 7",
                         "MQL4 code for MetaTrader 4",
                         "AFL code for AmiBroker"};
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
  cursor.setPosition(at + 1);
  return cursor.charFormat().foreground().color();
}

TEST_F(EditorFrameTest, NinjaScriptCommentsTakeTheColourOfTheLook) {
  Start();
  auto* item = qobject_cast<QAbstractButton*>(frame->findChild<QWidget*>("command_123_item_2"));
  ASSERT_NE(item, nullptr);
  item->click();
  EXPECT_EQ(CommentColour(frame), QColor(0, 128, 0));
  app->SelectLook(32844);  // Office 2019 Black
  EXPECT_EQ(CommentColour(frame), QColor(66, 169, 127));
  // The line after a comment keeps the text colour: positions follow the text shown.
  auto* pane = frame->findChild<QTextEdit*>("codePane");
  const QString text = pane->toPlainText();
  const int code = text.indexOf("using ");
  ASSERT_GE(code, 0);
  QTextCursor cursor(pane->document());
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
  const QString path = Write("edited strat.gpcode");
  Start({path});
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("QuenlorEditor - edited strat.gpcode"));
  EXPECT_EQ(app->Document().path(), path.toStdWString());
}

TEST_F(EditorFrameTest, CloseRequestOverTheChannel) {
  const QString path = Write("temp.gpcode");
  Start({path});
  EXPECT_EQ(CloseRequest(), QByteArray("0\n"));
  EXPECT_TRUE(boxes.empty());  // unmodified: no question

  auto* item = qobject_cast<QAbstractButton*>(frame->findChild<QWidget*>("command_123_item_2"));
  ASSERT_NE(item, nullptr);
  item->click();  // NinjaTrader 8: modified
  const auto before = std::filesystem::last_write_time(path.toStdString());
  EXPECT_EQ(CloseRequest(), QByteArray("1\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Save changes to temp.gpcode?");
  GPCodeDoc reread(50100);
  ASSERT_TRUE(LoadGPCodeFile(reread, path.toStdString()));
  EXPECT_EQ(reread.genome.CodeSettings.CodeType, 8);
  EXPECT_GE(std::filesystem::last_write_time(path.toStdString()), before);
}

TEST_F(EditorFrameTest, RaiseRequestBringsTheMinimisedWindowBack) {
  Start({Write("temp.gpcode")});
  frame->showMinimized();
  EXPECT_EQ(CloseRequest("raise\n"), QByteArray("1\n"));
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(CloseRequest("other\n"), QByteArray());  // anything else: the editor hangs up
}

}  // namespace
