#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/GPCodeDoc.h"
#include "files/GPCodeFile.h"
#include "files/StatementExtraction.h"
#include "files/tests/StatementFixture.h"
#include "genome/GPGenome.h"
#include "genome/tests/BredGenomes.h"
#include "genome/tests/GenomeFixture.h"
#include "platform/Archive.h"
#include "platform/Random.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ArchiveFuzz.h"
#include "testsupport/MarketsFixture.h"

namespace {

using namespace files_test;
using platform::Archive;
using platform::ArchiveException;

const std::wstring kName = L"C:\\Strategies\\Test.gpcode";

std::vector<std::uint8_t> Store(GPCodeDoc& doc) {
  Archive out = Archive::StoreToMemory(kName);
  doc.Serialize(out);
  return out.TakeBytes();
}

// Loads as the programs do; true when the file version was in range.
bool Load(GPCodeDoc& doc, std::vector<std::uint8_t> bytes) {
  Archive in = Archive::LoadFromMemory(std::move(bytes), kName);
  try {
    doc.Serialize(in);
  } catch (const ArchiveException& error) {
    EXPECT_EQ(error.cause(), ArchiveException::Cause::BadSchema);
    return false;
  }
  return true;
}

// The sample strategy with its statements and condition numbers, as it leaves the program.
GPCodeDoc SampleDoc(std::int32_t ownVersion = kProgramVersion) {
  GPCodeDoc doc(ownVersion);
  QWGenome genome = LongStrategy(SampleEntryTree());
  ExtractCodeLogic(genome, doc.statements);
  doc.genome = genome;
  doc.LocateTreeConditions();
  return doc;
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST(GPCodeDoc, StartsWithTheFileAndProgramVersions) {
  GPCodeDoc doc = SampleDoc();
  const std::vector<std::uint8_t> bytes = Store(doc);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<std::uint8_t>{0x98, 0x3a, 0x00, 0x00, 0xb4, 0xc3, 0x00, 0x00}));
  // The last four numbers are the condition numbers.
  std::int32_t tail[4];
  std::memcpy(tail, bytes.data() + bytes.size() - sizeof tail, sizeof tail);
  EXPECT_EQ(tail[0], 3);
  EXPECT_EQ(tail[1] + tail[2] + tail[3], 0);
}

TEST(GPCodeDoc, EmptyStatementListStoresACountOfZeroAndFourZeros) {
  GPCodeDoc doc;
  const std::vector<std::uint8_t> bytes = Store(doc);
  std::int32_t tail[5];
  std::memcpy(tail, bytes.data() + bytes.size() - sizeof tail, sizeof tail);
  for (std::int32_t v : tail) EXPECT_EQ(v, 0);

  GPCodeDoc loaded;
  ASSERT_TRUE(Load(loaded, bytes));
  EXPECT_TRUE(loaded.errorText.empty());
  EXPECT_EQ(loaded.statements.count, 0);
}

TEST(GPCodeDoc, EachProgramReadsTheOthersFiles) {
  GPCodeDoc fromEditor = SampleDoc(kEditorProgramVersion);
  const std::vector<std::uint8_t> editorBytes = Store(fromEditor);
  EXPECT_EQ(std::vector<std::uint8_t>(editorBytes.begin() + 4, editorBytes.begin() + 8),
            (std::vector<std::uint8_t>{0x50, 0xc3, 0x00, 0x00}));
  GPCodeDoc main;
  ASSERT_TRUE(Load(main, editorBytes));
  EXPECT_TRUE(main.errorText.empty()) << std::string(main.errorText.begin(), main.errorText.end());
  EXPECT_EQ(main.programVersion, kEditorProgramVersion);
  EXPECT_EQ(main.statements.count, 5);
  EXPECT_EQ(main.longEntryCond, 3);
  EXPECT_TRUE(main.genome.LongEntryTree == SampleEntryTree());

  GPCodeDoc fromMain = SampleDoc();
  GPCodeDoc editor(kEditorProgramVersion);
  ASSERT_TRUE(Load(editor, Store(fromMain)));
  EXPECT_TRUE(editor.errorText.empty());
  EXPECT_EQ(editor.statements.count, 5);
  // Each program writes its own version.
  const std::vector<std::uint8_t> again = Store(editor);
  EXPECT_EQ(again[4], 0x50);
}

