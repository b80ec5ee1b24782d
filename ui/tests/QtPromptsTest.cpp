/*
 * Checks the Qt side of the platform prompts: first the conversions of filters, buttons and ids,
 * then the clipboard, message box and file dialog through the platform calls. The tests that use
 * those calls install the Qt prompts on a local window first and remove them at the end. A modal
 * box blocks the test, so a zero timer set beforehand answers it from inside the box's own event
 * loop.
 */
#include "ui/QtPrompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/UserPrompts.h"

namespace {

TEST(QtPrompts, FiltersButtonsAndIds) {
  // The input alternates names and patterns, split by bars. A name that already shows its pattern
  // is kept, while All Files with *.*;*.bak gains (*.* *.bak), blanks replacing the semicolon.
  EXPECT_EQ(ui::QtNameFilters(L"Projects (*.gpstrat)|*.gpstrat|All Files|*.*;*.bak||"),
            (QStringList{QStringLiteral("Projects (*.gpstrat)"), QStringLiteral("All Files (*.* *.bak)")}));
  EXPECT_TRUE(ui::QtNameFilters(L"").isEmpty());
  // The icon flag shares one value with the button flags and must not add a button.
  EXPECT_EQ(ui::QtButtonsOf(platform::kMbYesNo | platform::kMbIconQuestion), QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(ui::QtButtonsOf(platform::kMbOk), QMessageBox::Ok);
  EXPECT_EQ(ui::ButtonIdOf(QMessageBox::Yes), platform::kIdYes);
  EXPECT_EQ(ui::ButtonIdOf(QMessageBox::No), platform::kIdNo);
  EXPECT_EQ(ui::ButtonIdOf(QMessageBox::Cancel), platform::kIdCancel);
}

TEST(QtPrompts, InstalledBoxAndClipboardAreQts) {
  QWidget window;
  ui::InstallQtPrompts(&window);
  std::vector<std::wstring> reports;
  platform::SetMainWindowTextHandler([&](std::wstring_view text) { reports.emplace_back(text); });

  platform::CopyTextToClipboard(nullptr, L"line 1\r\nline 2\r\n");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line 1\r\nline 2\r\n"));
  EXPECT_EQ(reports, std::vector<std::wstring>{L"Data copied to clipboard."});

  // The box is a real Qt box: answer it by pressing its No button.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
        box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(platform::ShowMessageBox(L"Exit", L"Continue?", platform::kMbYesNo, platform::kMbIconQuestion),
            platform::kIdNo);

  // The handler refers to the local reports, so it is removed before they go away.
  platform::SetMainWindowTextHandler(nullptr);
  ui::RemoveQtPrompts();
}

TEST(QtPrompts, FileDialogStartsOnTheAskedFilter) {
  QWidget window;
  ui::InstallQtPrompts(&window);
  platform::FileDialogRequest request;
  request.title = L"Select Price File";
  request.filter = L"Text Files (*.txt)|*.txt|Comma Separated Files (*.csv)|*.csv|All Files (*.*)|*.*||";
  QStringList shown;
  const auto cancelShown = [&shown] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog != nullptr && dialog->isVisible()) {
        shown << dialog->selectedNameFilter();
        dialog->reject();
      }
  };
  // Counting from zero, 1 picks the csv filter and 0 the text one; 7 is past the three given.
  for (std::size_t selected : {std::size_t{1}, std::size_t{0}, std::size_t{7}}) {
    request.selectedFilter = selected;
    QTimer::singleShot(0, cancelShown);
    EXPECT_TRUE(platform::ShowFileDialog(request).empty());
  }
  // A filter the request does not have leaves the first.
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Comma Separated Files (*.csv)"), QStringLiteral("Text Files (*.txt)"),
                                QStringLiteral("Text Files (*.txt)")}));
  ui::RemoveQtPrompts();
}

TEST(QtPrompts, PrivateBlocksTravelBesideTheText) {
  QWidget window;
  ui::InstallQtPrompts(&window);
  platform::Clipboard& board = platform::CurrentClipboard();
  ASSERT_TRUE(board.Open(nullptr));
  board.Empty();
  // The length is given because the block holds zero bytes, at which a plain C string would end.
  ASSERT_TRUE(board.SetData(512, std::string("\x03\0\0\0", 4)));
  // The text is handed over with a closing zero, which must not appear in Qt's clipboard text.
  board.SetText(std::string("three lines\r\n") + '\0');
  board.Close();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("three lines\r\n"));
  std::string block;
  ASSERT_TRUE(board.Open(nullptr));
  EXPECT_TRUE(board.GetData(512, block));
  // Nothing was stored under 513, and the failed read must leave the block from the read before
  // untouched, as the last check shows.
  EXPECT_FALSE(board.GetData(513, block));
  board.Close();
  EXPECT_EQ(block, std::string("\x03\0\0\0", 4));
  ui::RemoveQtPrompts();
}

}  // namespace
