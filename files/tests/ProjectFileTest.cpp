/*
 * Checks saving and loading of whole project files, and the upkeep of an open document. A filled
 * project is written, read into another document and written again, and the two files must match
 * byte for byte. Damaged, cut, foreign or missing files must fail with a fixed text while the
 * project already open stays as it was. Older layouts are put together by hand, item by item, to
 * show which values come from the file and which from defaults. The output message queue is shared
 * by all tests, so it is emptied around each check that compares it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build/PopulationArchive.h"
#include "core/OutputMessages.h"
#include "data/GPMarkets.h"
#include "data/SymbolLib.h"
#include "testsupport/LegacySettingsBlock.h"
#include "files/CVarkelDoc.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/UserPrompts.h"
#include "results/BuildRetErr.h"
#include "results/MetricIds.h"
#include "testsupport/ArchiveFuzz.h"
#include "testsupport/LegacyProjectFile.h"
#include "testsupport/MarketsFixture.h"
#include "testsupport/ScratchFolder.h"

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;
using test_support::Append;
using test_support::Ints;
using test_support::MakeMarkets;
using test_support::MarketRecord17210;
using test_support::OldEmptyPopulation;
using test_support::Project17210WithOneMarket;

namespace {

using Bytes = std::vector<std::uint8_t>;

const wchar_t kVersionText[] = L"Data not read. Incompatible file or version.";
const wchar_t kContentsText[] = L"Data not read. Incompatible file contents.";

// Draining empties the queue, so each call returns only what was posted since the one before.
std::vector<std::wstring> Messages() {
  std::vector<std::wstring> texts;
  DrainOutputMessages([&](const std::wstring& text) { texts.push_back(text); });
  return texts;
}

GPGenome RandomMember(const GPMarkets& markets, std::uint32_t seed) {
  // Seeding first makes the same seed give the same strategy again.
  platform::SeedRand(seed);
  GPGenome g;
  InitMutationRates(g.MutationRates);
  g.BuildMarkets = markets;
  BuildRetErr error;
  // An attempt can fail, so it is repeated until one succeeds. The callback returns 1 for each
  // candidate.
  while (!CreateRandomStrategy(g, markets, error, [](GPGenome&, BuildRetErr&) { return 1; })) {}
  g.Results.Reset(1);
  // Fitness and net profit depend on the seed, which lets a test tell which member it got back:
  // seed 9 gives 2.25.
  g.Results.fitness[ResultTrain] = 0.25 * seed;
  TradeData trade;
  trade.netProfit = 50.0f + static_cast<float>(seed);
  trade.symbol = SymbolName(L"ES");
  g.Results.metrics[ResultAllSegs].trades.Add(trade);
  g.Results.metrics[ResultAllSegs].tradeCount = 1;
  g.Results.metrics[ResultAllSegs].values[MetricNumTrades] = 1.0;
  return g;
}

// A project with a real population, Top Results, markets, metrics, a chart,
// notes and clone options.
void FillProject(CVarkelDoc& doc) {
  doc.OnNewDocument();
  GPMarkets markets = MakeMarkets({{L"ES", 1, 0.0, 0, 0, L"ES.txt"}, {L"NQ", 1, 0.0, 1, 0, L"NQ.txt"}});
  for (MarketData& market : markets.markets) {
    // Only the time of day matters here, 9:30 to 16:00; the date is the zero day of OLE dates.
    market.symbol.SessionStart = DateTime(1899, 12, 30, 9, 30, 0);
    market.symbol.SessionEnd = DateTime(1899, 12, 30, 16, 0, 0);
  }
  doc.buildMarkets = markets;
  doc.evalMarkets = markets;
  for (std::uint32_t seed = 1; seed <= 3; ++seed) doc.buildResults.AddMember(RandomMember(markets, seed));
  doc.topResults.AddMember(RandomMember(markets, 9));
  doc.buildResults.generationCount = 20;
  for (double v : {0.5, 0.6}) doc.buildResults.meanTrainFitness.Add(v);
  // The comma joins both Adds into the loop body, so the maxima are 10, 20 and 30.
  for (double v : {1.0, 2.0, 3.0}) doc.buildResults.norm.objectiveMin.Add(v), doc.buildResults.norm.objectiveMax.Add(v * 10);
  doc.buildResults.norm.bestScore = 7.0;
  doc.selectedBuild = 2;
  doc.selectedTop = 0;
  // With 0 here the selected strategy comes from the Top Results, whose only member was made with
  // seed 9.
  doc.showBuildResults = 0;
  doc.metrics.RemoveAll();
  for (std::int32_t id : {1, 5, 7}) doc.metrics.Add(id);
  doc.AddChartMarket(markets.markets[0], 1);
  doc.notes = L"abc";
  // These four values, 4, 0, 0 and 2, all differ from the defaults 0, 1, 1 and 0, so an item lost
  // in loading would show.
  doc.cloneCount = 4;
  doc.cloneExact = 0;
  doc.cloneParamsOnly = 0;
  doc.cloneReplace = 2;
}

class ProjectFile : public ::testing::Test {
 protected:
  ScratchFolder scratch;

  void SetUp() override { DiscardOutputMessages(); }
  void TearDown() override { DiscardOutputMessages(); }

  std::filesystem::path Path(const char* name) const { return scratch.path() / name; }

  Bytes ReadBytes(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) const {
    // The temporary stream closes with the statement, so the file is complete before a test loads
    // it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  // A saved project the failed loads must leave in place.
  void OpenKeptProject(CVarkelDoc& doc) {
    FillProject(doc);
    doc.notes = L"keep";
    SaveProjectFile(doc, Path("kept.gpstrat"));
    // Saving may post texts of its own; without this they would mix with those of the load under
    // test.
    DiscardOutputMessages();
  }

  void ExpectKept(const CVarkelDoc& doc) {
    EXPECT_EQ(doc.notes, L"keep");
    EXPECT_EQ(doc.buildResults.members.count, 3);
    EXPECT_EQ(doc.topResults.members.count, 1);
    EXPECT_EQ(doc.charts.count, 1);
    EXPECT_EQ(doc.cloneReplace, 2);
    // The path must still name the kept file, or a later save would go to the file that failed to
    // load.
    EXPECT_EQ(doc.pathName, platform::FromNativePath(Path("kept.gpstrat")));
  }
};

TEST_F(ProjectFile, StoreLoadStoreIsByteIdenticalAndRestoresEveryItem) {
  CVarkelDoc doc;
  FillProject(doc);
  SaveProjectFile(doc, Path("a.gpstrat"));
  const Bytes first = ReadBytes(Path("a.gpstrat"));
  ASSERT_GE(first.size(), 4u);
  // The version comes first, little-endian: 0xc3b4 is 50100.
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{0xb4, 0xc3, 0x00, 0x00}));
  // The notes, then the four clone options end the file.
  const Bytes notes = {0xff, 0xfe, 0xff, 0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00};
  // The last 16 bytes are the four clone options of 4 bytes each. The 10 before them are the
  // notes: a three-byte Unicode mark, the length 3, then "abc" as UTF-16.
  EXPECT_EQ(Bytes(first.end() - 26, first.end() - 16), notes);

  CVarkelDoc back;
  back.OnNewDocument();
  ASSERT_TRUE(LoadProjectFile(back, Path("a.gpstrat"))) << std::string(back.errorText.begin(), back.errorText.end());
  EXPECT_EQ(back.fileVersion, 50100);
  EXPECT_EQ(back.buildResults.members.count, 3);
  EXPECT_EQ(back.topResults.members.count, 1);
  EXPECT_EQ(back.buildResults.generationCount, 20);
  EXPECT_EQ(back.buildResults.norm.objectiveMax[2], 30.0);
  EXPECT_EQ(back.selectedBuild, 2);
  EXPECT_EQ(back.showBuildResults, 0);
  EXPECT_EQ(back.buildMarkets.markets.count, 2);
  EXPECT_EQ(back.evalMarkets.markets[1].symbol.Symbol, L"NQ");
  EXPECT_EQ(std::vector<std::int32_t>(back.metrics.begin(), back.metrics.end()), (std::vector<std::int32_t>{1, 5, 7}));
  ASSERT_EQ(back.charts.count, 1);
  EXPECT_EQ(back.charts[0].chartNumber, 1);
  // The counter holds the last number given out, so with chart 1 present it is 1 and not 2.
  EXPECT_EQ(back.nextChartNumber, 1);
  EXPECT_EQ(back.notes, L"abc");
  EXPECT_EQ(back.cloneCount, 4);
  EXPECT_EQ(back.cloneReplace, 2);
  // Charts read from the file do not count as added; only those made during the session or by the
  // load itself do.
  EXPECT_EQ(back.chartsAdded, 0);
  EXPECT_FALSE(back.modified);
  EXPECT_EQ(back.pathName, platform::FromNativePath(Path("a.gpstrat")));
  ASSERT_NE(back.SelectedStrategy(), nullptr);
  EXPECT_EQ(back.SelectedStrategy()->Results.fitness[ResultTrain], 0.25 * 9);

  SaveProjectFile(back, Path("b.gpstrat"));
  // Comparing bytes also covers the items that have no check of their own above.
  EXPECT_EQ(ReadBytes(Path("b.gpstrat")), first);
  // The data files are not there: only the date clamping says so.
  for (const std::wstring& text : Messages()) EXPECT_EQ(text.rfind(L"Can't open data file", 0), 0u);
}

TEST_F(ProjectFile, AVersionOutsideTheKnownOnesLeavesTheOpenProject) {
  // 50101 lies just above the version that saving writes, and 9999 lies below the accepted range.
  for (std::int32_t version : {9999, 50101}) {
    CVarkelDoc doc;
    OpenKeptProject(doc);
    Bytes bytes = ReadBytes(Path("kept.gpstrat"));
    // Only the version is changed. The rest stays a valid project, so the refusal can come from
    // nothing else.
    std::memcpy(bytes.data(), &version, 4);
    WriteBytes(Path("other.gpstrat"), bytes);
    EXPECT_FALSE(LoadProjectFile(doc, Path("other.gpstrat")));
    EXPECT_EQ(doc.errorText, kVersionText);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{kVersionText}) << version;
    ExpectKept(doc);
    // The refused version must not replace that of the open project.
    EXPECT_EQ(doc.fileVersion, 50100);
  }
}

TEST_F(ProjectFile, WhatIsNoProjectFileIsNamedForWhatItIs) {
  CVarkelDoc doc;
  OpenKeptProject(doc);
  std::filesystem::create_directory(Path("folder.gpstrat"));
  const std::wstring folder = platform::FromNativePath(Path("folder.gpstrat"));
  const std::wstring missing = platform::FromNativePath(Path("missing.gpstrat"));
  // Each text names the full path and the reason, so the two cases cannot be mistaken for a
  // damaged file.
  const std::pair<const char*, std::wstring> cases[] = {
      {"missing.gpstrat", L"The project file " + missing + L" does not exist."},
      {"folder.gpstrat", L"Unable to open project file " + folder + L": it is a folder, not a file."},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_FALSE(LoadProjectFile(doc, Path(name)));
    EXPECT_EQ(doc.errorText, text);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{text});
    ExpectKept(doc);
  }
}

// A file longer than its project (a zeroed or garbled tail, bytes appended)
// is damaged, not a smaller project.
TEST_F(ProjectFile, BytesAfterTheProjectsEndAreDamage) {
  CVarkelDoc doc;
  OpenKeptProject(doc);
  const Bytes whole = ReadBytes(Path("kept.gpstrat"));
  Bytes appended = whole;
  // One surplus byte is enough: loading has to end exactly at the end of the file.
  appended.push_back(0);
  Bytes zeroedTail = whole;
  // The second half turns to zeros and the length stays. Zeros can read as empty lists, so the
  // project may seem to end early with bytes left over.
  for (std::size_t i = whole.size() / 2; i < zeroedTail.size(); ++i) zeroedTail[i] = 0;
  for (const Bytes& damaged : {appended, zeroedTail}) {
    WriteBytes(Path("damaged.gpstrat"), damaged);
    EXPECT_FALSE(LoadProjectFile(doc, Path("damaged.gpstrat"))) << damaged.size();
    EXPECT_EQ(doc.errorText, kContentsText);
    const std::vector<std::wstring> texts = Messages();
    ASSERT_FALSE(texts.empty());
    // Other texts may be posted while the contents are read, so only the last one is fixed.
    EXPECT_EQ(texts.back(), kContentsText);
    ExpectKept(doc);
  }
}

TEST_F(ProjectFile, ATruncatedFileGivesTheContentsTextAndLeavesTheOpenProject) {
  CVarkelDoc doc;
  OpenKeptProject(doc);
  const Bytes whole = ReadBytes(Path("kept.gpstrat"));
  // Six bytes hold the version and half of the next integer. One byte less than the whole cuts the
  // last clone option, the latest point at which a load can fail.
  for (std::size_t size : {std::size_t{6}, whole.size() / 3, whole.size() - 120, whole.size() - 1}) {
    WriteBytes(Path("cut.gpstrat"), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_FALSE(LoadProjectFile(doc, Path("cut.gpstrat"))) << size;
    EXPECT_EQ(doc.errorText, kContentsText);
    const std::vector<std::wstring> texts = Messages();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), kContentsText) << size;
    ExpectKept(doc);
  }
}

TEST_F(ProjectFile, AFailedSaveLeavesThePreviousFileWhole) {
  CVarkelDoc doc;
  OpenKeptProject(doc);
  const Bytes before = ReadBytes(Path("kept.gpstrat"));
  std::filesystem::create_directory(Path("blocked"));
  // The folder "no" does not exist, so the file cannot be created. The exception must leave both
  // the document's path and the earlier file as they were.
  EXPECT_THROW(SaveProjectFile(doc, Path("blocked") / "no" / "such.gpstrat"), ArchiveException);
  EXPECT_EQ(doc.pathName, platform::FromNativePath(Path("kept.gpstrat")));
  EXPECT_EQ(ReadBytes(Path("kept.gpstrat")), before);
}

// ---- Older layouts ----

TEST_F(ProjectFile, Version15000HasNoTopResultsSelectionOrActiveList) {
  GPSettings settings;
  const LegacyItems items;
  // The order of the appends is the layout: version, one population, settings, two integers,
  // metric count. There is no second population for the Top Results.
  Bytes bytes = Ints({15000});
  Append(bytes, OldEmptyPopulation(15000, settings, items));
  Append(bytes, LegacySettingsBlock(15000, settings, items));
  Append(bytes, Ints({0, 0}));  // selected member, an unused int
  Append(bytes, Ints({0}));     // no metric ids: the default list stays
  WriteBytes(Path("v15000.gpstrat"), bytes);

  CVarkelDoc doc;
  // Starting from a filled project shows that loading clears what the old layout does not store,
  // such as Top Results, charts and notes.
  FillProject(doc);
  ASSERT_TRUE(LoadProjectFile(doc, Path("v15000.gpstrat"))) << Messages().size();
  EXPECT_EQ(doc.fileVersion, 15000);
  EXPECT_EQ(doc.topResults.members.count, 0);
  EXPECT_EQ(doc.selectedTop, 0);
  EXPECT_EQ(doc.showBuildResults, 1);
  // The document had three metrics before the load, so 20 shows that the default list was put
  // back.
  EXPECT_EQ(doc.metrics.count, 20);
  EXPECT_EQ(doc.buildResults.generationCount, 3);
  EXPECT_EQ(doc.charts.count, 0);  // no market to chart
  EXPECT_EQ(doc.notes, L"");
}

TEST_F(ProjectFile, Version17210WithoutChartsGetsOneChartForThePrimaryMarket) {
  WriteBytes(Path("v17210.gpstrat"), Project17210WithOneMarket());

  CVarkelDoc doc;
  doc.OnNewDocument();
  ASSERT_TRUE(LoadProjectFile(doc, Path("v17210.gpstrat")));
  ASSERT_EQ(doc.buildMarkets.markets.count, 1);
  EXPECT_EQ(doc.evalMarkets.markets.count, 1);
  EXPECT_EQ(doc.buildMarkets.GetNumMarkets(), 1);
  ASSERT_EQ(doc.charts.count, 1);
  EXPECT_EQ(doc.charts[0].chartNumber, 1);
  EXPECT_EQ(doc.charts[0].prices.symbol.Symbol, L"ES");
  EXPECT_EQ(doc.nextChartNumber, 1);
  // This layout stores no charts, so the load makes one itself and counts it as added.
  EXPECT_EQ(doc.chartsAdded, 1);
  EXPECT_EQ(std::vector<std::int32_t>(doc.metrics.begin(), doc.metrics.end()), (std::vector<std::int32_t>{4, 6}));
  EXPECT_EQ(doc.buildMarkets.markets[0].costs, 4.5);
}

TEST_F(ProjectFile, Version40100KeepsTheCloneDefaults) {
  GPSettings settings;
  const LegacyItems items;
  Bytes bytes = Ints({40100});
  Append(bytes, OldEmptyPopulation(40100, settings, items));
  // The second population is the Top Results, which version 15000 lacks. The selection below
  // likewise takes three integers here and two there.
  Append(bytes, OldEmptyPopulation(40100, settings, items));
  Append(bytes, LegacySettingsBlock(40100, settings, items));
  Append(bytes, Ints({0, 0, 1}));
  {
    Archive out = Archive::StoreToMemory();
    // The schema must be set before the markets are written, as it tells them which layout to use.
    out.SetSchema(40100);
    GPMarkets none;
    GPArray<std::wstring> folders;
    none.SerializeMarkets(out, folders);
    // The same empty markets are written twice, once for building and once for evaluation.
    none.SerializeMarkets(out, folders);
    out.WriteInt32(0);  // metrics
    out.WriteInt32(0);  // charts
    out.WriteInt32(5);  // next chart number
    out.WriteString(L"old notes");
    Append(bytes, out.TakeBytes());
  }
  WriteBytes(Path("v40100.gpstrat"), bytes);

  CVarkelDoc doc;
  FillProject(doc);
  ASSERT_TRUE(LoadProjectFile(doc, Path("v40100.gpstrat")));
  EXPECT_EQ(doc.notes, L"old notes");
  // The number comes from the file and is not worked out from the charts, of which there are none.
  EXPECT_EQ(doc.nextChartNumber, 5);
  EXPECT_EQ(doc.charts.count, 0);
  // The filled document had 4, 0, 0 and 2. The file ends with the notes, so the defaults must
  // replace them.
  EXPECT_EQ(doc.cloneCount, 0);
  EXPECT_EQ(doc.cloneExact, 1);
  EXPECT_EQ(doc.cloneParamsOnly, 1);
  EXPECT_EQ(doc.cloneReplace, 0);
  EXPECT_EQ(doc.buildResults.members.count, 0);
}

TEST_F(ProjectFile, DamagedProjectsNeverCrashAndLeaveTheOpenProjectWhenTheyFail) {
  CVarkelDoc source;
  FillProject(source);
  Archive out = Archive::StoreToMemory(L"fuzz.gpstrat");
  source.Serialize(out);
  const Bytes good = out.TakeBytes();

  CVarkelDoc doc;
  FillProject(doc);
  doc.notes = L"keep";
  int failed = 0;
  FuzzRecord(good, 50100, [&](Archive& in) {
    // The state is noted anew for each input, because a damaged record may still load and rightly
    // change the document.
    const std::wstring notesBefore = doc.notes;
    const std::int32_t membersBefore = doc.buildResults.members.count;
    try {
      doc.Serialize(in);
    } catch (const ArchiveException&) {
      ++failed;
      // A failed load must not leave the document half changed: what was there before this attempt
      // is still there.
      EXPECT_EQ(doc.notes, notesBefore);
      EXPECT_EQ(doc.buildResults.members.count, membersBefore);
      EXPECT_FALSE(doc.errorText.empty());
      // The exception is passed on so that the caller of this function also sees the failure.
      throw;
    }
  }, 2000, 41);
  // Without enough failures the checks in the handler would hardly have run, and the test would
  // prove little.
  EXPECT_GT(failed, 1000);
  DiscardOutputMessages();
}

// ---- Maintenance ----

TEST(ProjectMaintenance, ANewProjectShowsTheDefaultMetricsAndAddsItsFirstChartAsNumberOne) {
  CVarkelDoc doc;
  doc.OnNewDocument();
  EXPECT_EQ(doc.metrics.count, 20);
  EXPECT_EQ(doc.metrics[19], 19);
  EXPECT_EQ(doc.ClampMarketDates(1), 0);  // no markets
  const GPMarkets markets = MakeMarkets({{L"ES"}});
  doc.AddChartMarket(markets.markets[0], 1);
  ASSERT_EQ(doc.charts.count, 1);
  EXPECT_EQ(doc.charts[0].chartNumber, 1);
  EXPECT_EQ(doc.charts[0].showTrades, 1);
  EXPECT_EQ(doc.chartsAdded, 1);
  // A new document also resets the chart counter, so its first chart is number 1 again.
  doc.OnNewDocument();
  EXPECT_EQ(doc.charts.count, 0);
  EXPECT_EQ(doc.nextChartNumber, 0);
}

TEST(ProjectMaintenance, MissingSymbolsAreOfferedInOneQuestionAndAddedWithNewNumbers) {
  DiscardOutputMessages();
  CVarkelDoc doc;
  doc.OnNewDocument();
  doc.buildMarkets = MakeMarkets({{L"ES", 1, 0.0, 0, 0, L"ES.txt"}, {L"NQ", 1, 0.0, 0, 0, L"NQ.txt"},
                                  {L"CL", 1, 0.0, 0, 0, L"CL.txt"}});
  SymbolLib library;
  // CL is already in the library, which leaves ES and NQ as the missing ones.
  library.Symbols.Add(doc.buildMarkets.markets[2].symbol);
  // New ids continue from this counter: 7 gives 8 for ES and 9 for NQ, and the counter ends at 9.
  library.SymbolCounter = 7;
  platform::Event lock(false, true);
  std::vector<std::wstring> questions;
  platform::SetMessageBoxHandler([&](std::wstring_view caption, std::wstring_view text, int style) {
    EXPECT_EQ(caption, L"Add to Symbol Library");
    EXPECT_EQ(style, platform::kMbYesNo | platform::kMbIconQuestion);
    questions.emplace_back(text);
    return platform::kIdYes;
  });
  EXPECT_EQ(doc.AddMissingSymbolsToLibrary(library, lock), 2);
  // The handler refers to the local list of questions, so it is removed before that list goes out
  // of scope.
  platform::SetMessageBoxHandler({});
  EXPECT_EQ(questions, std::vector<std::wstring>{
                           L"The following document symbols were not found in symbol library: ES, NQ. Add to library?"});
  ASSERT_EQ(library.Symbols.count, 3);
  EXPECT_EQ(library.Symbols[1].SymbolId, 8);
  EXPECT_EQ(library.Symbols[2].SymbolId, 9);
  EXPECT_EQ(library.SymbolCounter, 9);
  // The event guards the library and must be set again when the call returns, or the next one to
  // wait for it would not get on.
  EXPECT_TRUE(lock.IsSet());
  // The two symbols share one question but get one message each, in market order.
  EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Symbol ES added to symbol library.",
                                                   L"Symbol NQ added to symbol library."}));
  // Now that all are there, nothing is asked.
  EXPECT_EQ(doc.AddMissingSymbolsToLibrary(library, lock), 0);
  EXPECT_EQ(questions.size(), 1u);
}

}  // namespace