TEST(GPCodeDoc, FileVersionOutOfRangeIsReportedAndRaised) {
  GPCodeDoc good = SampleDoc();
  const std::vector<std::uint8_t> bytes = Store(good);
  for (std::int32_t version : {9999, 15001, -1}) {
    std::vector<std::uint8_t> bad = bytes;
    PutInt32(bad, 0, version);
    GPCodeDoc doc = SampleDoc();
    doc.statements.RemoveAll();
    EXPECT_FALSE(Load(doc, bad)) << version;
    EXPECT_EQ(doc.errorText, L".gpcode file version not read or bad version number.\n");
    EXPECT_EQ(doc.statements.count, 0);
  }
  for (std::int32_t version : {10000, 15000}) {
    std::vector<std::uint8_t> edge = bytes;
    PutInt32(edge, 0, version);
    GPCodeDoc doc;
    EXPECT_TRUE(Load(doc, edge)) << version;
  }
}

// A damaged file is reported with its name and changes nothing in the open document.
TEST(GPCodeDoc, DamagedFileIsReportedAndLeavesTheDocumentAsItWas) {
  GPCodeDoc good = SampleDoc();
  const std::vector<std::uint8_t> bytes = Store(good);
  const std::wstring problem = L"Problem reading .gpcode file (" + kName + L"). Check file for possible errors.";
  const std::size_t statementsEnd = bytes.size() - 16;

  std::vector<std::vector<std::uint8_t>> damaged;
  damaged.emplace_back(bytes.begin(), bytes.begin() + 6);                   // inside the versions
  damaged.emplace_back(bytes.begin(), bytes.begin() + statementsEnd - 30);  // inside the statements
  damaged.emplace_back(bytes.begin(), bytes.begin() + statementsEnd + 6);   // inside the numbers

  for (std::size_t i = 0; i < damaged.size(); ++i) {
    GPCodeDoc doc = SampleDoc();
    doc.genome.MemberNumber = 77;
    ASSERT_TRUE(Load(doc, damaged[i]));
    EXPECT_EQ(doc.errorText, problem) << "case " << i;
    EXPECT_EQ(doc.genome.MemberNumber, 77);
    EXPECT_EQ(doc.statements.count, 5);
    EXPECT_EQ(doc.longEntryCond, 3);
  }
}

// Statements are read after the genome: find the statement count by storing the
// same document without statements.
std::size_t StatementCountOffset(GPCodeDoc doc) {
  doc.statements.RemoveAll();
  return Store(doc).size() - 20;
}

TEST(GPCodeDoc, CountBeyondTheFileAndReferencesAheadAreDamage) {
  GPCodeDoc good = SampleDoc();
  const std::vector<std::uint8_t> bytes = Store(good);
  const std::size_t countAt = StatementCountOffset(good);
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data() + countAt, sizeof count);
  ASSERT_EQ(count, 5);

  std::vector<std::vector<std::uint8_t>> damaged;
  for (std::int32_t bad : {0x7fffffff, -1, 6}) {
    damaged.push_back(bytes);
    PutInt32(damaged.back(), countAt, bad);
  }
  // Cond3 (row 4) made to name itself and a later row: the statement record
  // starts with kind, then the left operand's kind and row.
  GPCodeDoc selfish = SampleDoc();
  selfish.statements[4].lhs.stmtIndex = 4;
  damaged.push_back(Store(selfish));
  selfish.statements[4].lhs.stmtIndex = 1;
  selfish.statements[0].lhs.inputKind = kInputVariable;
  selfish.statements[0].lhs.inputStmtIndex = 3;
  damaged.push_back(Store(selfish));

  for (std::size_t i = 0; i < damaged.size(); ++i) {
    GPCodeDoc doc;
    ASSERT_TRUE(Load(doc, damaged[i]));
    EXPECT_EQ(doc.errorText, L"Problem reading .gpcode file (" + kName + L"). Check file for possible errors.")
        << "case " << i;
    EXPECT_EQ(doc.statements.count, 0);
  }
}

