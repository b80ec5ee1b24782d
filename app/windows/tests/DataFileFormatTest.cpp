/*
 * Drives the data-format dialog and the price-file dialog through child widgets looked up by
 * object name, and checks what reaches the caller's records after OK and after Cancel. The fixture
 * points the user folders at a scratch folder and collects the text of message boxes. A test that
 * reads a data file writes it first, because the same helper also sets the file name the dialog
 * opens. User input is imitated by setting a widget's value and then emitting the signal a real
 * edit would send.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/windows/DataFormatDlg.h"
#include "app/windows/FormatPriceDlg.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "testsupport/ScratchFolder.h"
#include "ui/VirtualGrid.h"

namespace {

// A documents folder of its own; every message box is answered OK and kept.
class DataFileFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserFoldersOverride(platform::FromNativePath(folder_.path()), platform::FromNativePath(folder_.path()));
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      asked << QString::fromStdWString(std::wstring(text));
      return platform::kIdOk;
    });
  }
  // The message box handler captures this fixture, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override {
    platform::SetUserFoldersOverride({}, {});
    platform::SetMessageBoxHandler(nullptr);
  }
  // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value; after a
  // failure the null pointer still goes back to the caller.
  template <class W>
  static W* Find(QWidget* dialog, const char* name) {
    W* widget = dialog->findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // setText alone sends textChanged but not textEdited, so handlers for typed input would not run
  // without the explicit emit.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->textEdited(text);
  }
  void WriteFile(const std::string& bytes) {
    const auto path = folder_.path() / "ES.txt";
    // Binary mode keeps the line ends as given, and the temporary stream closes at the end of the
    // statement, so the bytes are written before a dialog opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    symbol.FileName = platform::FromNativePath(path);
  }

  ScratchFolder folder_;
  QStringList asked;
  SymbolData symbol;
};

TEST_F(DataFileFormatTest, DataFormatShowsExamplesAndWritesOnlyOnOk) {
  DataFormat format;
  std::int32_t useLocale = 0, localeId = 1033;
  {
    DataFormatDlg dialog(format, useLocale, localeId);
    EXPECT_EQ(Find<QLabel>(&dialog, "static_1386")->text(), QStringLiteral("Date Format (ex:  12/31/2020):"));
    EXPECT_EQ(Find<QLabel>(&dialog, "static_1387")->text(), QStringLiteral("Time Format (ex: 5:43, 17:43):"));
    EXPECT_EQ(Find<QLabel>(&dialog, "static_1388")->text(), QStringLiteral("Number Format (ex: -1234.56):"));
    EXPECT_EQ(Find<QComboBox>(&dialog, "combo_1367")->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(Find<QRadioButton>(&dialog, "radio_1024")->isChecked());

    // Moves the choice away from radio_1024, which is checked at the start; otherwise the later
    // check that a format change selects it again would prove nothing.
    Find<QRadioButton>(&dialog, "radio_1366")->click();
    auto* negative = Find<QComboBox>(&dialog, "combo_1384");
    negative->setCurrentIndex(2);
    // Qt sends activated for a user's choice and not for setCurrentIndex, hence the emit.
    emit negative->activated(2);
    // The two characters go round the number: the first in front and the second behind, so
    // -1234.56 is shown as C1234.56R.
    Type(Find<QLineEdit>(&dialog, "edit_1385"), QStringLiteral("CR"));
    EXPECT_EQ(Find<QLabel>(&dialog, "static_1388")->text(), QStringLiteral("Number Format (ex: C1234.56R):"));
    EXPECT_TRUE(Find<QRadioButton>(&dialog, "radio_1024")->isChecked());  // a format change means custom

    auto* year = Find<QLineEdit>(&dialog, "edit_1369");
    // An emptied year is answered with a message, and the box then shows 1950 instead of staying
    // empty.
    Type(year, QString());
    ASSERT_EQ(asked, QStringList{QStringLiteral("Enter an integer.")});
    EXPECT_EQ(year->text(), QStringLiteral("1950"));
    EXPECT_TRUE(Find<QCheckBox>(&dialog, "check_1368")->isChecked());
    dialog.reject();
  }
  EXPECT_EQ(format.NegativeSymbol, 0);  // Cancel wrote nothing
  EXPECT_EQ(format.TwoDigitYear, 0);

  DataFormatDlg dialog(format, useLocale, localeId);
  auto* clock = Find<QComboBox>(&dialog, "combo_1377");
  clock->setCurrentIndex(1);
  emit clock->activated(1);
  // Clicked after the clock choice, because a format change made later would move the selection
  // back to custom.
  Find<QRadioButton>(&dialog, "radio_1366")->click();
  Find<QPushButton>(&dialog, "button_1")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(useLocale, 1);
  EXPECT_EQ(format.TwelveHour, 1);
}

TEST_F(DataFileFormatTest, LookbackBoxRunsTheIntegerCheckAndOkWritesNothingUntilItPasses) {
  WriteFile("Date,Time,Close,OI\n01/02/2020,09:30,1.5,7\n01/02/2020,09:31,1.5,8\n");
  symbol.TickSize = 0.5;
  // A separate copy, since OK writes into `symbol` while the dialog also takes a pointer to the
  // earlier state.
  const SymbolData before = symbol;
  FormatPriceDlg dialog(symbol, &before, true);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data File Format: ES.txt"));
  EXPECT_EQ(Find<QWidget>(&dialog, "group_1091")->property("title").toString(), QStringLiteral("Indicator 1"));
  auto* grid = Find<ui::VirtualGrid>(&dialog, "grid_1087");
  EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Indicator 1"));
  // The heading line counts as a row: one heading and two data lines make 3.
  EXPECT_EQ(grid->model()->rowCount(), 3);

  auto* lookback = Find<QLineEdit>(&dialog, "edit_1259");
  Type(lookback, QStringLiteral("12"));
  EXPECT_EQ(dialog.model().columns.indicators[0].MaxLookback, 12);
  // Both refused entries, the empty one and -4, leave the 12 accepted before them in the model.
  Type(lookback, QString());
  Type(lookback, QStringLiteral("-4"));
  EXPECT_EQ(asked, (QStringList{QStringLiteral("Enter an integer."),
                                QStringLiteral("Enter an integer between 0 and 2147483647.")}));
  EXPECT_EQ(dialog.model().columns.indicators[0].MaxLookback, 12);

  // OK does not fall back on the 12 still held in the model; the dialog stays unaccepted until a
  // valid number is typed.
  Find<QPushButton>(&dialog, "button_1")->click();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(symbol.CustInds.GetSize(), 0);  // the refused OK left the record alone
  EXPECT_EQ(symbol.ColumnLabels.GetSize(), before.ColumnLabels.GetSize());

  Type(lookback, QStringLiteral("3"));
  Find<QPushButton>(&dialog, "button_1")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(symbol.CustInds.GetSize(), 1);
  EXPECT_EQ(symbol.CustInds[0].MaxLookback, 3);
  EXPECT_EQ(symbol.CustInds[0].CodeStatement, L"OI");
  EXPECT_DOUBLE_EQ(symbol.TickSize, 0.5);
}

TEST_F(DataFileFormatTest, HeadingClickRelabelsTheColumn) {
  WriteFile("1,2,3\n4,5,6\n");
  SymbolData initial;
  initial.ColumnLabels.SetSize(1);
  initial.ColumnLabels[0] = ColDate;
  FormatPriceDlg dialog(symbol, &initial, false);
  QStringList offered;
  dialog.setLabelChooser([&](const QStringList& labels, const QPoint&) {
    offered = labels;
    return labels.indexOf(QStringLiteral("Indicator"));
  });
  auto* grid = Find<ui::VirtualGrid>(&dialog, "grid_1087");
  // Grid column 0 is no file field, so column 3 is the third value of each line; the one label
  // given, Date, belongs to the first.
  emit grid->columnClicked(3);
  EXPECT_FALSE(offered.contains(QStringLiteral("Date")));
  EXPECT_EQ(offered.last(), QStringLiteral("Don't Read/Ignore"));
  EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Indicator 1"));
  EXPECT_EQ(Find<ui::VirtualGrid>(&dialog, "grid_1140")->model()->rowCount(), 1);

  // An index of -1 means nothing was chosen, and the column keeps the label it had.
  dialog.setLabelChooser([](const QStringList&, const QPoint&) { return -1; });  // Cancel
  emit grid->columnClicked(3);
  EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Indicator 1"));
  dialog.reject();
  EXPECT_EQ(symbol.CustInds.GetSize(), 0);
}

TEST_F(DataFileFormatTest, AMillionLinesOpenAsRowsOnly) {
  std::string text;
  // A million lines of 4 bytes need 4,000,000 bytes, so the string is not reallocated while it
  // grows. The last line end adds no row of its own.
  text.reserve(5000000);
  for (int i = 0; i < 1000000; ++i) text += "1,2\n";
  WriteFile(text);
  SymbolData initial;
  FormatPriceDlg dialog(symbol, &initial, false);
  EXPECT_EQ(Find<ui::VirtualGrid>(&dialog, "grid_1087")->model()->rowCount(), 1000000);
}

}  // namespace
