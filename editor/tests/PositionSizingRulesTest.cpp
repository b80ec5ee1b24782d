/*
 * Checks how a sizing value typed or chosen by the user ends up in the document's code settings,
 * and when it is refused. Each test starts from the same settings with the modified flag off, and
 * a message box handler that answers OK collects the prompts in `boxes`. A refusal therefore shows
 * in the function's result, in the stored value and in the number of boxes. Most tests run in
 * steps, where a later step builds on the settings left by the one before.
 */
#include "editor/sizing/PositionSizingRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/EditorDocument.h"
#include "platform/UserPrompts.h"

namespace {

class PositionSizingRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      boxes.emplace_back(text);
      return platform::kIdOk;
    });
    settings().SizingMethod = 0;
    settings().MinSize = 1;
    settings().MaxSize = 100;
    settings().FixedRatioParam = 7500.0;
    document.modified = false;
  }
  // The handler keeps a pointer to this fixture, so it is taken out before the fixture is
  // destroyed. A later prompt would otherwise write to a `boxes` that no longer exists.
  void TearDown() override { platform::SetMessageBoxHandler({}); }

  GPSettings& settings() { return document.doc.genome.CodeSettings; }

  EditorDocument document;
  std::vector<std::wstring> boxes;
};

TEST_F(PositionSizingRulesTest, TypingAMethodValueStoresItAndSelectsTheMethod) {
  const SizingEdit edit = EditSizingValue(document, SizingValue::kFixedFractional, "4.5");
  EXPECT_TRUE(edit.changed);
  EXPECT_DOUBLE_EQ(settings().FixedFracParam, 4.5);
  EXPECT_EQ(settings().SizingMethod, 3);
  EXPECT_TRUE(document.modified);

  // The same value again changes nothing, not even the method or the flag.
  settings().SizingMethod = 1;
  document.modified = false;
  // "4.500" is a different text from "4.5" but reads as the same number, so the comparison goes by
  // value and not by the characters typed.
  EXPECT_FALSE(EditSizingValue(document, SizingValue::kFixedFractional, "4.500").changed);
  EXPECT_EQ(settings().SizingMethod, 1);
  EXPECT_FALSE(document.modified);

  // Read as en-US up to the first other character; no number reads as 0.
  EditSizingValue(document, SizingValue::kStartingEquity, "1,5");
  EXPECT_DOUBLE_EQ(settings().StartingEquity, 1.0);
  EXPECT_EQ(settings().SizingMethod, 1);  // equity selects no method
  EditSizingValue(document, SizingValue::kStartingEquity, "abc");
  EXPECT_DOUBLE_EQ(settings().StartingEquity, 0.0);
}

TEST_F(PositionSizingRulesTest, ValuesTheCodeDividesByMustBePositive) {
  // The three texts read as 0, -5 and 0, none of them positive. The rewrite is the stored 7500
  // with two decimals, which puts the last accepted value back in the box.
  for (const char* text : {"0", "-5", "x"}) {
    const SizingEdit edit = EditSizingValue(document, SizingValue::kFixedRatioDelta, text);
    EXPECT_FALSE(edit.changed) << text;
    EXPECT_EQ(edit.rewrite, L"7500.00") << text;
  }
  EXPECT_FALSE(EditSizingValue(document, SizingValue::kEquityPerShare, "-2").changed);
  // Three refused deltas and one refused equity per share: one prompt for each.
  EXPECT_EQ(boxes.size(), 4u);
  EXPECT_DOUBLE_EQ(settings().FixedRatioParam, 7500.0);
  EXPECT_FALSE(document.modified);

  // A stored 0 (a strategy that never used the method) is left alone when its
  // box is left untouched: no prompt, nothing stored.
  settings().FixedRatioParam = 0.0;
  settings().EquityPerShareParam = 0.0;
  for (const auto& [value, text] : {std::pair{SizingValue::kFixedRatioDelta, "0.00"},
                                    std::pair{SizingValue::kEquityPerShare, "0.00"}}) {
    // The test for an unchanged value has to come before the test for a positive one. In the other
    // order "0.00" against a stored 0 would bring up a prompt.
    const SizingEdit edit = EditSizingValue(document, value, text);
    EXPECT_FALSE(edit.changed);
    EXPECT_TRUE(edit.rewrite.empty());
  }
  EXPECT_EQ(boxes.size(), 4u);
  EXPECT_FALSE(document.modified);
}

TEST_F(PositionSizingRulesTest, OutOfRangeTextIsShownAgainAndNotStored) {
  // 1e999 is beyond the largest double, about 1.8e308, so there is no finite value to store.
  const SizingEdit edit = EditSizingValue(document, SizingValue::kConstantValue, "1e999");
  EXPECT_FALSE(edit.changed);
  EXPECT_FALSE(edit.rewrite.empty());
  EXPECT_FALSE(document.modified);
}

TEST_F(PositionSizingRulesTest, MinimumAboveMaximumIsRefused) {
  EXPECT_FALSE(EditMinimumSize(document, 101));
  EXPECT_FALSE(EditMaximumSize(document, 0));
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(settings().MinSize, 1);
  EXPECT_EQ(settings().MaxSize, 100);
  // Equal limits are accepted: a minimum of 100 with a maximum of 100.
  EXPECT_TRUE(EditMinimumSize(document, 100));
  EXPECT_TRUE(document.modified);
}

TEST_F(PositionSizingRulesTest, FixedSizeAndRoundingStep) {
  settings().SizingMethod = 4;
  settings().FixedSizeParam = 2500.7;
  // The fraction is cut off, not rounded: 2500.7 shows as 2500. Entering the shown 2500 again then
  // counts as no change.
  EXPECT_EQ(ShownFixedSize(settings()), 2500);
  EXPECT_FALSE(EditFixedSize(document, 2500));
  EXPECT_TRUE(EditFixedSize(document, 300));
  EXPECT_DOUBLE_EQ(settings().FixedSizeParam, 300.0);
  EXPECT_EQ(settings().SizingMethod, 0);

  settings().RoundSize = 0;
  EXPECT_TRUE(EditRoundingStep(document, 10));
  EXPECT_EQ(settings().RoundSize, 1);
}

TEST_F(PositionSizingRulesTest, AMethodOutsideTheSixShowsFixedSize) {
  settings().SizingMethod = 7;
  EXPECT_EQ(ShownSizingMethod(settings()), 0);
  settings().SizingMethod = 5;
  EXPECT_EQ(ShownSizingMethod(settings()), 5);
  EXPECT_TRUE(ChooseSizingMethod(document, 2));
  // The two refusals differ: 2 is already the chosen method, and 6 lies outside the methods 0 to
  // 5.
  EXPECT_FALSE(ChooseSizingMethod(document, 2));
  EXPECT_FALSE(ChooseSizingMethod(document, 6));
  // The first 18 characters are the 17 of the method's name and the line break after it.
  EXPECT_EQ(SizingMethodTooltip(2).substr(0, 18), L"Percent of Equity\n");
}

}  // namespace