TEST(GPCodeDoc, ShortOnlyStrategyLeavesTheLongNumbersAtZero) {
  GPCodeDoc doc = SampleDoc();
  doc.genome.BuildSettings.MarketSides = 1;
  doc.LocateTreeConditions();
  EXPECT_EQ(doc.longEntryCond, 0);
  EXPECT_EQ(doc.longExitCond, 0);
  doc.genome.BuildSettings.MarketSides = 2;
  doc.genome.ShortEntryTree = doc.genome.LongEntryTree;
  doc.LocateTreeConditions();
  EXPECT_EQ(doc.longEntryCond, 3);
  EXPECT_EQ(doc.shortEntryCond, 3);
}

// Up to layout 14000 the settings and markets followed the genome as records of
// their own; they become both settings and both market sets of the genome.
TEST(GPCodeDoc, OldLayoutTakesTheSeparateSettingsAndMarkets) {
  GPSettings settings;
  settings.MarketSides = 1;
  settings.CodeType = 2;
  GPMarkets markets = test_support::MakeMarkets({{L"CL", 1}});
  QWGenome genome = LongStrategy(SampleEntryTree());

  auto file = [&](std::int32_t fileVersion) {
    Archive out = Archive::StoreToMemory(kName);
    out.SetSchema(kProgramVersion);
    out << fileVersion << kProgramVersion;
    genome.Serialize(out);
    if (fileVersion <= kGPCodeSeparateSettings) {
      settings.Serialize(out);
      GPArray<std::wstring> folders;
      markets.SerializeMarkets(out, folders);
    }
    out << std::int32_t{0} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0};
    return out.TakeBytes();
  };

  GPCodeDoc old;
  ASSERT_TRUE(Load(old, file(14000)));
  ASSERT_TRUE(old.errorText.empty());
  EXPECT_EQ(old.fileVersion, 14000);
  for (const GPSettings* loaded : {&old.genome.BuildSettings, &old.genome.CodeSettings}) {
    EXPECT_EQ(loaded->MarketSides, 1);
    EXPECT_EQ(loaded->CodeType, 2);
  }
  for (const GPMarkets* loaded : {&old.genome.BuildMarkets, &old.genome.EvalMarkets}) {
    ASSERT_EQ(loaded->GetNumMarkets(), 1);
    EXPECT_EQ(loaded->GetMarket(0).symbol.Symbol, L"CL");
  }

  GPCodeDoc newer;
  ASSERT_TRUE(Load(newer, file(14001)));
  ASSERT_TRUE(newer.errorText.empty());
  EXPECT_EQ(newer.genome.BuildSettings.MarketSides, 0);
  EXPECT_EQ(newer.genome.EvalMarkets.GetNumMarkets(), 0);
}

TEST(GPCodeDoc, RebuildPointsTheOperatorsAtTheNewTable) {
  GPCodeDoc sample = SampleDoc();
  GPCodeDoc doc;
  ASSERT_TRUE(Load(doc, Store(sample)));
  GPSettings settings;
  settings.CodeType = 2;
  doc.RebuildNodeDescriptors(settings);
  for (const CodeLogic& statement : doc.statements) {
    if (!statement.HasOperator()) continue;
    EXPECT_EQ(&statement.opNode.Desc(), &NodeDescTable[statement.opNode.nodeType]);
  }
  EXPECT_EQ(&doc.genome.LongEntryTree[0].Desc(), &NodeDescTable[kAnd]);
  // Back to the table the other tests use.
  NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true);
}

