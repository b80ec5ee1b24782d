/*
 * Checks the entry and exit pages of the order editor against the strategy they edit. A page is
 * built for a document and a side, 0 for long and 1 for short, and Fill reads the strategy into
 * the page's fields. The Choose, Edit and Set calls then write to the genome's order lists and
 * settings. Entries sit at index 0 of their list and exits after them, so a search result above 0
 * means an exit was found and one below 1 that there is none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/document/EditorDocument.h"
#include "editor/orders/EntryPage.h"
#include "editor/orders/ExitPage.h"
#include "editor/orders/OrderPricing.h"
#include "files/tests/StatementFixture.h"
#include "genome/OrderListQueries.h"
#include "platform/UserPrompts.h"

namespace {

using namespace files_test;

class OrderPagesTest : public ::testing::Test {
 protected:
  // Messages meant for the main window are collected in posted, so a test can read what the user
  // would have been told.
  void SetUp() override {
    document.NewStrategy();
    document.modified = false;
    platform::SetMainWindowTextHandler([this](std::wstring_view text) { posted.emplace_back(text); });
  }
  // Unhooks the lambda before the fixture it points to goes away.
  void TearDown() override { platform::SetMainWindowTextHandler(nullptr); }

  QWGenome& genome() { return document.doc.genome; }
  // The row is added first and its argument types are resolved in place, because resolving needs
  // the full statement list. The texts come last.
  void AddCondition(const StmtSpecs& lhs, GPNodeType op, const StmtSpecs& rhs) {
    CodeLogic row;
    row.kind = kStmtCondition;
    row.lhs = lhs;
    row.rhs = rhs;
    row.opNode = Operator(op);
    document.doc.statements.Add(row);
    document.doc.statements[document.doc.statements.count - 1].ResolveArgTypes(document.doc.statements);
    document.UpdateStatementTexts();
  }

  EditorDocument document;
  std::vector<std::wstring> posted;
};

TEST_F(OrderPagesTest, CalculatedLongLimitOnCloseAndAtr) {
  genome().CodeSettings.MarketSides = 0;
  EntryPage page(document, 0);
  page.Fill(0);
  EXPECT_EQ(page.kind, EntryKind::kMarket);
  EXPECT_TRUE(page.ChooseKind(EntryKind::kLimit));
  // The kind is already a limit, so choosing it again reports no change.
  EXPECT_FALSE(page.ChooseKind(EntryKind::kLimit));
  // Answers the request for a node's inputs as a user would: length 14, then OK.
  auto accept = [](PriceNodeInputs& inputs) {
    inputs.SetLength(14);
    return true;
  };
  // The page works with positions in its list of price types, so the node type is first turned
  // into a position.
  page.ChoosePrice(0, PricePosition(page.priceTypes[0], kClose), accept);
  page.ChoosePrice(1, PricePosition(page.priceTypes[1], kATR), accept);
  page.EditX(L"0.5");
  const GPOrder& entry = genome().LongOrders[0];
  EXPECT_EQ(entry.type, kEnterAtLimitPrice);
  EXPECT_EQ(entry.node1.nodeType, kClose);
  EXPECT_EQ(entry.node2.nodeType, kATR);
  EXPECT_EQ(entry.node3.nodeType, kNone);
  EXPECT_DOUBLE_EQ(entry.amount, 0.5);
  EXPECT_TRUE(document.modified);
  page.Fill(0);
  // For a long limit the offset is subtracted, so the price is Close less 0.5 times the ATR.
  EXPECT_EQ(page.SignText(), L" - ");
  EXPECT_EQ(page.method, EntryMethod::kCalculated);
  EXPECT_NE(page.preview.find(L"EntPrL = "), std::wstring::npos);

  // X to 0 empties Price 2; a nonzero X over None stands for a constant shown with six decimals.
  page.EditX(L"0");
  EXPECT_EQ(genome().LongOrders[0].node2.nodeType, kNone);
  page.EditX(L"1.5");
  EXPECT_EQ(genome().LongOrders[0].node2.nodeType, kConstant);
  page.Fill(0);
  // The stored constant is not shown as a price: the list stands at position 0, and X carries the
  // value.
  EXPECT_EQ(page.pricePosition[1], 0);
  EXPECT_EQ(page.xText, L"1.500000");

  // The sign is dropped, and entering a percentage also switches the order to the percent form of
  // a limit, type 21.
  page.EditPercent(L"-2");
  EXPECT_DOUBLE_EQ(genome().LongOrders[0].amount, 2.0);
  EXPECT_EQ(genome().LongOrders[0].type, 21);
  // Another kind keeps the pricing method.
  EXPECT_TRUE(page.ChooseKind(EntryKind::kStop));
  EXPECT_EQ(genome().LongOrders[0].type, 19);
}

TEST_F(OrderPagesTest, TheOnlyTradedSideCannotBeUnticked) {
  genome().CodeSettings.MarketSides = 0;
  EntryPage longPage(document, 0);
  longPage.Fill(0);
  // MarketSides 0 means long only, so clearing long would leave no side. The call is refused and
  // the tick stays.
  EXPECT_FALSE(longPage.SetInclude(false));
  EXPECT_EQ(genome().CodeSettings.MarketSides, 0);
  EXPECT_TRUE(longPage.include);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], L"Must have an entry for at least one side of market.");
  EntryPage shortPage(document, 1);
  shortPage.Fill(0);
  EXPECT_TRUE(shortPage.SetInclude(true));
  // Ticking short as well gives 2, both sides.
  EXPECT_EQ(genome().CodeSettings.MarketSides, 2);
  // Now that short is traded, long may go, which leaves 1, short only. The long page was not
  // filled again in between, so the refusal does not rest on what it first read.
  EXPECT_TRUE(longPage.SetInclude(false));
  EXPECT_EQ(genome().CodeSettings.MarketSides, 1);
}

TEST_F(OrderPagesTest, ConditionItemsStandForTheStoredNumbers) {
  AddCondition(StmtSpecs(), kGreaterThan, StmtSpecs());                  // Cond1, invalid
  AddCondition(NodeOperand(kClose), kGreaterThan, NodeOperand(kOpen));   // Cond2, valid
  EntryPage page(document, 0);
  page.Fill(0);
  // Item 0 stands for no condition and item 1 for Cond2; the invalid Cond1 is not offered.
  ASSERT_EQ(page.conditions.size(), 2u);
  EXPECT_TRUE(page.ChooseCondition(1));
  // The stored number counts all condition statements from 1, the invalid one included.
  EXPECT_EQ(document.doc.longEntryCond, 2) << "the second condition statement, not the first";
  EXPECT_GT(genome().LongEntryTree.count, 0);
  EXPECT_TRUE(page.ChooseCondition(0));
  EXPECT_EQ(genome().LongEntryTree.count, 0);

  ExitPage exit(document, 1);
  exit.Fill(0);
  EXPECT_TRUE(exit.ChooseCondition(1));
  EXPECT_EQ(document.doc.shortExitCond, 2);
  // Choosing an exit condition also adds the market exit order that acts on it; choosing none
  // removes that order again.
  EXPECT_GT(FindOrderOfType(kExitAtMarket, genome().ShortOrders), 0);
  EXPECT_TRUE(exit.ChooseCondition(0));
  EXPECT_LT(FindOrderOfType(kExitAtMarket, genome().ShortOrders), 1);
}

TEST_F(OrderPagesTest, ExitKindsAreOneOrderEach) {
  genome().CodeSettings.TickSize = 0.25;
  genome().CodeSettings.PointValue = 1.0;
  // With the list empty, the first exit has to bring its own entry, which the checks below find at
  // index 0.
  genome().ShortOrders.RemoveAll();
  ExitPage page(document, 1);
  page.Fill(0);
  page.SetStop(true);
  ASSERT_EQ(genome().ShortOrders.count, 2);
  EXPECT_EQ(genome().ShortOrders[0].type, kEnterAtMarket);
  EXPECT_EQ(genome().ShortOrders[1].type, kProtectiveStopMoney);
  // Ticking a second time must not add a second stop.
  page.SetStop(true);
  EXPECT_EQ(genome().ShortOrders.count, 2);

  // Typing an amount creates the trailing stop, though it was not ticked before. With a tick value
  // of 0.25, 12.37 is cut to 12.25.
  page.EditFloor(L"12.37");
  const std::int32_t trailing = FindOrderOfType(kTrailingStopMoney, genome().ShortOrders);
  // Zero or less would be the entry or no order, so the index is checked before it is used.
  ASSERT_GT(trailing, 0);
  EXPECT_DOUBLE_EQ(genome().ShortOrders[trailing].amount, 12.25);
  page.ChooseFloor(true);
  EXPECT_EQ(genome().ShortOrders[trailing].type, kTrailingStopATR) << "replaced in place";

  genome().CodeSettings.ExitAtTime = 0;
  page.SetTime(true);
  EXPECT_EQ(genome().CodeSettings.ExitAtTime, 1) << "ticking the time exit sets the option";
  platform::DateTime at(0.0);
  at.SetTime(15, 30, 0);
  EXPECT_TRUE(page.EditTime(at));
  document.modified = false;
  // The same time again is no change and must not mark the document.
  EXPECT_FALSE(page.EditTime(genome().CodeSettings.ExitTime));
  EXPECT_FALSE(document.modified);
  page.SetTime(false);
  EXPECT_EQ(genome().CodeSettings.ExitAtTime, 0);

  page.SetSimple(SimpleExit::kEndOfWeek, true);
  EXPECT_GT(FindOrderOfType(kExitEndOfWeek, genome().ShortOrders), 0);
  page.SetSimple(SimpleExit::kEndOfWeek, false);
  EXPECT_LT(FindOrderOfType(kExitEndOfWeek, genome().ShortOrders), 1);
  // The entry has stayed at index 0 through all the adding and removing of exits.
  EXPECT_EQ(genome().ShortOrders[0].type, kEnterAtMarket);

  GPOrder copies[3];
  copies[2].type = kExitAtTargetPrice;
  copies[2].amount = 3.0;
  // Of the three copies, the one at index 2 is stored as the target.
  page.StoreTargetDetails(copies, 2);
  const std::int32_t target = FindOrderOfType(kExitAtTargetPrice, genome().ShortOrders);
  ASSERT_GT(target, 0);
  // Storing the details also ticks the target on the page.
  EXPECT_TRUE(page.targetOn);
}

TEST_F(OrderPagesTest, PriceNodeInputsClamp) {
  PriceNodeInputs pivot(77, 22, 5, 0.0);
  // The constructor clamps as SetLength does, so the 5 passed in is already 3.
  EXPECT_EQ(pivot.length, 3);
  EXPECT_EQ(pivot.lengthLabel, L"Pivot Level:");
  pivot.SetLength(9);
  EXPECT_EQ(pivot.length, 3);
  pivot.SetLength(0);
  EXPECT_EQ(pivot.length, 1);
  PriceNodeInputs none(kSMA, kNone, 20, 0.0);
  // An SMA needs a series to work on, so an input of None falls back to Close.
  EXPECT_EQ(none.InputType(), kClose);
  PriceNodeInputs low(kSMA, 3, 20, 0.0);
  // An input type of 3 is not kept either, but comes back as Open.
  EXPECT_EQ(low.InputType(), kOpen);
  const auto names = PriceNodeNames(PriceNodeTypes(0, true, genome().CodeSettings), true, 0);
  EXPECT_EQ(names.front(), L"Entry Price");
}

}  // namespace
