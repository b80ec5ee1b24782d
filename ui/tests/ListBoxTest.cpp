/*
 * Sends mouse clicks to a shown list box and checks two effects: which rows stay selected, and
 * which list number is written to the caller's last-used variable. The fixture starts each test
 * with rows 0 to 2 of six selected and the list number 2.
 */
#include "ui/ListBox.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) list.addItem(QStringLiteral("item %1").arg(i));
    list.resize(200, 400);
    list.setListNumber(2);
    list.setLastUsedTarget(&lastUsed);
    list.show();
    for (int row : {0, 1, 2}) list.item(row)->setSelected(true);
  }
  void RightClick(int row) {
    // A negative row means a click beside the items: the list is 400 px high, so y = 390 lies
    // below the six short rows.
    const QPoint at = row >= 0 ? list.visualItemRect(list.item(row)).center() : QPoint(10, 390);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, at);
  }
  QList<int> SelectedRows() const {
    QList<int> rows;
    for (int row = 0; row < list.count(); ++row)
      if (list.item(row)->isSelected()) rows << row;
    return rows;
  }
  ui::ListBox list;
  int lastUsed = -1;
};

TEST_F(ListBoxTest, RightClickOnASelectedItemKeepsTheSelection) {
  RightClick(1);
  EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 2}));
  EXPECT_EQ(lastUsed, 2);
}

TEST_F(ListBoxTest, RightClickOnAnotherItemSelectsOnlyIt) {
  RightClick(4);
  EXPECT_EQ(SelectedRows(), QList<int>{4});
}

TEST_F(ListBoxTest, RightClickBesideTheItemsOnlyRecordsTheList) {
  RightClick(-1);
  EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 2}));
  EXPECT_EQ(lastUsed, 2);
}

TEST_F(ListBoxTest, ALeftClickRecordsTheListToo) {
  // A number other than the fixture's 2 shows that the current one is recorded.
  list.setListNumber(5);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(3)).center());
  EXPECT_EQ(lastUsed, 5);
  EXPECT_EQ(SelectedRows(), QList<int>{3});
}

}  // namespace
