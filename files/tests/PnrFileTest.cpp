/*
 * Checks how a strategy's trades and settings become a PNR document, and where its values land in
 * the stored bytes. The first tests fill a CPNR3Doc directly and serialize it to memory, so
 * scalars and file offsets can be compared by number. The SaveTradesToPNR tests drive the whole
 * command through scripted prompts: it asks for the .pnr path, then for a trades text file, and
 * reports success at the end. Fixed offsets are shared by both groups: 16 bytes of header, 12508
 * of analysis and following data, then the trade sequence.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/CVarkelDoc.h"
#include "files/PnrDocument.h"
#include "files/tests/PromptScript.h"
#include "genome/GPGenome.h"
#include "platform/Archive.h"
#include "results/MetricIds.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace files_test;
using platform::DateTime;

namespace {

// The dates are the same for each trade, so tests differ only in prices, size, costs and profit.
// Direction 0 is long and 1 is short, as the stored sign shows further down.
TradeData MakeTrade(std::int32_t direction, float entry, float exit, float quantity, float costs, float netProfit) {
  TradeData t;
  t.direction = direction;
  t.entryPrice = entry;
  t.exitPrice = exit;
  t.quantity = quantity;
  t.costs = costs;
  t.netProfit = netProfit;
  t.entryDate = DateTime(2020, 1, 5, 15, 4, 5);
  t.exitDate = DateTime(2020, 1, 6);
  return t;
}

// numTrades is given apart from the list, so a test can make the metric smaller than the number of
// trades held.
GPGenome WithTrades(const std::vector<TradeData>& trades, double numTrades) {
  GPGenome strategy;
  CMetric& all = strategy.Results.metrics[ResultAllSegs];
  all.Reset();
  for (const TradeData& t : trades) all.trades.Add(t);
  all.values[MetricNumTrades] = numTrades;
  return strategy;
}

std::vector<std::uint8_t> Store(CPNR3Doc& pnr) {
  platform::Archive out = platform::Archive::StoreToMemory();
  pnr.Serialize(out);
  return out.TakeBytes();
}

// Copying the bytes avoids a misaligned read, since the offset need not be a multiple of four. At
// least four bytes must remain at that offset.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

// Offset of an analysis item in the file: the analysis follows the version,
// the record flag and the "NA" label (16 bytes).
std::size_t AnalysisItemOffset(const CPNR3Doc& pnr, std::int32_t item) {
  std::size_t at = 16;
  // Items count from 1 while isDouble counts from 0. Item 1 therefore sits at 16, and each earlier
  // item moves the offset by 8 or 4 bytes.
  for (std::int32_t k = 1; k < item; ++k) at += pnr.marketSystem.analysis.scalars.isDouble[k - 1] ? 8 : 4;
  return at;
}

}  // namespace

TEST(PnrFile, WithoutTradesIsTheDefaultRecordOf12754Bytes) {
  CPNR3Doc pnr;
  GPSettings settings;
  FillPNRDocument(WithTrades({}, 0.0), settings, pnr);
  const std::vector<std::uint8_t> bytes = Store(pnr);
  ASSERT_EQ(bytes.size(), 12754u);
  // Little-endian 0x80e8, which is 33000.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<std::uint8_t>{0xe8, 0x80, 0, 0}));
  // The analysis block: 134 scalars in 780 bytes.
  EXPECT_EQ(AnalysisItemOffset(pnr, 134) + 4 - 16, 780u);
  // The empty sequence: 0, 0, 0, 0, 0, -1, 0, 0, 0 after the analysis.
  const std::size_t sequence = 16 + 12508;
  // The sixth value is the last index, one less than the trade count: 0 - 1 = -1.
  const std::vector<std::int32_t> expected = {0, 0, 0, 0, 0, -1, 0, 0, 0};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(Int32At(bytes, sequence + 4 * k), expected[k]) << k;
  // No trades text file: flag 0 and "Undef".
  EXPECT_EQ(Int32At(bytes, sequence + 36), 0);
  EXPECT_EQ(Int32At(bytes, bytes.size() - 120 - 4), 1033);
}

TEST(PnrFile, FuturesAndStockPointValues) {
  GPSettings settings;
  CPNR3Doc futures;
  // Net profit 90 plus costs 10 is a gross 100. Divided by a price move of 1 and a quantity of 2,
  // that gives the point value 50 in item 73; costs of 10 over 2 units give 5 in item 60.
  FillPNRDocument(WithTrades({MakeTrade(0, 100.0f, 101.0f, 2.0f, 10.0f, 90.0f)}, 1.0), settings, futures);
  const PnrScalars& f = futures.marketSystem.analysis.scalars;
  EXPECT_DOUBLE_EQ(f.Get(73), 50.0);
  EXPECT_DOUBLE_EQ(f.Get(60), 5.0);
  EXPECT_EQ(f.Get(57), 0.0);
  EXPECT_EQ(f.Get(66), 1.0);
  EXPECT_EQ(f.Get(74), 1.0);

  CPNR3Doc stock;
  // Here the gross is 98 + 2 = 100 over a move of 1 and 100 units, so the point value is 1. Item
  // 57 is then 1, where the futures case has 0.
  FillPNRDocument(WithTrades({MakeTrade(0, 10.0f, 11.0f, 100.0f, 2.0f, 98.0f)}, 1.0), settings, stock);
  const PnrScalars& s = stock.marketSystem.analysis.scalars;
  EXPECT_NEAR(s.Get(73), 1.0, 1e-6);
  EXPECT_EQ(s.Get(57), 1.0);
  EXPECT_NEAR(s.Get(64), 0.01, 1e-9);
  EXPECT_EQ(s.Get(65), 0.0);

  // The values reach the file where the product reads them.
  const std::vector<std::uint8_t> bytes = Store(futures);
  double pointValue = 0.0;
  // Item 73 is stored as a double, so eight bytes are read at the offset worked out from the item
  // widths.
  std::memcpy(&pointValue, bytes.data() + AnalysisItemOffset(futures, 73), sizeof pointValue);
  EXPECT_DOUBLE_EQ(pointValue, 50.0);
}

TEST(PnrFile, SettingsAndTheCountedTrades) {
  GPSettings settings;
  settings.StartingEquity = 25000.0;
  settings.SizingMethod = 0;
  settings.FixedSizeParam = 100.0;
  settings.MCIterations = 1000;
  settings.MinSize = 0;
  CPNR3Doc pnr;
  const TradeData trade = MakeTrade(1, 20.0f, 19.0f, 3.0f, 0.0f, 3.0f);
  // Three trades are listed but the metric says 2, so the third must not reach the sequence.
  FillPNRDocument(WithTrades({trade, trade, trade}, 2.0), settings, pnr);
  const PnrScalars& a = pnr.marketSystem.analysis.scalars;
  EXPECT_EQ(a.Get(1), 25000.0);
  EXPECT_EQ(a.Get(2), 1001.0);
  EXPECT_EQ(a.Get(12), 0.0);
  EXPECT_EQ(a.Get(18), 100.0);
  EXPECT_EQ(a.Get(14), 1000.0);
  EXPECT_EQ(a.Get(25), 25.0);
  EXPECT_EQ(a.Get(13), 2.0);
  EXPECT_EQ(a.Get(17), 1000.0);
  EXPECT_EQ(a.Get(128), 1000.0);
  ASSERT_EQ(pnr.marketSystem.sequence.trades.size(), 2u);  // No. Trades, not the list's length
  // Direction 1 in the source trade becomes -1 in the sequence, and the float quantity 3.0 becomes
  // the integer 3.
  EXPECT_EQ(pnr.marketSystem.sequence.trades[0].direction, -1);
  EXPECT_EQ(pnr.marketSystem.sequence.trades[0].quantity, 3);
  EXPECT_EQ(pnr.marketSystem.sequence.runStarts, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(pnr.marketSystem.sequence.lastIndex, 1);
}

TEST(SaveTradesToPNR, WritesTheFileAndItsTradesTextFileThenSaysSo) {
  ScratchFolder scratch;
  const fs::path pnrPath = scratch.path() / "out.pnr";
  const fs::path textPath = scratch.path() / "trades.csv";
  PromptScript prompts;
  // The answers are used in the order the dialogs open: the PNR path first, the text file second.
  prompts.dialogAnswers = {{pnrPath.wstring()}, {textPath.wstring()}};
  std::uintmax_t sizeWhenTold = 0;
  platform::SetMessageBoxHandler([&](std::wstring_view, std::wstring_view text, int) {
    prompts.questions.emplace_back(text);
    std::error_code ignored;
    // The size has to be taken inside the handler; once the command has returned it would no
    // longer show whether the file was complete before the message.
    sizeWhenTold = fs::file_size(pnrPath, ignored);
    return platform::kIdOk;
  });
  CVarkelDoc doc;
  doc.OnNewDocument();
  doc.buildResults.AddMember(WithTrades({MakeTrade(0, 123.45678f, 130.0f, 100.0f, 0.0f, 250.0f),
                                         MakeTrade(0, 100.0f, 130.0f, 100.0f, 0.0f, 0.0f)},
                                        2.0));
  doc.SaveTradesToPNR();
  ASSERT_EQ(prompts.requests.size(), 2u);
  EXPECT_EQ(prompts.requests[0].title, L"Save Strategy Trades to PNR File");
  EXPECT_EQ(prompts.requests[1].title, L"Select text file for trades");
  // A result of 0 means that the suggested name starts with this prefix.
  EXPECT_EQ(prompts.requests[1].fileName.rfind(L"PNRTrades-", 0), 0u);
  EXPECT_EQ(prompts.questions, std::vector<std::wstring>{L"PNR file written successfully."});
  EXPECT_GT(sizeWhenTold, 12754u);  // the whole file was there when the user was told

  const std::string text = ReadFile(textPath);
  ASSERT_GE(text.size(), 3u);
  // The explicit length 3 keeps the NUL in the expected string.
  EXPECT_EQ(text.substr(text.size() - 3), std::string("\r\n\0", 3));
  // The price 123.45678 is written with four decimals, the whole-number profit with two.
  EXPECT_NE(text.find("\"123.4568\""), std::string::npos);
  EXPECT_NE(text.find("\"250.00\""), std::string::npos);

  const std::string pnr = ReadFile(pnrPath);
  const std::vector<std::uint8_t> bytes(pnr.begin(), pnr.end());
  // The sequence of two trades, then the text file's flag, path and layout.
  const std::size_t sequence = 16 + 12508;
  EXPECT_EQ(Int32At(bytes, sequence), 2);
  EXPECT_EQ(Int32At(bytes, sequence + 20), 1);  // last index
  // The flag follows the sequence, which grows by four bytes per trade in these tests: offset 36
  // with none, 40 with one, 44 with two.
  EXPECT_EQ(Int32At(bytes, sequence + 44), 1);  // the trades-file flag
  const std::u16string path16 = fs::absolute(textPath).u16string();
  // The path is stored as absolute UTF-16 text, so the search compares two bytes per code unit.
  const std::string pathBytes(reinterpret_cast<const char*>(path16.data()), path16.size() * 2);
  EXPECT_NE(pnr.find(pathBytes), std::string::npos);
}

TEST(SaveTradesToPNR, CancelOfTheTradesFileWritesNoTextFile) {
  ScratchFolder scratch;
  const fs::path pnrPath = scratch.path() / "out.pnr";
  PromptScript prompts;
  // The empty second answer cancels the text file only; the PNR file must still be written.
  prompts.dialogAnswers = {{pnrPath.wstring()}, {}};
  CVarkelDoc doc;
  doc.OnNewDocument();
  doc.buildResults.AddMember(WithTrades({MakeTrade(0, 10.0f, 11.0f, 1.0f, 0.0f, 1.0f)}, 1.0));
  // The folder is noted before the save. A text file written under the bare suggested name would
  // turn up there and not in the scratch folder.
  const fs::path before = fs::current_path();
  doc.SaveTradesToPNR();
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(scratch.path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);  // the .pnr file alone
  for (const auto& entry : fs::directory_iterator(before))
    EXPECT_NE(entry.path().filename().string().rfind("PNRTrades-", 0), 0u);
  const std::string pnr = ReadFile(pnrPath);
  const std::vector<std::uint8_t> bytes(pnr.begin(), pnr.end());
  EXPECT_EQ(Int32At(bytes, 16 + 12508 + 40), 0);  // no text file: flag 0
}

TEST(SaveTradesToPNR, WithoutASelectionAnExistingFileStaysWhole) {
  ScratchFolder scratch;
  const fs::path pnrPath = scratch.path() / "keep.pnr";
  // The temporary stream closes at the end of this statement, so the contents are on disk before
  // the command runs.
  std::ofstream(pnrPath) << "earlier contents";
  PromptScript prompts;
  prompts.dialogAnswer = {pnrPath.wstring()};
  CVarkelDoc doc;
  doc.OnNewDocument();
  // The document has no member to save. The chosen file must keep its contents, and no success
  // message may appear.
  doc.SaveTradesToPNR();
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_EQ(ReadFile(pnrPath), "earlier contents");
}
