// Every command of the editor's ribbon, File menu, Theme menu, Quick Access
// Toolbar, Customize dialog, panes' menus and keys, reached as a user reaches
// it: it does something a user sees (a dialog, question, file dialog, help
// topic, clipboard text, message, changed window or setting), or it is
// disabled in the state it is tried in. One that reaches no handler fails.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStatusBar>
#include <QTextEdit>
#include <functional>
#include <map>
#include <set>

#include "editor/document/EditorCommands.h"
#include "editor/frame/EditorRibbon.h"
#include "editor/windows/EditorApp.h"
#include "editor/windows/EditorFrame.h"
#include "files/GPCodeFile.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "testsupport/ScratchFolder.h"
#include "editor/windows/tests/EditorAppFixture.h"
#include "ui/DockPane.h"
#include "ui/ModalRun.h"
#include "ui/RibbonBar.h"

namespace {

using namespace editor_cmd;

class EditorEveryCommandTest : public EditorAppFixture {
 protected:
  void SetUp() override {
    EditorAppFixture::SetUp();
    StartApp();
    ribbon = frame->findChild<ui::RibbonBar*>();
    QObject::connect(frame, &EditorFrame::commandUnhandled, frame, [this](int id) { unhandled << id; });
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, frame, [this] { seen << "clipboard"; });
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      seen << QStringLiteral("box ") + QString::fromStdWString(std::wstring(text));
      return platform::kIdNo;
    });
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
      seen << QStringLiteral("file dialog ") + QString::fromStdWString(request.title);
      return std::vector<std::wstring>{};
    });
    platform::SetHelpTopicHandler(
        [this](std::wstring_view topic) { seen << QStringLiteral("help ") + QString::fromStdWString(std::wstring(topic)); });
    ui::SetModalHandler([this](QDialog& dialog) {
      seen << QStringLiteral("dialog ") + dialog.objectName();
      return static_cast<int>(QDialog::Rejected);
    });
  }
  // What commands change, as one comparable text.
  QString Fingerprint() const {
    QStringList parts{frame->windowTitle(), QString::number(frame->isVisible()),
                      QString::number(frame->statusBar()->isVisible()),
                      QString::number(app->Document().modified),
                      QString::number(frame->findChild<QListWidget*>("messagesList")->count()),
                      frame->findChild<QTextEdit*>("codePane")->toPlainText(),
                      QString::number(MakeEditorSettings().GetInt(EditorSettingsSection(), kEditorLookValue, 0))};
    for (int pane : {kStrategyCodePane, kMessagesPane})
      parts << QString::number(ui::FindDockPane(frame, pane)->isVisible()) << ui::FindDockPane(frame, pane)->windowTitle();
    if (field != nullptr) parts << field->text();
    return parts.join(QLatin1Char('|'));
  }

  // A text field of the Options tab with the keyboard focus, its text selected.
  void FocusField(const QString& text) {
    auto* tabs = frame->findChild<QTabWidget*>("editorTabs");
    for (int t = 0; t < tabs->count() && field == nullptr; ++t) {
      tabs->setCurrentIndex(t);
      for (QLineEdit* edit : tabs->currentWidget()->findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
          field = edit;
          break;
        }
    }
    ASSERT_NE(field, nullptr);
    field->setText(text);
    field->selectAll();
    field->setFocus();
  }

  // The code type chosen in the gallery, which marks the strategy modified.
  void ChooseItem(int item) {
    qobject_cast<QAbstractButton*>(frame->findChild<QWidget*>(QStringLiteral("command_123_item_%1").arg(item)))->click();
  }

  // Runs the command as a user reaches it: its menu entry, its button, or its key.
  void Reach(int id) {
    if (auto* entry = frame->findChild<QAction*>(QStringLiteral("command_%1").arg(id)); entry != nullptr) {
      entry->trigger();
    } else if (auto* button = qobject_cast<QAbstractButton*>(ribbon->element(id)); button != nullptr) {
      button->click();
    } else {
      frame->RunCommand(id);
    }
  }

  ui::RibbonBar* ribbon = nullptr;
  QLineEdit* field = nullptr;
  QStringList seen;
  QList<int> unhandled;
};

