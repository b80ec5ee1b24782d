/*
 * Checks the per-thread store that maps a CandidateKey to a list of node types, with optional
 * follow-up lists beside it, and the prepared nodes built from NodeDescTable. The tests call
 * RememberCandidates, read the list back through RememberedCandidates under the same key, and take
 * a null types pointer to mean that nothing is kept. What is remembered depends on the current
 * node table, so the fixture builds it before each test and empties it afterwards. Separate kind
 * numbers, or a separate last argument to Key, keep the tests' keys apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "rules/NodeDescTable.h"
#include "rules/PreparedNodes.h"
#include "rules/RememberedCandidates.h"
#include "testsupport/RuleTestSettings.h"

namespace {

GPArrayF<std::int32_t> Ints(std::initializer_list<std::int32_t> values) { return rules_test::ArrayOf(values); }

// An entry is length-prefixed: its first byte counts the values that follow, so the bytes 2, 8, 9
// give {8, 9} and a lone 0 gives an empty list.
std::vector<std::int32_t> EntryOf(const RememberedList& kept, std::int32_t i) {
  const std::uint8_t* entry = FollowUpOf(kept.followUps, i);
  return {entry + 1, entry + 1 + entry[0]};
}

class RememberedCandidatesTest : public ::testing::Test {
 protected:
  void SetUp() override { rules_test::RebuildTable(rules_test::MakeSettings()); }
  void TearDown() override { NodeDescTable.RemoveAll(); }
  // A key no other test of this thread uses.
  CandidateKey Key(std::int32_t a) const { return CandidateKey{this, 99, 0, a, 0, 0, 0, 0}; }
};

TEST_F(RememberedCandidatesTest, FollowUpsComeBackBesideTheirCandidates) {
  const GPArrayF<std::int32_t> candidates = Ints({7, 8, 22, 7, 9, 10, 11, 12, 13});  // longer than a slot holds
  // One entry per candidate, in candidate order: 2 8 9 | 0 | 1 8 | 2 8 9 | 1 4 | 0 | 0 | 0 | 3 5 6
  // 255. Type 7 occurs twice and each occurrence has its own entry; 255 is the largest value a
  // byte can hold.
  const GPArrayF<std::int32_t> followUps = Ints({2, 8, 9, 0, 1, 8, 2, 8, 9, 1, 4, 0, 0, 0, 3, 5, 6, 255});
  RememberCandidates(Key(1), candidates, &followUps);
  const RememberedList kept = RememberedCandidates(Key(1));
  ASSERT_NE(kept.types, nullptr);
  ASSERT_EQ(kept.count, candidates.count);
  for (std::int32_t i = 0; i < candidates.count; ++i) EXPECT_EQ(kept.types[i], candidates[i]) << i;
  ASSERT_NE(kept.followUps, nullptr);
  const std::vector<std::vector<std::int32_t>> expected = {{8, 9}, {}, {8}, {8, 9}, {4}, {}, {}, {}, {5, 6, 255}};
  for (std::int32_t i = 0; i < candidates.count; ++i) EXPECT_EQ(EntryOf(kept, i), expected[i]) << i;

  // A list remembered without follow-ups has none to read.
  RememberCandidates(Key(2), Ints({19, 20}));
  EXPECT_EQ(RememberedCandidates(Key(2)).followUps, nullptr);
}

TEST_F(RememberedCandidatesTest, FollowUpsThatDoNotFitKeepNothing) {
  // A value beyond a byte, or entries that run short of the candidates.
  const GPArrayF<std::int32_t> beyondAByte = Ints({1, 300, 0});
  RememberCandidates(Key(3), Ints({7, 8}), &beyondAByte);
  EXPECT_EQ(RememberedCandidates(Key(3)).types, nullptr);
  // The single entry {5} belongs to candidate 7, which leaves candidate 8 without even a count.
  const GPArrayF<std::int32_t> tooFew = Ints({1, 5});
  RememberCandidates(Key(4), Ints({7, 8}), &tooFew);
  EXPECT_EQ(RememberedCandidates(Key(4)).types, nullptr);
}

TEST_F(RememberedCandidatesTest, EveryKeyFindsItsOwnListAmongMany) {
  // Keys that differ in one field each, enough of them for probe runs to meet;
  // short lists stay in their slot, long ones lie in the pool.
  struct Kept {
    CandidateKey key;
    std::vector<std::int32_t> types;
  };
  std::vector<Kept> kept;
  for (std::int32_t i = 0; i < 600; ++i) {
    // Lengths cycle from 1 to 12. At i = 0 the five keys below are equal, which does no harm
    // because they carry the same list.
    const std::int32_t n = 1 + i % 12;
    std::vector<std::int32_t> types;
    for (std::int32_t k = 0; k < n; ++k) types.push_back((i * 7 + k * 13) % kFirstCustomNodeType);
    for (const CandidateKey& key : {CandidateKey{this, 98, i % 3, i, 0, 0, 0, 0},
                                    CandidateKey{this, 98, 0, 0, i, 0, 0, 0}, CandidateKey{this, 98, 0, 0, 0, i, 0, 0},
                                    CandidateKey{this, 98, 0, 0, 0, 0, i, 0}, CandidateKey{this, 98, 0, 0, 0, 0, 0,
                                                                                           BarTypeSet(i) << 6}})
      kept.push_back({key, types});
  }
  // Everything is stored before anything is looked up, so a list overwritten or displaced by a
  // later key shows up in the second loop.
  for (const Kept& k : kept) {
    GPArrayF<std::int32_t> list;
    for (std::int32_t t : k.types) list.Add(t);
    RememberCandidates(k.key, list);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const RememberedList found = RememberedCandidates(kept[i].key);
    ASSERT_NE(found.types, nullptr) << i;
    EXPECT_EQ(std::vector<std::int32_t>(found.types, found.types + found.count), kept[i].types) << i;
  }
  // The last field of the stored keys is shifted left by six bits, so a value of 1 there matches
  // none of them.
  EXPECT_EQ(RememberedCandidates(CandidateKey{this, 98, 0, 0, 0, 0, 0, 1}).types, nullptr);
}

TEST_F(RememberedCandidatesTest, KindsAndLevelsBeyondSixteenBitsAreNeverKept) {
  // The kind and the levels are kept in 16 bits each: wider ones must neither be
  // remembered nor find the list of the key they share their low bits with.
  struct Case {
    std::int32_t kind, levels;
  };
  for (const Case wide : {Case{97 + 0x10000, 0}, Case{97, 1 + 0x10000}, Case{97, 0xFFFF}, Case{-0x10000 + 97, 0}}) {
    // The key whose low 16 bits equal the wide one's: 97 + 0x10000 shares them with 97, and levels
    // 0xFFFF share them with -1, which does fit a signed 16-bit field.
    const CandidateKey narrow{this, 97, wide.levels == 0xFFFF ? -1 : wide.levels & 0xFFFF, 0, 0, 0, 0, 0};
    RememberCandidates(narrow, Ints({7}));
    RememberCandidates(CandidateKey{this, wide.kind, wide.levels, 0, 0, 0, 0, 0}, Ints({8, 9}));
    EXPECT_EQ(RememberedCandidates(CandidateKey{this, wide.kind, wide.levels, 0, 0, 0, 0, 0}).types, nullptr)
        << wide.kind << " " << wide.levels;
    // The narrow list went in first with one type. Had the wide key been cut to 16 bits, its two
    // types would have replaced it and the count would be 2.
    const RememberedList kept = RememberedCandidates(narrow);
    ASSERT_NE(kept.types, nullptr);
    EXPECT_EQ(kept.count, 1);
  }
}

TEST_F(RememberedCandidatesTest, EachThreadStartsEmptyAndATableRebuildForgets) {
  RememberCandidates(Key(5), Ints({7, 8}));
  ASSERT_NE(RememberedCandidates(Key(5)).types, nullptr);
  // Another thread has lists of its own, made at its first use.
  std::thread([this] {
    EXPECT_EQ(RememberedCandidates(Key(5)).types, nullptr);
    RememberCandidates(Key(5), Ints({9}));
    const RememberedList kept = RememberedCandidates(Key(5));
    ASSERT_NE(kept.types, nullptr);
    EXPECT_EQ(kept.count, 1);
  }).join();
  // The other thread stored one type under the same key and has been joined, so a count of 2 shows
  // this thread's list was left alone.
  EXPECT_EQ(RememberedCandidates(Key(5)).count, 2);
  rules_test::RebuildTable(rules_test::MakeSettings());
  EXPECT_EQ(RememberedCandidates(Key(5)).types, nullptr);
}

TEST_F(RememberedCandidatesTest, PreparedNodesAreFreshNodesOfTheirType) {
  // Outside the table there is none.
  EXPECT_EQ(PreparedNode(-1), nullptr);
  EXPECT_EQ(PreparedNode(NodeDescTable.GetSize()), nullptr);

  for (GPNodeType t : {0, 7, 22, 27, 28, 40, 62}) {
    const GPNode* prepared = PreparedNode(t);
    ASSERT_NE(prepared, nullptr) << t;
    GPNode node = FreshNoneNode();
    node.SetType(t);
    node.returnType = node.Desc().returnType;
    EXPECT_EQ(prepared->nodeType, node.nodeType);
    // Addresses are compared, so both nodes must refer to the same table entry and not merely to
    // equal descriptions.
    EXPECT_EQ(&prepared->Desc(), &node.Desc()) << t;
    EXPECT_EQ(prepared->arity, node.arity) << t;
    EXPECT_EQ(prepared->argTypes, node.argTypes) << t;
    EXPECT_EQ(prepared->returnType, node.returnType) << t;
    EXPECT_EQ(prepared->fixedValue, node.fixedValue) << t;
    EXPECT_EQ(prepared->valType, node.valType) << t;
    EXPECT_EQ(prepared->dataSeries, 0) << t;
  }
  // The table's next build is seen.
  rules_test::RebuildTable(rules_test::MakeSettings(0, 1, {{8}}));
  EXPECT_NE(PreparedNode(kFirstCustomNodeType), nullptr);
  EXPECT_EQ(&PreparedNode(kFirstCustomNodeType)->Desc(), &NodeDescTable[kFirstCustomNodeType]);
}

}  // namespace