TEST(GPCodeDoc, GenerateCodeTakesTheCodeTypeAndPriceBandOfTheEvaluation) {
  GPCodeDoc doc = SampleDoc();
  doc.genome.CodeSettings.CodeType = 3;
  doc.genome.BuildMarkets = test_support::MakeMarkets({{L"ES", 1}});
  doc.genome.BuildMarkets.markets[0].symbol.PriceBandSize = 0.5;
  doc.genome.PriceBandSize = 9.0;
  doc.GenerateCode(L"Test.gpcode");
  EXPECT_EQ(doc.genome.CodeTextType, 3);
  EXPECT_EQ(doc.genome.PriceBandSize, 0.5);  // no evaluation market: the build market's
  EXPECT_GT(doc.genome.BarsBack, 1);  // the 20-bar average's history

  doc.genome.EvalMarkets = test_support::MakeMarkets({{L"NQ", 1}});
  doc.genome.EvalMarkets.markets[0].symbol.PriceBandSize = 0.25;
  doc.GenerateCode(L"Test.gpcode");
  EXPECT_EQ(doc.genome.PriceBandSize, 0.25);
}

// Strategies as the genetic operators make them, under every side setting and
// with and without a network indicator.
std::vector<GPGenome> BredStrategies(std::int32_t count) {
  genome_test::BuildDefaultTable();
  const GPMarkets markets = test_support::MakeMarkets({{L"ES", 1}, {L"NQ", 1, 0.0, 1}});
  platform::SeedRand(20261214);
  return genome_test::BreedGenomes(count, markets, [](std::int32_t n) {
    GPSettings settings;
    settings.MarketSides = n % 3;
    settings.UseNNIndicator = (n / 3) % 2;
    settings.CodeType = (n / 6) % 2 == 0 ? 0 : 3;
    return settings;
  });
}

GPCodeDoc DocFor(const QWGenome& strategy) {
  GPCodeDoc doc;
  QWGenome copy = strategy;
  ExtractCodeLogic(copy, doc.statements);
  doc.genome = copy;
  doc.LocateTreeConditions();
  return doc;
}

TEST(GPCodeDoc, BredStrategiesStoreLoadAndStoreAgainByteForByte) {
  std::int32_t located = 0, entries = 0;
  for (const GPGenome& strategy : BredStrategies(300)) {
    GPCodeDoc doc = DocFor(strategy);
    const std::vector<std::uint8_t> first = Store(doc);
    GPCodeDoc loaded;
    ASSERT_TRUE(Load(loaded, first));
    ASSERT_TRUE(loaded.errorText.empty()) << std::string(loaded.errorText.begin(), loaded.errorText.end());
    ASSERT_EQ(Store(loaded), first);
    EXPECT_EQ(loaded.statements.count, doc.statements.count);

    // The statements give the entry tree back, except where a Zero node became
    // the constant 0 or a whole-number parameter held a fraction.
    const RuleTree& entry = doc.genome.LongEntryTree;
    const bool changed = std::any_of(entry.begin(), entry.end(), [](const GPNode& n) {
      return n.nodeType == kZero ||
             (n.nodeType == kConstant && IsIntegerValueType(n.valType) && n.value != static_cast<std::int32_t>(n.value));
    });
    if (doc.genome.CodeSettings.MarketSides != 1 && entry.count > 0 && !changed) {
      ++entries;
      if (doc.longEntryCond > 0) ++located;
    }
  }
  EXPECT_GT(entries, 100);
  EXPECT_EQ(located, entries);
}

// MetaTrader code draws a fresh order id each time it is written.
std::wstring WithoutOrderId(std::wstring code) {
  const std::wstring define = L"#define STRATORDERID";
  const std::size_t at = code.find(define);
  if (at != std::wstring::npos) code.erase(at + define.size(), code.find(L'\r', at) - at - define.size());
  return code;
}

// Puts the table the other tests use back when a test has rebuilt it for a document.
struct DefaultTableAfterwards {
  ~DefaultTableAfterwards() { NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true); }
};

