// Start-up of the main program: the project named on the command line, the one
// open at the last close, or a new one; and the offer to add an older project's
// symbols to the symbol library.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "app/frame/CommandIds.h"
#include "app/shell/AppOptions.h"
#include "app/shell/SymbolLibraryCustody.h"
#include "app/windows/tests/FrameTestBase.h"
#include "core/SharedGlobals.h"
#include "files/NewProject.h"
#include "testsupport/LegacyProjectFile.h"
#include "ui/RibbonBar.h"

namespace {

class StartUpTest : public FrameTestBase {
 protected:
  void SetUp() override { UseFolder("start-up"); }

  // A project on the sample prices, saved as `name` in the test's folder.
  QString SavedProject(const std::string& name) {
    CVarkelDoc doc;
    std::wstring error;
    EXPECT_TRUE(NewProjectFromFiles(doc, {std::filesystem::path(VARKEL_SAMPLES_DIR) / "daily.txt"}, error));
    const std::filesystem::path path = folder_ / name;
    SaveProjectFile(doc, path);
    return QString::fromStdString(path.string());
  }
  void RememberAsLastOpen(const QString& path) {
    MakeProgramSettings().WriteString(kSettingsSection, kLastOpenDocValue, path.toStdWString());
  }
  QString Title() const { return frame->windowTitle(); }
};

TEST_F(StartUpTest, TheCommandLineTheLastProjectOrANewOne) {
  const QString p = SavedProject("P.gpstrat");
  const QString q = SavedProject("Q.gpstrat");
  std::ofstream(folder_ / "S.gpcode") << "not a project";
  const QString strategy = QString::fromStdString((folder_ / "S.gpcode").string());
  const QString gone = QString::fromStdString((folder_ / "gone.gpstrat").string());
  const QString kNew = QStringLiteral("Quenlor Varkel - VarkelProject");
  struct Case {
    QStringList arguments;
    QString lastOpen;
    QString title;  // the start of the window's title
  };
  const Case cases[] = {
      {{p}, q, QStringLiteral("Quenlor Varkel - P.gpstrat")},  // the command line wins
      {{}, q, QStringLiteral("Quenlor Varkel - Q.gpstrat")},
      {{}, QString(), kNew},                                   // a first start
      {{}, gone, kNew},
      {{strategy}, q, kNew},  // a strategy file is opened as a project, and fails
      {{p, q}, q, QStringLiteral("Quenlor Varkel")},           // another form: no project
  };
  for (const Case& c : cases) {
    RememberAsLastOpen(c.lastOpen);
    StartApp(c.arguments, true);
    EXPECT_TRUE(Title().startsWith(c.title)) << Title().toStdString() << " for " << c.arguments.join(' ').toStdString();
    EXPECT_EQ(frame->Ribbon()->element(cmd::kBuild)->isEnabled(), frame->Project() != nullptr);
    StopApp();
  }
}

TEST_F(StartUpTest, TheNetworksFolderAndTheNextStartFollowTheOpenProject) {
  const QString p = SavedProject("P.gpstrat");
  StartApp({p}, true);
  EXPECT_EQ(OpenProjectTitle(), L"P");
  ASSERT_TRUE(frame->close());
  EXPECT_EQ(app_->Settings().GetString(kSettingsSection, kLastOpenDocValue, L"-"), p.toStdWString());
  StopApp();

  // A project whose file went away is not reopened.
  StartApp({p}, true);
  std::filesystem::remove(p.toStdString());
  ASSERT_TRUE(frame->close());
  EXPECT_EQ(app_->Settings().GetString(kSettingsSection, kLastOpenDocValue, L"-"), L"");
  StopApp();
  EXPECT_EQ(OpenProjectTitle(), L"");
}

// Every display text of the symbol library's tree.
QStringList TreeTexts(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
  QStringList texts;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    texts << index.data().toString() << TreeTexts(model, index);
  }
  return texts;
}

TEST_F(StartUpTest, AnOlderProjectOffersItsMissingSymbols) {
  const std::filesystem::path old = folder_ / "old.gpstrat";
  {
    const std::vector<std::uint8_t> bytes = test_support::Project17210WithOneMarket();
    std::ofstream(old, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  }
  const QString question = QStringLiteral(
      "Add to Symbol Library|The following document symbols were not found in symbol library: ES. Add to library?");
  StartApp({QString::fromStdString(old.string())}, true);
  EXPECT_TRUE(asked.contains(question));  // answered No: nothing added
  EXPECT_FALSE(app_->SymbolLibrary()->Modified());
  StopApp();

  // Yes to the offer: the symbol is added and the library's tree shows it.
  asked.clear();
  platform::SetMessageBoxHandler([this](std::wstring_view caption, std::wstring_view text, int) {
    asked << QString::fromStdWString(std::wstring(caption) + L"|" + std::wstring(text));
    return caption == L"Add to Symbol Library" ? platform::kIdYes : platform::kIdNo;
  });
  app_ = std::make_unique<VarkelApp>();
  ASSERT_TRUE(app_->InitInstance({QString::fromStdString(old.string())}));
  frame = app_->Frame();
  EXPECT_EQ(asked.count(question), 1);
  EXPECT_TRUE(app_->SymbolLibrary()->Modified());
  auto* tree = frame->findChild<QTreeView*>(QStringLiteral("tree_1272"));
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(TreeTexts(*tree->model()).contains(QStringLiteral("ES (Daily bars)")));
  StopApp();

  // A current project asks nothing.
  asked.clear();
  StartApp({SavedProject("current.gpstrat")}, true);
  EXPECT_TRUE(asked.filter(QStringLiteral("Add to Symbol Library")).isEmpty());
}

}  // namespace
