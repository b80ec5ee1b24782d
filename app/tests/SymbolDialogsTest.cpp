/*
 * Tests the models behind the symbol dialogs: the property rows of one symbol, the picking of
 * library symbols for a market set, and the list of data folders. The property model takes edits
 * as text by row id and answers with what the dialog has to do next: nothing, refill its rows, or
 * open the format dialog. The picking model turns row numbers into markets, and the folder model
 * keeps a selection that inserting, moving and deleting work from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/AddSymbolsModel.h"
#include "app/dialogs/DataFoldersModel.h"
#include "app/dialogs/SymbolPropsModel.h"
#include "data/BarTypes.h"

namespace {

// Keeps the order of the rows, since the tests compare whole sequences and look rows up by
// position.
std::vector<std::wstring> Names(const SymbolPropsModel& model) {
  std::vector<std::wstring> names;
  for (const ui::PropertyItem& item : model.Properties()) names.push_back(item.name);
  return names;
}

TEST(SymbolProps, RowsFollowTheSymbolAndBarType) {
  SymbolData symbol;
  symbol.FileBarType = kBarDaily;
  SymbolPropsModel model(symbol, GPSettings(), false);
  const std::vector<std::wstring> stock = Names(model);
  EXPECT_EQ(stock.size(), 15u);  // daily bars have no size row
  EXPECT_EQ(stock.front(), L"Symbol");
  EXPECT_EQ(stock.back(), L"Cost Type");

  // Futures has the same rows as the type before it, so the dialog need not be refilled; an equity
  // curve keeps just six rows and does need it.
  EXPECT_EQ(model.Change(SymbolPropsModel::kSymbolTypeId, L"Futures"), SymbolPropsModel::After::Nothing);
  EXPECT_EQ(Names(model), stock);
  EXPECT_EQ(model.Change(SymbolPropsModel::kSymbolTypeId, L"Equity Curve"), SymbolPropsModel::After::Refill);
  EXPECT_EQ(Names(model), (std::vector<std::wstring>{L"Symbol", L"Description", L"Symbol Type", L"Data File Name",
                                                     L"First Available Date", L"Last Available Date"}));
  // Set on the symbol directly, because Change takes a type by its name and this one has none.
  model.Symbol().SymbolType = kSymbolCustomIndicator;  // no name of its own: shown as its number
  EXPECT_EQ(model.Properties().size(), 9u);
  EXPECT_EQ(model.Properties()[2].value, L"4");
  model.Change(SymbolPropsModel::kSymbolTypeId, L"Stock");
  EXPECT_EQ(Names(model), stock);

  // The size row sits at index 7 under a name that depends on the bar type. Choosing the current
  // type again, as after the loop, asks for no refill.
  const std::pair<const wchar_t*, const wchar_t*> sizes[] = {
      {L"Intraday", L"Bar Size"}, {L"Tick", L"Ticks Per Bar"}, {L"Range", L"Range Bar Size"}};
  for (auto [type, row] : sizes) {
    EXPECT_EQ(model.Change(SymbolPropsModel::kBarTypeId, type), SymbolPropsModel::After::Refill);
    EXPECT_EQ(Names(model)[7], row);
  }
  EXPECT_EQ(model.Change(SymbolPropsModel::kBarTypeId, L"Range"), SymbolPropsModel::After::Nothing);
}

TEST(SymbolProps, ValuesAreStoredAsTheRulesSay) {
  SymbolData symbol;
  symbol.FileBarType = kBarIntraday;
  SymbolPropsModel model(symbol, GPSettings(), false);
  // The sign is dropped, so -15 is stored as 15.
  model.Change(SymbolPropsModel::kBarSizeId, L"-15");
  EXPECT_EQ(model.Symbol().FileBarSize, 15.0);
  model.Change(SymbolPropsModel::kTickSizeId, L"0.25");
  // The leading number counts and the trailing letters are ignored.
  model.Change(SymbolPropsModel::kCostsId, L"1.5abc");
  EXPECT_EQ(model.Symbol().TickSize, 0.25);
  EXPECT_EQ(model.Symbol().TradingCosts, 1.5);
  EXPECT_EQ(model.Properties()[11].value, L"0.25000000");
  model.Change(SymbolPropsModel::kCostTypeId, L"Percent of Trade");
  EXPECT_EQ(model.Symbol().CostType, 2);
  model.Change(SymbolPropsModel::kSessionStartId, L"09:30");
  // Times are fractions of a day: 09:30 is 570 minutes, and 570 / 1440 is about 0.3958.
  EXPECT_NEAR(model.Symbol().SessionStart.Value(), 570.0 / 1440.0, 1e-12);
  EXPECT_EQ(model.Change(SymbolPropsModel::kFileId, L"/prices/ES.txt"), SymbolPropsModel::After::OpenFormat);
  EXPECT_EQ(model.DataFileFilter().substr(0, 10), L"Text Files");
}

TEST(SymbolProps, CancelledFormatOfANewSymbolCancelsTheDialog) {
  SymbolData symbol;
  symbol.FileName = L"/prices/ES.csv";
  symbol.PointValue = 50.0;
  SymbolPropsModel added(symbol, GPSettings(), true);
  // The last constructor argument says whether the symbol is new. FormatClosed returns false when
  // the dialog must close as well, which happens when the format of a new symbol is cancelled but
  // not for an existing one.
  EXPECT_FALSE(added.FormatClosed(false));
  SymbolPropsModel existing(symbol, GPSettings(), false);
  EXPECT_TRUE(existing.FormatClosed(false));
  EXPECT_FALSE(existing.SettingsChanged());
  // Once the format is accepted the symbol no longer counts as new, and the settings take over its
  // point value of 50.
  EXPECT_TRUE(added.FormatClosed(true));
  EXPECT_TRUE(added.SettingsChanged());
  EXPECT_FALSE(added.IsNewSymbol());
  EXPECT_EQ(added.Settings().PointValue, 50.0);
}

TEST(AddSymbols, RowsLocationsAndPicks) {
  SymbolLib lib;
  lib.Categories.Add(SymCat{1, L"Cat"});
  lib.Categories.Add(SymCat{2, L""});
  lib.Subcategories.Add(SymSub{1, 1, L"Sub"});
  SymbolData a, b, c;
  a.Symbol = L"A";
  b.Symbol = L"B";
  b.CategoryId = 1;
  b.SubcategoryId = 1;
  c.Symbol = L"C";
  c.SymbolType = kSymbolEquityCurve;
  c.CategoryId = 2;
  for (const SymbolData& s : {a, b, c}) lib.Symbols.Add(s);

  GPMarkets markets;
  AddSymbolsModel model(lib, markets);
  EXPECT_EQ(model.CellText(0, 2), L"Symbol Library\\");
  EXPECT_EQ(model.CellText(1, 2), L"Symbol Library\\Cat\\Sub\\");
  // C is filed in category 2, whose name is empty, so the path stops at the library.
  EXPECT_EQ(model.CellText(2, 2), L"Symbol Library\\");
  EXPECT_EQ(model.CellText(2, 1), L"C (Equity Curve)");
  EXPECT_EQ(model.CellText(1, 0), L"2");

  // Row numbers start at 1 and are kept from 0 in the order picked: 3, 1, 3, 9 becomes 2, 0, 8.
  // The 8 stays in the selection, but with three symbols in the library only C and A become
  // markets.
  model.Accept({3, 1, 3, 9});  // repeats once, beyond the library skipped
  EXPECT_EQ(model.SelectedSymbols(), (std::vector<std::int32_t>{2, 0, 8}));
  ASSERT_EQ(model.Markets().markets.count, 2);
  EXPECT_EQ(model.Markets().markets[0].dataSeries, 20);
  EXPECT_EQ(model.Markets().markets[1].symbol.Symbol, L"A");
  EXPECT_EQ(model.Markets().included.count, 2);

  SymbolLib empty;
  AddSymbolsModel none(empty, markets);
  none.Accept({});
  EXPECT_EQ(none.RowCount(), 0);
  EXPECT_EQ(none.Markets().markets.count, 0);
}

TEST(DataFolders, AddDeleteAndMove) {
  DataFoldersModel model({L"/a/", L"/b/", L"/c/"});
  EXPECT_EQ(model.PickerStart(), L"/c/");
  // A folder already listed and an empty text are both ignored. The comparison is exact, so
  // another case or a missing final slash makes a new entry.
  model.Add(L"/b/");
  model.Add(L"");
  EXPECT_EQ(model.Folders().size(), 3u);
  model.Add(L"/B/");  // another text, another folder
  model.Add(L"/b");
  EXPECT_EQ(model.Folders().size(), 5u);
  model.Select(1);
  // With a selection, the new folder goes in at that position and pushes the rest down; without
  // one it was added at the end.
  model.Add(L"/new/");
  EXPECT_EQ(model.Folders()[1], L"/new/");
  model.Select(0);
  model.MoveUp();
  EXPECT_EQ(model.Folders()[0], L"/a/");
  model.MoveDown();
  EXPECT_EQ(model.Folders()[1], L"/a/");
  // The selection follows the moved folder, so repeated moves carry the same entry along.
  EXPECT_EQ(model.Selection(), 1);
  model.Select(5);
  model.MoveDown();
  EXPECT_EQ(model.Folders()[5], L"/b");
  model.Delete();
  EXPECT_EQ(model.Folders().size(), 5u);
  // Deleting the last entry leaves nothing selected, which turns the second Delete into a no-op.
  EXPECT_EQ(model.Selection(), -1);
  model.Delete();
  EXPECT_EQ(model.Folders().size(), 5u);
}

}  // namespace