TEST(GPCodeDoc, BredStrategiesWriteTheSameCodeAfterARoundTripThroughAFile) {
  DefaultTableAfterwards restore;
  ScratchFolder scratch;
  const std::filesystem::path path = scratch.path() / "Bred.gpcode";
  const std::int32_t codeTypes[] = {0, 2, 3, 8};  // EasyLanguage, MQL4, AFL, NinjaScript 8
  std::int32_t i = 0, barsBackFromPriceInputs = 0;
  for (GPGenome strategy : BredStrategies(48)) {
    strategy.CodeSettings.CodeType = codeTypes[i++ % 4];
    // A stored creation time reads back valid whatever its status was, so a strategy
    // without one would show day 0 after the trip; these carry theirs.
    strategy.CreatedTime = platform::DateTime(2026, 12, 14, 9, 30);
    GPCodeDoc doc = DocFor(strategy);
    doc.pathName = path.wstring();
    doc.RebuildNodeDescriptors(doc.genome.CodeSettings);
    doc.GenerateCode(L"Bred.gpcode");
    const std::wstring before = WithoutOrderId(doc.genome.CodeText);
    ASSERT_FALSE(before.empty());
    SaveGPCodeFile(doc, path);

    // As the programs take a strategy back: rebuild for its settings, then write.
    GPCodeDoc opened;
    ASSERT_TRUE(LoadGPCodeFile(opened, path));
    opened.RebuildNodeDescriptors(opened.genome.CodeSettings);
    opened.GenerateCode(L"Bred.gpcode");
    EXPECT_EQ(opened.genome.BarsBack, doc.genome.BarsBack) << "strategy " << i;
    EXPECT_TRUE(WithoutOrderId(opened.genome.CodeText) == before) << "strategy " << i;

    // Written straight after the load, with the nodes not yet refreshed.
    GPCodeDoc unrefreshed;
    ASSERT_TRUE(LoadGPCodeFile(unrefreshed, path));
    unrefreshed.GenerateCode(L"Bred.gpcode");
    EXPECT_EQ(unrefreshed.genome.BarsBack, doc.genome.BarsBack) << "strategy " << i;
    EXPECT_TRUE(WithoutOrderId(unrefreshed.genome.CodeText) == before) << "strategy " << i;

    const bool priceInputAddsUp = std::any_of(doc.genome.LongEntryTree.begin(), doc.genome.LongEntryTree.end(),
                                              [](const GPNode& n) { return n.Desc().priceInput != 0; });
    if (priceInputAddsUp) ++barsBackFromPriceInputs;
  }
  // The trip must cover look-backs that depend on the descriptors' price-input flag.
  EXPECT_GT(barsBackFromPriceInputs, 10);
}

TEST(GPCodeDoc, DamagedFilesNeverCrashHangOrOverAllocate) {
  const std::vector<GPGenome> strategies = BredStrategies(4);
  for (std::size_t i = 0; i < strategies.size(); ++i) {
    GPCodeDoc doc = DocFor(strategies[i]);
    const std::vector<std::uint8_t> good = Store(doc);
    FuzzRecord(
        good, kProgramVersion,
        [](Archive& archive) {
          GPCodeDoc loaded;
          loaded.Serialize(archive);
          if (loaded.errorText.empty()) loaded.LocateTreeConditions();
        },
        300, static_cast<unsigned>(1000 + i));
  }
}

TEST(GPCodeFile, SavesAndOpensThroughTheFileSystem) {
  ScratchFolder scratch;
  const std::filesystem::path path = scratch.path() / "Strategy.gpcode";
  GPCodeDoc doc = SampleDoc();
  SaveGPCodeFile(doc, path);
  GPCodeDoc opened;
  ASSERT_TRUE(LoadGPCodeFile(opened, path));
  EXPECT_EQ(opened.statements.count, 5);
  EXPECT_EQ(opened.pathName, path.wstring());

  // A damaged file leaves the open document, and the file on disk, as they were.
  const auto size = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, size - 10);
  EXPECT_FALSE(LoadGPCodeFile(opened, path));
  EXPECT_EQ(opened.errorText,
            L"Problem reading .gpcode file (" + path.wstring() + L"). Check file for possible errors.");
  EXPECT_EQ(opened.statements.count, 5);

  EXPECT_FALSE(LoadGPCodeFile(opened, scratch.path() / "missing.gpcode"));
  EXPECT_NE(opened.errorText.find(L"Incompatible file or version."), std::wstring::npos);
}

}  // namespace
