/*
 * Fills a property list with rows of several editor kinds, works the editors by code and checks
 * what the list reports and shows. An edit comes out as a propertyChanged signal with the row's id
 * and its new text.
 */
#include "ui/PropertyList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>

namespace {

using Editor = ui::PropertyItem::Editor;

// Id 0 occurs twice, so the test finds editors by row name, not by id.
std::vector<ui::PropertyItem> Rows() {
  return {
      {0, L"Symbol", L"ES", Editor::Text, {}, L"Symbol representing market"},
      {12, L"Symbol Type", L"Futures", Editor::Options, {L"Stock", L"Futures"}, L"Type"},
      {4, L"Data File Name", L"/p/ES.txt", Editor::File, {}, L"File"},
      {0, L"First Available Date", L"01/02/2020 09:30 AM", Editor::ReadOnly, {}, L"Info"},
      {2, L"Bar Type", L"7", Editor::Options, {L"Intraday"}, L"A stored value beyond the options"},
  };
}

TEST(PropertyList, ReportsEditsByIdAndShowsDescriptions) {
  ui::PropertyList list;
  list.SetFileChooser([](const ui::PropertyItem& item) {
    EXPECT_EQ(item.value, L"/p/ES.txt");
    return QStringLiteral("/p/NQ.txt");
  });
  list.SetItems(Rows());
  // The spy is attached after the rows are filled in, so it counts edits alone.
  QSignalSpy changed(&list, &ui::PropertyList::propertyChanged);

  auto* combo = qobject_cast<QComboBox*>(list.Editor(QStringLiteral("Symbol Type")));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Futures"));
  // Changing the index by code would not raise this signal, so the user's choice is played by
  // hand; entry 0 is Stock.
  emit combo->activated(0);
  auto* browse = list.Editor(QStringLiteral("Data File Name"))->findChild<QToolButton*>(QStringLiteral("browse"));
  browse->click();
  auto* symbol = qobject_cast<QLineEdit*>(list.Editor(QStringLiteral("Symbol")));
  emit symbol->editingFinished();  // not modified: nothing to report
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 12);
  EXPECT_EQ(changed.at(0).at(1).toString(), QStringLiteral("Stock"));
  EXPECT_EQ(changed.at(1).at(1).toString(), QStringLiteral("/p/NQ.txt"));

  EXPECT_NE(qobject_cast<QLabel*>(list.Editor(QStringLiteral("First Available Date"))), nullptr);
  // The stored 7 is not among the options, yet it must be shown and not replaced by Intraday.
  auto* outside = qobject_cast<QComboBox*>(list.Editor(QStringLiteral("Bar Type")));
  EXPECT_EQ(outside->currentText(), QStringLiteral("7"));

  list.findChild<QTableWidget*>()->setCurrentCell(0, 0);
  EXPECT_TRUE(list.findChild<QLabel*>(QStringLiteral("propertyDescription"))->text().contains(
      QStringLiteral("Symbol representing market")));
}

}  // namespace
