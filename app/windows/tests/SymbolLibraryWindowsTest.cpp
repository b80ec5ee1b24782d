/*
 * Drives the symbol library windows through their widgets, found by object name, and checks both
 * what is displayed and the state or model behind it. The tree and grid tests start from the same
 * two-symbol library, while the others build a single symbol, a folder list or a set of values.
 * Questions, folder choices and the format step are answered by handlers installed for the test,
 * so no test waits for a person. The platform handlers are reset to null after the action that
 * needs them, because they hold checks meant for one test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "app/dialogs/SymbolLibState.h"
#include "app/windows/library/AddSymbolsDlg.h"
#include "app/windows/library/DataFoldersDlg.h"
#include "app/windows/library/SetSymPropsDlg.h"
#include "app/windows/library/SymbolForm.h"
#include "app/windows/library/SymbolPropsDlg.h"
#include "data/BarTypes.h"
#include "platform/UserPrompts.h"
#include "ui/PropertyList.h"

namespace {

// Uses EXPECT because the fatal ASSERT macros need a function returning void. A missing widget is
// therefore reported by name and comes back as null to the caller.
template <class W>
W* Find(QObject* parent, const char* name) {
  W* widget = parent->findChild<W*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// ES is filed in category 1, while NQ leaves its CategoryId unset and so appears directly under
// the root. The root then has two rows, the category and NQ, which the pane test counts.
SymbolLib SmallLibrary() {
  SymbolLib lib;
  lib.Categories.Add(SymCat{1, L"Cat"});
  lib.Subcategories.Add(SymSub{1, 1, L"Sub"});
  SymbolData a, b;
  a.Symbol = L"ES";
  a.SymbolId = 1;
  a.CategoryId = 1;
  b.Symbol = L"NQ";
  b.SymbolId = 2;
  lib.Symbols.Add(a);
  lib.Symbols.Add(b);
  // The counters match the highest ids used above: 1, 1 and 2.
  lib.CategoryCounter = lib.SubcategoryCounter = 1;
  lib.SymbolCounter = 2;
  return lib;
}

TEST(SymbolLibraryPane, ShowsTheRootBoldAndOpenAndMovesByDrops) {
  SymbolLibState state;
  state.library = SmallLibrary();
  SymbolForm form(state, {});
  QTreeView* tree = Find<QTreeView>(&form, "tree_1272");
  QAbstractItemModel* items = tree->model();
  const QModelIndex root = items->index(0, 0);
  EXPECT_EQ(root.data().toString(), QStringLiteral("Symbol Library"));
  EXPECT_TRUE(root.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(tree->isExpanded(root));
  ASSERT_EQ(items->rowCount(root), 2);
  const QModelIndex category = items->index(0, 0, root);
  const QModelIndex nq = items->index(1, 0, root);
  EXPECT_EQ(nq.data().toString(), QStringLiteral("NQ (Daily bars)"));
  EXPECT_FALSE(nq.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(items->flags(category) & Qt::ItemIsEditable);
  EXPECT_FALSE(items->flags(nq) & Qt::ItemIsEditable);

  form.DropOn(nq, category);  // onto a category with symbols: its first symbol
  // The category is looked up again because an index taken before the drop need not survive the
  // change of rows. Its three rows are the subcategory, NQ and ES, so NQ as the first symbol
  // stands at row 1.
  const QModelIndex moved = items->index(0, 0, root);
  ASSERT_EQ(items->rowCount(moved), 3);
  EXPECT_EQ(items->index(1, 0, moved).data().toString(), QStringLiteral("NQ (Daily bars)"));
  EXPECT_EQ(state.library.Symbols[0].Symbol, L"NQ");
  EXPECT_EQ(tree->currentIndex().data().toString(), QStringLiteral("NQ (Daily bars)"));

  items->setData(moved, QStringLiteral("Futures"), Qt::EditRole);
  EXPECT_EQ(state.library.Categories[0].Name, L"Futures");
  // The first undo takes back the rename and the second the drop, so ES leads the symbols again
  // and the root is back to two rows.
  form.RunCommand(symcmd::kUndo);
  form.RunCommand(symcmd::kUndo);
  EXPECT_EQ(state.library.Categories[0].Name, L"Cat");
  EXPECT_EQ(state.library.Symbols[0].Symbol, L"ES");
  EXPECT_EQ(items->rowCount(items->index(0, 0)), 2);

  std::unique_ptr<QMenu> menu(form.MakeContextMenu());
  EXPECT_EQ(menu->actions().size(), 15);  // 11 commands, 4 separators
  EXPECT_TRUE(Find<QAction>(menu.get(), "action_32875")->isEnabled());
}

TEST(SymbolLibraryPane, NewFolderOpensItsLabelAndDeleteAsks) {
  SymbolLibState state;
  state.library = SmallLibrary();
  SymbolForm form(state, {});
  form.show();
  QTreeView* tree = Find<QTreeView>(&form, "tree_1272");
  tree->setCurrentIndex(tree->model()->index(0, 0));
  form.RunCommand(symcmd::kNewFolder);
  // The label editor is a child of the tree while it is open, so finding one shows that the
  // command began editing.
  auto* editor = tree->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral(" "));
  EXPECT_EQ(state.library.Categories[1].Name, L" ");
  EXPECT_EQ(tree->currentIndex().data().toString(), QStringLiteral(" "));
  QTest::keyClick(editor, Qt::Key_Escape);  // keeps the blank
  EXPECT_EQ(state.library.Categories[1].Name, L" ");

  int asked = 0;
  // The handler captures the local counter by reference, so it must be removed before the test
  // returns. Answering yes lets the deletion go ahead, and the categories fall from two to one.
  platform::SetMessageBoxHandler([&](std::wstring_view caption, std::wstring_view, int) {
    ++asked;
    EXPECT_EQ(caption, L"Delete From Library");
    return platform::kIdYes;
  });
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Delete);
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(state.library.Categories.count, 1);
}

TEST(SymbolPropertiesDialog, EquityCurveRowsAndAbsoluteBarSize) {
  SymbolData symbol;
  symbol.SymbolType = kSymbolEquityCurve;
  SymbolPropsDlg dlg(symbol, GPSettings(), false);
  EXPECT_EQ(dlg.List()->Items().size(), 6u);

  symbol.SymbolType = kSymbolStock;
  symbol.FileBarType = kBarIntraday;
  SymbolPropsDlg intraday(symbol, GPSettings(), false);
  auto* size = qobject_cast<QLineEdit*>(intraday.List()->Editor(QStringLiteral("Bar Size")));
  ASSERT_NE(size, nullptr);
  size->setText(QStringLiteral("-15"));
  // In Qt, setText clears the modified flag and does not emit editingFinished. Both are supplied
  // by hand to imitate typing, after which -15 is stored as 15.
  size->setModified(true);
  emit size->editingFinished();
  EXPECT_EQ(intraday.Model().Symbol().FileBarSize, 15.0);
}

TEST(SymbolPropertiesDialog, CancellingTheFormatOfANewSymbolCancelsTheDialog) {
  SymbolData symbol;
  symbol.FileName = L"/prices/ES.txt";
  SymbolPropsDlg dlg(symbol, GPSettings(), true);
  int formats = 0;
  // Returning false stands for a cancelled format step. It must end the dialog by itself, since
  // exec would otherwise wait for input that never comes.
  dlg.SetFormatRunner([&](SymbolData&, bool isNew) {
    ++formats;
    EXPECT_TRUE(isNew);
    return false;
  });
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_EQ(formats, 1);
}

TEST(AddSymbolsDialog, AddsTheSelectedRowsOnce) {
  const SymbolLib lib = SmallLibrary();
  GPMarkets markets;
  AddSymbolsDlg dlg(lib, markets);
  auto* grid = Find<QTableWidget>(&dlg, "grid_1297");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Symbol Library\\Cat\\"));
  // Row 1 is NQ. Accepting must add that symbol alone, so the count of 1 also shows that ES was
  // left out.
  grid->selectRow(1);
  Find<QPushButton>(&dlg, "button_ok")->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(dlg.Model().Markets().markets.count, 1);
  EXPECT_EQ(dlg.Model().Markets().markets[0].symbol.Symbol, L"NQ");
}

TEST(DataFileFoldersDialog, AddsBeforeTheSelectionAndMoves) {
  platform::SetFolderDialogHandler([](std::wstring_view, std::wstring_view start) {
    // The picker must start at the folder of the selected row. The chosen folder goes in before
    // that row, turning a, b into a, new, b.
    EXPECT_EQ(start, L"/b/");
    return std::wstring(L"/new/");
  });
  DataFoldersDlg dlg({L"/a/", L"/b/"});
  auto* list = Find<QListWidget>(&dlg, "list_1187");
  list->setCurrentRow(1);
  Find<QPushButton>(&dlg, "button_1244")->click();
  platform::SetFolderDialogHandler(nullptr);
  EXPECT_EQ(dlg.Model().Folders(), (std::vector<std::wstring>{L"/a/", L"/new/", L"/b/"}));
  // Moving the first folder down puts it at row 1, and the selection has to follow it so that a
  // second click would move the same folder.
  list->setCurrentRow(0);
  Find<QPushButton>(&dlg, "button_1190")->click();
  EXPECT_EQ(dlg.Model().Folders()[1], L"/a/");
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("/a/"));
}

}  // namespace

namespace {

TEST(SetPropertiesDialog, BarSizeOnlyForIntradayAndRange) {
  SetSymPropsModel values;
  // Type 1 leaves the size field disabled, while type 5, the last of the six entries, enables it.
  // The check box is clicked so that setBarSize comes back true along with the size.
  values.choice.barType = 1;
  SetSymPropsDlg dlg(values);
  auto* combo = Find<QComboBox>(&dlg, "combo_1300");
  EXPECT_EQ(combo->count(), 6);
  auto* size = Find<QLineEdit>(&dlg, "edit_1301");
  EXPECT_FALSE(size->isEnabled());
  combo->setCurrentIndex(5);
  EXPECT_TRUE(size->isEnabled());
  size->setText(QStringLiteral("2.5"));
  Find<QAbstractButton>(&dlg, "check_1358")->click();
  Find<QPushButton>(&dlg, "button_ok")->click();
  EXPECT_EQ(dlg.Values().choice.barSize, 2.5);
  EXPECT_EQ(dlg.Values().choice.barType, 5);
  EXPECT_TRUE(dlg.Values().choice.setBarSize);
}

}  // namespace
