/*
 * Rebuilds the global node descriptor table under chosen settings and checks which node types its
 * descriptors then offer as arguments, partners and replacements. A test must call RebuildTable
 * before it reads NodeDescTable, because the fixture empties that shared table after every test.
 * Lists hands out the seven candidate lists of a descriptor in a fixed order, which the loops rely
 * on by index. The last test needs no table, as it calls MatchPriceNodeType directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/NodeDescTable.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using rules_test::MakeSettings;
using rules_test::RebuildTable;
using rules_test::Values;
using ::testing::ElementsAre;

class CandidateListsTest : public ::testing::Test {
 protected:
  void TearDown() override { NodeDescTable.RemoveAll(); }

  // The order matters: the replacements must stay last, at index 6, because callers loop over the
  // first six as argument lists and treat index 6 apart. The pointers reach into the descriptor,
  // so take them anew after each rebuild.
  static std::vector<const GPArrayF<GPNodeType>*> Lists(const GPNodeDesc& d) {
    return {&d.termFirstArgCands, &d.termPartnerCands, &d.firstArgCands, &d.partnerCands,
            &d.termFurtherArgCands, &d.furtherArgCands, &d.replacementCands};
  }
  // Whether type k stands in any list of any descriptor other than its own replacements.
  static bool AnywhereAsCandidate(GPNodeType k) {
    for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t) {
      const auto lists = Lists(NodeDescTable[t]);
      for (std::size_t i = 0; i < lists.size(); ++i) {
        // A type may replace itself, which does not make it a candidate elsewhere.
        if (i == 6 && t == k) continue;
        if (lists[i]->Contains(k)) return true;
      }
    }
    return false;
  }
  static std::int32_t CountOf(const GPArrayF<GPNodeType>& list, GPNodeType k) { return list.CountOf(k); }
};

TEST_F(CandidateListsTest, NotOnlyWithBooleanCustomIndicators) {
  RebuildTable(MakeSettings());
  // With no custom indicators set up, nothing offers 69, and its own argument list holds only 28,
  // the filler of a list without candidates.
  EXPECT_FALSE(AnywhereAsCandidate(69));
  EXPECT_THAT(Values(NodeDescTable[69].firstArgCands), ElementsAre(28));

  // Custom indicators take the types from 96 up in the order given. Type 69 is entered once for
  // each boolean one, so three of kind 11 give a count of 3, and {11}, {8} give 1.
  RebuildTable(MakeSettings(0, 1, {{11}, {11}, {11}}));
  EXPECT_EQ(CountOf(NodeDescTable[3].partnerCands, 69), 3);
  EXPECT_THAT(Values(NodeDescTable[69].firstArgCands), ElementsAre(96, 97, 98));
  RebuildTable(MakeSettings(0, 1, {{11}, {8}}));
  EXPECT_EQ(CountOf(NodeDescTable[3].partnerCands, 69), 1);
}

TEST_F(CandidateListsTest, NestedIndicatorsOff) {
  for (bool patterns : {true, false}) {
    GPSettings settings = MakeSettings();
    settings.NestedIndicators = 0;
    // The lists expected below are the same with this entry on or off.
    settings.BuildSetInd[27] = patterns ? 1 : 0;
    RebuildTable(settings);
    EXPECT_THAT(Values(NodeDescTable[7].firstArgCands), ElementsAre(19, 20, 21, 22)) << patterns;
    for (GPNodeType t : {15, 16, 58})
      EXPECT_THAT(Values(NodeDescTable[t].firstArgCands), ElementsAre(19, 20, 21, 22, 38)) << t;
    // Comparisons still take indicators.
    EXPECT_TRUE(NodeDescTable[3].firstArgCands.Contains(7));
  }
}

TEST_F(CandidateListsTest, PlatformAndBarTypeLimits) {
  RebuildTable(MakeSettings(3));
  EXPECT_THAT(Values(NodeDescTable[47].firstArgCands), ElementsAre(22));
  EXPECT_THAT(Values(NodeDescTable[59].firstArgCands), ElementsAre(22));
  for (GPNodeType k : {43, 48, 56, 58}) EXPECT_FALSE(AnywhereAsCandidate(k)) << k;

  RebuildTable(MakeSettings(2));
  // The four types barred under setting 3 are barred here too, along with six more.
  for (GPNodeType k : {9, 45, 51, 52, 59, 43, 48, 56, 58, 50}) EXPECT_FALSE(AnywhereAsCandidate(k)) << k;

  for (std::int32_t bar : {0, 4, 5, 1, 2, 3}) {
    RebuildTable(MakeSettings(0, bar));
    // Bar types 0, 4 and 5 take 50 as the volume input, the others 38. The limits below narrow
    // step by step: bar type 1 still offers 17 but not 18, and bar type 5 offers 18 but not 31 to
    // 34.
    const GPNodeType volume = bar == 0 || bar == 4 || bar == 5 ? 50 : 38;
    EXPECT_THAT(Values(NodeDescTable[44].firstArgCands), ElementsAre(volume)) << bar;
    EXPECT_THAT(Values(NodeDescTable[45].termFirstArgCands), ElementsAre(volume)) << bar;
    EXPECT_EQ(AnywhereAsCandidate(17), bar != 2 && bar != 3) << bar;
    EXPECT_EQ(AnywhereAsCandidate(18), bar == 0 || bar == 4 || bar == 5) << bar;
    for (GPNodeType k : {31, 32, 33, 34}) EXPECT_EQ(AnywhereAsCandidate(k), bar == 0 || bar == 4) << bar << " " << k;
  }

  // Bar type 6 leaves no real candidates at all: the six argument lists fall back to 28 and each
  // type can be replaced only by itself.
  RebuildTable(MakeSettings(0, 6));
  for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t) {
    const auto lists = Lists(NodeDescTable[t]);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_THAT(Values(*lists[i]), ElementsAre(28)) << t;
    EXPECT_THAT(Values(NodeDescTable[t].replacementCands), ElementsAre(t));
  }
}

TEST_F(CandidateListsTest, PricePlaceholdersAndTicksHaveNoCandidates) {
  RebuildTable(MakeSettings(0, 0));
  for (GPNodeType t : {29, 30, 35, 50}) {
    const auto lists = Lists(NodeDescTable[t]);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_THAT(Values(*lists[i]), ElementsAre(28)) << t;
    EXPECT_THAT(Values(NodeDescTable[t].replacementCands), ElementsAre(t));
  }
}

TEST_F(CandidateListsTest, CustomRangesPartnersAndReplacements) {
  // These five become types 96 to 100. 96 and 97 share the range -1 to 1, so they pair with and
  // replace each other, while 98, with 0 to 5, stays apart.
  RebuildTable(MakeSettings(0, 1, {{60, -1.0, 1.0}, {61, -1.0, 1.0}, {62, 0.0, 5.0}, {11}, {11}}));
  const GPNodeDesc& first = NodeDescTable[96];
  EXPECT_TRUE(first.partnerCands.Contains(97));
  EXPECT_FALSE(first.partnerCands.Contains(96));
  EXPECT_FALSE(first.partnerCands.Contains(98));
  EXPECT_THAT(Values(first.replacementCands), ElementsAre(96, 97));
  EXPECT_TRUE(first.partnerCands.Contains(40));             // its range spans zero
  EXPECT_FALSE(NodeDescTable[98].partnerCands.Contains(40));  // 0 to 5 does not
  // A boolean custom indicator follows the general rule: replaced by the other one,
  // and by itself only through the fallback.
  EXPECT_THAT(Values(NodeDescTable[99].replacementCands), ElementsAre(100));
  // With no second boolean indicator to take its place, 96 falls back to itself.
  RebuildTable(MakeSettings(0, 1, {{11}}));
  EXPECT_THAT(Values(NodeDescTable[96].replacementCands), ElementsAre(96));
}

TEST_F(CandidateListsTest, Replacements) {
  RebuildTable(MakeSettings());
  EXPECT_TRUE(NodeDescTable[38].replacementCands.Contains(38));
  EXPECT_THAT(Values(NodeDescTable[22].replacementCands), ElementsAre(19));
  EXPECT_THAT(Values(NodeDescTable[0].replacementCands), ElementsAre(1));
  EXPECT_FALSE(NodeDescTable[7].replacementCands.Contains(7));
  EXPECT_TRUE(NodeDescTable[7].replacementCands.Contains(8));
  EXPECT_THAT(Values(NodeDescTable[14].replacementCands), ElementsAre(14));  // nothing else has its shape
}

TEST_F(CandidateListsTest, ZeroPartners) {
  RebuildTable(MakeSettings());
  EXPECT_TRUE(NodeDescTable[9].partnerCands.Contains(40));
  EXPECT_FALSE(NodeDescTable[11].partnerCands.Contains(40));
}

TEST_F(CandidateListsTest, MatchPriceNodeType) {
  struct Case {
    GPNodeType candidate, type, expected;
  };
  // The result keeps the candidate's price and the type's group: 20 is second in 19 to 22 and 25
  // lies in 23 to 26, which gives 24. If either is no price node, the type comes back unchanged,
  // as 7 with 22 gives 22.
  const Case cases[] = {{20, 25, 24}, {24, 33, 32}, {29, 31, 35}, {35, 19, 29}, {30, 22, 29},
                        {7, 22, 22},  {22, 7, 7},   {34, 26, 26}, {19, 30, 23}};
  for (const Case& c : cases) EXPECT_EQ(MatchPriceNodeType(c.candidate, c.type), c.expected) << c.candidate;
}

}  // namespace