TEST_F(EditorEveryCommandTest, EveryCommandDoesSomethingOrIsDisabled) {
  // The commands the windows offer: the ribbon's elements, every menu entry,
  // the Customize dialog's lists and the toolbar's, the panes' menus and keys.
  std::set<int> ids;
  for (int id : ribbon->commandIds()) ids.insert(id);
  for (QAction* action : frame->findChildren<QAction*>())
    if (action->objectName().startsWith(QStringLiteral("command_")))
      ids.insert(action->objectName().mid(8).toInt());
  for (int id : CommandsOf(EditorCommandCatalogue(), CommandGroup::kAll)) ids.insert(id);
  for (const QuickAccessDefault& quick : EditorCommandCatalogue().quickAccessDefaults) ids.insert(quick.id);
  for (int id : {kCopy, kCopyStrategy, kClear, kHelpIndex, kContextHelp, kDefaultHelp, kRecentFirst}) ids.insert(id);

  const std::filesystem::path written = scratch.path() / "written.gpcode";
  GPCodeDoc doc(50100);
  doc.genome.Clear();
  SaveGPCodeFile(doc, written);

  // What a command needs to be usable and seen; without an entry it runs as the window stands.
  const std::map<int, std::function<void()>> setups = {
      {kNew, [&] { ChooseItem(4); }},                 // asks to save the change first
      {kSave, [&] { ChooseItem(4); }},                // modified: Save is enabled
      {kSaveNinjaScript, [&] { ChooseItem(2); }},     // NinjaTrader 8
      {kSaveMT4, [&] { ChooseItem(4); }},             // MetaTrader 4
      {kCodeType, [&] { ribbon->setGallerySelection(kCodeType, 5); }},  // chosen, not yet applied
      {kCopy, [&] { FocusField(QStringLiteral("copied")); }},
      {kCut, [&] { FocusField(QStringLiteral("cut")); }},
      {kPaste, [&] { FocusField(QStringLiteral("pasted over")); }},
      {kUndo, [&] { FocusField(QStringLiteral("undone")); field->insert(QStringLiteral("x")); }},
      {kClear, [&] { frame->AddMessage(QStringLiteral("a line")); }},
      {kRecentFirst, [&] { frame->OpenDocument(QString::fromStdString(written.string())); frame->RunCommand(kNew); }},
  };
  // Disabled in the state of a new, unchanged strategy.
  const std::set<int> disabledAtFirst = {kSave, kSaveNinjaScript, kSaveMT4};

  for (int id : ids) {
    SCOPED_TRACE(id);
    frame->show();
    frame->NewDocument();
    field = nullptr;
    if (disabledAtFirst.contains(id)) {
      EXPECT_FALSE(frame->IsCommandEnabled(id));
      if (auto* entry = frame->findChild<QAction*>(QStringLiteral("command_%1").arg(id))) {
        EXPECT_FALSE(entry->isEnabled());
      }
      const QString before = Fingerprint();
      seen.clear();
      frame->RunCommand(id);  // its key: nothing happens
      EXPECT_EQ(Fingerprint(), before);
      EXPECT_TRUE(seen.isEmpty()) << seen.join(", ").toStdString();
    }
    if (const auto setup = setups.find(id); setup != setups.end()) setup->second();
    EXPECT_TRUE(frame->IsCommandEnabled(id));
    const QString before = Fingerprint();
    seen.clear();
    unhandled.clear();
    Reach(id);
    EXPECT_TRUE(unhandled.isEmpty());
    EXPECT_TRUE(Fingerprint() != before || !seen.isEmpty()) << "nothing seen";
  }
  EXPECT_TRUE(ids.contains(kOptions));
  EXPECT_TRUE(ids.contains(32842));  // the looks
}

}  // namespace
