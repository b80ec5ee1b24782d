/*
 * Checks the two ways strategies join a CVarkelDoc population: importing .gpcode files chosen in a
 * dialog, and cloning a member of the build results. The helpers build sample genomes and either
 * write them to disk through GPCodeDoc or give them a training fitness and a validity flag.
 * PromptScript supplies the dialog's answer and records what was asked, so each import test
 * creates it before the call. Messages collect in a queue that DrainMessages returns and empties,
 * so tests drain it before the action whose messages they compare.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/CVarkelDoc.h"
#include "files/GPCodeDoc.h"
#include "files/GPCodeFile.h"
#include "files/RunParams.h"
#include "files/StatementExtraction.h"
#include "files/tests/PromptScript.h"
#include "files/tests/StatementFixture.h"
#include "genome/GPGenome.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "genome/tests/GenomeFixture.h"
#include "platform/Random.h"
#include "results/BuildRetErr.h"
#include "testsupport/MarketsFixture.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace files_test;

namespace {

GPGenome Strategy(std::int32_t memberNumber) {
  GPGenome genome(LongStrategy(SampleEntryTree()));
  genome.MemberNumber = memberNumber;
  return genome;
}

// Statements are extracted from the copy before it goes into the document, and the conditions are
// located last because they depend on both the statements and the genome. The member number names
// the file, so 7 gives s7.gpcode, and the same number in the same folder gives the same path
// again.
fs::path WriteStrategyFile(const fs::path& folder, std::int32_t memberNumber) {
  GPCodeDoc doc;
  QWGenome copy(Strategy(memberNumber));
  ExtractCodeLogic(copy, doc.statements);
  doc.genome = copy;
  doc.LocateTreeConditions();
  const fs::path path = folder / ("s" + std::to_string(memberNumber) + ".gpcode");
  SaveGPCodeFile(doc, path);
  return path;
}

// A member with the given training fitness, with or without valid training results.
GPGenome Member(std::int32_t number, double fitness, bool valid) {
  GPGenome genome = Strategy(number);
  genome.Results.fitness[ResultTrain] = fitness;
  // Validity is held apart from fitness, so a member can carry a fitness value and still count as
  // having no results.
  genome.Results.metrics[ResultTrain].hasResults = valid ? 1 : 0;
  return genome;
}

}  // namespace

TEST(ImportStrategies, ImportsAtMost500AndSaysSo) {
  ScratchFolder scratch;
  const fs::path one = WriteStrategyFile(scratch.path(), 7);
  PromptScript prompts;
  // The same path 501 times is one over the limit; duplicates are not merged, so one small file is
  // enough to fill 500 places.
  prompts.dialogAnswer.assign(501, L"  " + one.wstring() + L" ");  // trimmed of white space
  CVarkelDoc doc;
  doc.OnNewDocument();
  DrainMessages();
  EXPECT_EQ(doc.ImportStrategies(), kHintMembers);
  EXPECT_EQ(doc.buildResults.members.count, 500);
  // The number stored in the file is kept, even when 500 members share it.
  EXPECT_EQ(doc.buildResults.members[499].MemberNumber, 7);
  // The limit notice is the only prompt, and the import goes ahead after it.
  EXPECT_EQ(prompts.questions, std::vector<std::wstring>{L"Only 500 strategies can be imported at one time. Please "
                                                         L"select the remaining files separately."});
  EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{L"Imported 500 strategies to end of main population."});
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(doc.topResultsChanged, 0);
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_TRUE(prompts.requests[0].open);
  EXPECT_TRUE(prompts.requests[0].multiple);
  EXPECT_EQ(prompts.requests[0].title, L"Import Strategies");
  EXPECT_EQ(prompts.requests[0].filter, L"Strategy Files (*.gpcode)|*.gpcode|All Files (*.*)|*.*||");
}

TEST(ImportStrategies, BadFilesAreReportedAndPassedOver) {
  ScratchFolder scratch;
  const fs::path good = WriteStrategyFile(scratch.path(), 3);
  const fs::path damaged = scratch.path() / "damaged.gpcode";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // import. Its first four bytes, "noth", read as a file version far above 15000, the highest one
  // accepted.
  std::ofstream(damaged) << "nothing like a strategy";
  const fs::path missing = scratch.path() / "missing.gpcode";
  PromptScript prompts;
  // Both bad files come before the good one, so the single import proves that a failure does not
  // end the run.
  prompts.dialogAnswer = {missing.wstring(), damaged.wstring(), good.wstring()};
  CVarkelDoc doc;
  doc.OnNewDocument();
  // Zero sends the imports to the top results instead of the main population.
  doc.showBuildResults = 0;
  DrainMessages();
  EXPECT_EQ(doc.ImportStrategies(), kHintMembers);
  EXPECT_EQ(doc.topResults.members.count, 1);
  EXPECT_EQ(doc.topResultsChanged, 1);
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[0], L"Can't open strategy file, " + missing.wstring() +
                                      L". Please verify file location and/or file permissions and try again.");
  EXPECT_FALSE(prompts.questions[1].empty());
  EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{L"Imported 1 strategy to end of Top Strategies population."});
}

TEST(ImportStrategies, CancelAndEmptySelection) {
  PromptScript prompts;
  CVarkelDoc doc;
  doc.OnNewDocument();
  // With no dialogAnswer set, the script acts as a cancelled dialog.
  EXPECT_EQ(doc.ImportStrategies(), -1);  // cancelled: nothing said
  EXPECT_TRUE(prompts.questions.empty());
  // Blanks trim to an empty name, which counts as no selection: the result is -1 as for a cancel,
  // but the user is told.
  prompts.dialogAnswer = {L"   "};
  EXPECT_EQ(doc.ImportStrategies(), -1);
  EXPECT_EQ(prompts.questions,
            std::vector<std::wstring>{L"No files selected. Please select a strategy code (.gpcode file) and try "
                                      L"again."});
  EXPECT_FALSE(doc.modified);
}

TEST(CloneStrategy, ReplacesTheLeastFitValidMembers) {
  CVarkelDoc doc;
  doc.OnNewDocument();
  // Fitness 5 (valid), 1 (invalid), 3, 2, 4, 0.5 (invalid), 9: the least fit valid ones are 3, 2 and 4.
  const std::vector<std::pair<double, bool>> members = {{5, true}, {1, false}, {3, true}, {2, true},
                                                        {4, true}, {0.5, false}, {9, true}};
  // Members are numbered from 1, so member n sits at index n - 1.
  for (std::size_t i = 0; i < members.size(); ++i)
    doc.buildResults.AddMember(Member(static_cast<std::int32_t>(i + 1), members[i].first, members[i].second));
  doc.selectedBuild = 0;
  doc.cloneCount = 3;
  doc.cloneExact = 1;
  // The tests here show three placements: 0 appends, 1 replaces the least fit and 2 picks by
  // negative tournament.
  doc.cloneReplace = 1;
  DrainMessages();
  EXPECT_EQ(doc.CloneStrategy(), kHintCloneToTop);
  std::vector<std::int32_t> numbers;
  for (const GPGenome& member : doc.buildResults.members) numbers.push_back(member.MemberNumber);
  // Indexes 2, 3 and 4 held fitness 3, 2 and 4 and now hold clones of #1. Members 2 and 6 stay
  // despite their lower fitness of 1 and 0.5, because they are not valid.
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 1, 1, 1, 6, 7}));
  EXPECT_EQ(doc.buildResults.members[2].Results.fitness[ResultTrain], 5.0);  // exact: results kept
  EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{
                                 L"Least-fit 3 members of main population replaced by clones of strategy #1."});
}

TEST(CloneStrategy, WithoutValidMembersTheClonesAreAppended) {
  CVarkelDoc doc;
  doc.OnNewDocument();
  for (std::int32_t i = 1; i <= 3; ++i) doc.buildResults.AddMember(Member(i, i, false));
  // This is an index, not a member number: 1 selects member 2.
  doc.selectedBuild = 1;
  doc.cloneCount = 2;
  doc.cloneReplace = 1;
  doc.CloneStrategy();
  // Replacement finds no valid member to overwrite, so the three originals stay and two clones
  // follow them.
  ASSERT_EQ(doc.buildResults.members.count, 5);
  EXPECT_EQ(doc.buildResults.members[3].MemberNumber, 2);
  EXPECT_EQ(doc.buildResults.members[4].MemberNumber, 2);
}

TEST(CloneStrategy, MessagesOfTheOtherPlacements) {
  CVarkelDoc doc;
  doc.OnNewDocument();
  for (std::int32_t i = 1; i <= 6; ++i) doc.buildResults.AddMember(Member(i, i, true));
  doc.selectedBuild = 0;
  doc.cloneCount = 1;
  doc.cloneReplace = 0;
  DrainMessages();
  doc.CloneStrategy();
  EXPECT_EQ(doc.buildResults.members.count, 7);
  EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{L"Added 1 clone of strategy #1 to end of main population."});

  doc.cloneCount = 2;
  doc.cloneReplace = 2;
  doc.settings.TournSize = 2;
  doc.CloneStrategy();
  EXPECT_EQ(doc.buildResults.members.count, 7);  // every member is valid: two were replaced
  // No member may remain locked once the tournament replacement is done.
  EXPECT_EQ(doc.buildResults.memberLocks.Count(), 0);
  EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{L"2 members of main population replaced by clones of strategy "
                                                        L"#1 using negative tournament selection."});
}

TEST(CloneStrategy, NothingWithoutASelectedBuildStrategy) {
  CVarkelDoc doc;
  doc.OnNewDocument();
  doc.cloneCount = 2;
  EXPECT_EQ(doc.CloneStrategy(), -1);
  doc.buildResults.AddMember(Member(1, 1, true));
  // Index 1 is one past the only member, so the call must refuse it and add nothing.
  doc.selectedBuild = 1;
  EXPECT_EQ(doc.CloneStrategy(), -1);
  EXPECT_EQ(doc.buildResults.members.count, 1);
}

TEST(CloneStrategy, MutatedClonesHaveFreshResultsAndNewCode) {
  // The descriptor table is global and other tests rebuild it, so it is set before any nodes are
  // created.
  genome_test::BuildDefaultTable();
  const GPMarkets markets = test_support::MakeMarkets({{L"ES", 1}});
  // A fixed seed makes the random parent and its mutations repeatable.
  platform::SeedRand(33);
  GPGenome parent;
  parent.BuildMarkets = markets;
  InitMutationRates(parent.MutationRates);
  BuildRetErr error;
  CreateRandomStrategy(parent, markets, error, [](GPGenome&, BuildRetErr&) { return 1; });
  parent.MemberNumber = 12;
  parent.CodeTextType = 2;
  // Fitness 7, the results flag and the "stale" text are markers: a mutated clone that still shows
  // one has kept data belonging to the parent.
  parent.Results.fitness[ResultTrain] = 7.0;
  parent.Results.metrics[ResultTrain].hasResults = 1;
  parent.CodeText = L"stale";

  CVarkelDoc doc;
  doc.OnNewDocument();
  doc.buildResults.AddMember(parent);
  doc.selectedBuild = 0;
  doc.cloneCount = 2;
  doc.cloneExact = 0;
  doc.cloneParamsOnly = 1;
  doc.cloneReplace = 0;
  EXPECT_EQ(doc.CloneStrategy(), kHintMembers);
  ASSERT_EQ(doc.buildResults.members.count, 3);
  // Index 0 is the parent, so the appended clones are at 1 and 2.
  for (std::int32_t i = 1; i <= 2; ++i) {
    const GPGenome& clone = doc.buildResults.members[i];
    EXPECT_EQ(clone.Results.fitness[ResultTrain], 0.0);
    EXPECT_EQ(clone.Results.metrics[ResultTrain].hasResults, 0);
    EXPECT_EQ(clone.CodeTextType, 2);  // written for the parent's own code type
    EXPECT_NE(clone.CodeText, L"stale");
    EXPECT_FALSE(clone.CodeText.empty());
  }
}
