/*
 * These tests drive a FormatPriceModel over a small data file and check the columns, labels,
 * indicators and saved formats it ends up with. A test writes `prices.txt` with WriteFile, which
 * also puts the path into `target`, and then builds the model from `target` and an `initial`
 * record that supplies the starting labels. Edits go through the model's public fields and
 * ApplyOfferedLabel, and Accept stores the result in `target`. Output messages, the folder
 * override and the dialog handler live outside the fixture, so SetUp and TearDown reset them
 * around a test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "data/ColumnLabelTexts.h"
#include "data/FormatPriceModel.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "testsupport/ScratchFolder.h"

namespace {

// A data file in a folder of its own, which is also the documents folder.
class FormatPriceModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages left in the queue by an earlier test would otherwise come out first when a test
    // drains it and looks at messages[0].
    DiscardOutputMessages();
    platform::SetUserFoldersOverride(platform::FromNativePath(folder_.path()), platform::FromNativePath(folder_.path()));
  }
  void TearDown() override {
    // The override and the handler outlive the fixture, so without this a later test would still
    // get this scratch folder or a canned dialog answer.
    platform::SetUserFoldersOverride({}, {});
    platform::SetFileDialogHandler(nullptr);
  }
  void WriteFile(const std::string& bytes) {
    const auto path = folder_.path() / "prices.txt";
    // Binary mode keeps "\n" as one byte on Windows too. The temporary stream closes at the end of
    // the statement, so the bytes are on disk before a model opens the file. A second call
    // replaces the contents under the same name.
    std::ofstream(path, std::ios::binary) << bytes;
    target.FileName = platform::FromNativePath(path);
  }
  // A record labelled Date, Time, Open, High, Low, Close and then `extra` columns.
  static SymbolData Labelled(std::initializer_list<std::int32_t> extra = {}) {
    SymbolData record;
    std::vector<std::int32_t> codes{0, 1, 2, 3, 4, 5};
    codes.insert(codes.end(), extra);
    // The size must be set before the indexed writes below. Labelled({10, 10}) gives eight labels,
    // with code 10 on columns 6 and 7.
    record.ColumnLabels.SetSize(static_cast<std::int32_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) record.ColumnLabels[static_cast<std::int32_t>(i)] = static_cast<ColLabels>(codes[i]);
    return record;
  }
  std::filesystem::path FileFormats() const { return folder_.path() / "Quenlor Varkel" / "File Formats"; }

  ScratchFolder folder_;
  SymbolData target;
  GPArray<std::wstring> noFolders;
};

TEST_F(FormatPriceModelTest, ColumnsAreCountedOverTheFirstTwoHundredLines) {
  std::string text;
  // Row 250 is the one with twelve fields, and it lies past the first 200 lines whether or not the
  // blank ones are counted. The count therefore stays at 8, while CellText(249, 11) still reads
  // the twelfth field.
  for (int line = 1; line <= 300; ++line) text += line == 250 ? "1,2,3,4,5,6,7,8,9,10,11,12\n" : "1,2,3,4,5,6,7,8\n\n";
  WriteFile(text);
  SymbolData initial = Labelled();
  FormatPriceModel model(target, &initial, false, noFolders);
  EXPECT_EQ(model.columns.count, 8);
  EXPECT_EQ(model.RowCount(), 300);  // blank lines are no rows
  // Column 6 is beyond the six labels of `initial`; its heading is one space, not an empty text.
  EXPECT_EQ(model.ColumnHeading(6), L" ");
  EXPECT_EQ(model.CellText(249, 11), L"12");
  EXPECT_EQ(model.CellText(248, 11), L"");
  EXPECT_EQ(model.Title(), L"Data File Format: prices.txt");

  std::string wide;
  // The line has 1200 numbers, and the column count stops at 1000.
  for (int i = 0; i < 1200; ++i) wide += std::to_string(i) + ",";
  WriteFile(wide + "\n");
  FormatPriceModel wideModel(target, &initial, false, noFolders);
  EXPECT_EQ(wideModel.columns.count, 1000);
}

TEST_F(FormatPriceModelTest, MissingFileLeavesTheLabelsEditable) {
  target.FileName = L"C:\\data\\gone.txt";
  SymbolData initial = Labelled();
  FormatPriceModel model(target, &initial, true, noFolders);
  EXPECT_FALSE(model.HasFile());
  EXPECT_EQ(model.RowCount(), 0);
  // With no file to count columns in, the six labels of `initial` set the number.
  EXPECT_EQ(model.columns.count, 6);
  std::vector<std::wstring> messages;
  DrainOutputMessages([&](const std::wstring& m) { messages.push_back(m); });
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], L"Can't open data file, gone.txt. Check available folder paths under Options.");
}

TEST_F(FormatPriceModelTest, LabelChoiceOffersUnusedLabelsAndRenumbersIndicators) {
  WriteFile("1,2,3,4,5,6,7,8,9\n");
  SymbolData initial = Labelled();
  FormatPriceModel model(target, &initial, false, noFolders);
  // Codes 0 to 5 are taken by the record. ApplyOfferedLabel takes a position in this list, so 3
  // means code 9, while OfferedLabelName takes the code itself.
  EXPECT_EQ(model.OfferedLabels(), (std::vector<std::int32_t>{6, 7, 8, 9, 10}));
  EXPECT_EQ(FormatPriceModel::OfferedLabelName(10), L"Don't Read/Ignore");

  for (std::int32_t column : {6, 7, 8}) {
    // The code text has to be in place before the label is applied, because the new indicator
    // takes it from there.
    model.codeText = L"Ind" + std::to_wstring(column);
    model.ApplyOfferedLabel(column, 3);  // Indicator
  }
  EXPECT_EQ(model.ColumnHeading(8), L"Indicator 3");
  model.ApplyOfferedLabel(7, 99);  // clamped to the last offer, "Don't Read/Ignore"
  EXPECT_EQ(model.columns.labels[7], ColIgnore);
  // Indicators are numbered by those still present: with column 7 ignored, column 8 drops from 3
  // to 2 and its "Ind8" moves up to row 1.
  EXPECT_EQ(model.ColumnHeading(8), L"Indicator 2");
  ASSERT_EQ(model.IndicatorCount(), 2);
  EXPECT_EQ(model.IndicatorCell(1, 1), L"Ind8");
  EXPECT_TRUE(model.edited);
}

TEST_F(FormatPriceModelTest, OkStoresIndicatorsInColumnOrderWithTheirRanges) {
  WriteFile("01/02/2020,09:30,1,2,0.5,1.5,7,8\n01/02/2020,09:31,1,2,0.5,1.5,7,8\n01/02/2020,09:32,1,2,0.5,1.5,7,8\n");
  SymbolData initial = Labelled({10, 10});
  target.TickSize = 0.25;  // set by the user: the trial read keeps it
  FormatPriceModel model(target, &initial, false, noFolders);
  model.returnTypeIndex = kCustIndTypeCount - 1;  // "Custom (min - max)"
  model.minText = L"5";
  model.maxText = L"10";
  model.codeText = L"Second";
  // Column 7 is labelled before column 6, so the order found after Accept cannot come from the
  // order of the calls.
  model.ApplyOfferedLabel(7, 3);  // offered: Volume, Up-Tick, Down-Tick, Indicator, Ignore
  model.returnTypeIndex = 0;
  model.codeText = L"First";
  model.ApplyOfferedLabel(6, 3);
  ASSERT_EQ(model.columns.labels[6], ColIndicator);
  ASSERT_EQ(model.columns.labels[7], ColIndicator);
  // Before Accept the list still follows the calls, so row 0 is column 7 with its range of 5 to
  // 10.
  EXPECT_EQ(model.IndicatorCell(0, 2), L"Custom (5 - 10)");

  model.Accept();
  ASSERT_EQ(target.CustInds.GetSize(), 2);
  EXPECT_EQ(target.CustInds[0].Column, 6);
  EXPECT_EQ(target.CustInds[0].CodeStatement, L"First");
  EXPECT_EQ(target.CustInds[1].Column, 7);
  // Sorting by column has moved this indicator from position 0 to position 1, and 61 is the custom
  // range that belongs to position 1.
  EXPECT_EQ(target.CustInds[1].ReturnType, 61);
  EXPECT_DOUBLE_EQ(target.CustInds[1].MaxValue, 10.0);
  EXPECT_EQ(target.ColumnLabels.GetSize(), 8);
  EXPECT_DOUBLE_EQ(target.TickSize, 0.25);
  EXPECT_EQ(target.CustInds[0].RawValues.GetSize(), 3);  // the trial read went through
}

TEST_F(FormatPriceModelTest, HeadingsAreDetectedAgainOnADelimiterChangeUntilEdited) {
  WriteFile("Date;Time;Close;OI\n01/02/2020;09:30;1.5;7\n");
  SymbolData initial = Labelled();
  FormatPriceModel model(target, &initial, true, noFolders);
  // Under commas the whole line is one heading, and no indicator call.
  EXPECT_EQ(model.columns.count, 1);
  ASSERT_EQ(model.IndicatorCount(), 1);
  EXPECT_EQ(model.IndicatorCell(0, 1), L"");

  // The second argument is the semicolon. With it on, the heading line splits into four; "Close"
  // is recognised, and "OI", which is no known label, becomes an indicator with that text as its
  // code.
  model.SetDelimiters(false, true, false, true);
  EXPECT_EQ(model.columns.labels[2], ColClose);
  EXPECT_EQ(model.columns.labels[3], ColIndicator);
  EXPECT_EQ(model.codeText, L"OI");

  model.ApplyOfferedLabel(3, 0);
  model.SetDelimiters(false, false, false, true);
  EXPECT_NE(model.columns.labels[3], ColIndicator);  // an edit is never undone by detection
}

TEST_F(FormatPriceModelTest, ClearAndEquityCurveVolumes) {
  WriteFile("1,2,3,4,5,6,7\n");
  SymbolData initial = Labelled({6});
  initial.SymbolType = kSymbolEquityCurve;
  FormatPriceModel model(target, &initial, false, noFolders);
  // The record labels column 6 as Volume, but an equity curve does not keep volumes, so the model
  // starts with it ignored.
  EXPECT_EQ(model.columns.labels[6], ColIgnore);
  // Set away from 1 so that the check below shows ClearColumnHeadings putting it back. Clearing
  // does not count as an edit.
  model.sumTickVolumes = 0;
  model.ClearColumnHeadings();
  EXPECT_EQ(model.sumTickVolumes, 1);
  EXPECT_EQ(model.columns.labels[0], ColIgnore);
  EXPECT_FALSE(model.edited);
}

TEST_F(FormatPriceModelTest, FileFormatsSaveApplyAndRefuseDamage) {
  WriteFile("1,2,3,4,5,6,7\n");
  SymbolData initial = Labelled();
  initial.SymbolType = kSymbolEquityCurve;
  FormatPriceModel model(target, &initial, false, noFolders);
  model.ApplyOfferedLabel(6, 0);  // Volume
  model.codeText = L"X";
  // The handler answers in the user's place with a bare file name. The format still lands in the
  // File Formats folder, and the returned name loses just the last extension.
  platform::SetFileDialogHandler([](const platform::FileDialogRequest&) {
    return std::vector<std::wstring>{L"Futures.daily.filefmt"};
  });
  std::wstring name;
  ASSERT_TRUE(model.SaveFileFormat(name));
  EXPECT_EQ(name, L"Futures.daily");

  SymbolData stored;
  {
    platform::Archive archive = platform::Archive::OpenForLoad(FileFormats() / "Futures.daily.filefmt");
    archive.SetSchema(50100);
    stored.Serialize(archive);
  }
  // The format is stored with type 0 although the model was built from an equity curve, which is
  // why its Volume label survives being applied later.
  EXPECT_EQ(stored.SymbolType, 0);
  EXPECT_EQ(stored.ColumnLabels[6], ColVolume);

  // A damaged file and one whose indicator names a column far beyond the grid.
  std::ofstream(FileFormats() / "broken.filefmt", std::ios::binary) << "junk";
  SymbolData far = Labelled({9});
  CustInd wild;
  wild.Column = 5000000;
  far.CustInds.Add(wild);
  {
    platform::Archive archive = platform::Archive::CreateForStore(FileFormats() / "far.filefmt");
    archive.SetSchema(50100);
    far.Serialize(archive);
    archive.Commit();
  }
  std::ofstream(FileFormats() / "empty.filefmt", std::ios::binary).flush();
  // Drops what saving reported, so the messages drained below come from listing the formats.
  DiscardOutputMessages();
  EXPECT_EQ(model.ListSavedFormats(), (std::vector<std::wstring>{L"Futures.daily", L"far"}));
  bool reported = false;
  DrainOutputMessages([&](const std::wstring& m) { reported |= m.find(L"broken.filefmt") != std::wstring::npos; });
  EXPECT_TRUE(reported);

  // Position 0 is the record the model started from, so saved formats begin at 1: here 1 is
  // "Futures.daily" and 2 is "far".
  model.ApplySavedFormat(1);
  EXPECT_EQ(model.columns.labels[6], ColVolume);  // type 0 keeps volumes
  model.ApplySavedFormat(2);
  EXPECT_EQ(model.IndicatorCount(), 1);
  model.ApplySavedFormat(0);
  EXPECT_EQ(model.columns.labels[6], ColIgnore);
  EXPECT_EQ(model.IndicatorCount(), 0);
}

}  // namespace
