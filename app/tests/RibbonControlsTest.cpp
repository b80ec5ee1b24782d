// The ribbon's settings controls as the window shows and applies them.

#include <gtest/gtest.h>

#include "app/frame/CommandIds.h"
#include "app/frame/RibbonControls.h"
#include "data/GPSettings.h"
#include "genome/GPGenome.h"

namespace {

// The Windows language identifier for US English, passed along because the controls show and read
// numbers as text.
constexpr std::uint32_t kEnglishUS = 0x0409;

TEST(RibbonControls, WhatTheControlsShowFollowsTheSettings) {
  GPSettings settings;
  settings.SetDefaults();
  settings.MarketSides = 2;
  settings.CodeType = 1;  // TS2000i: no gallery item shows it
  settings.MinSize = 1;
  settings.MaxSize = 5;
  // The view is a snapshot of the settings, so it has to be taken again after a change, as is done
  // below.
  RibbonControlView view = RibbonControlsOf(settings, kEnglishUS);
  EXPECT_TRUE(view.ticked[cmd::kLongShort]);
  EXPECT_FALSE(view.ticked[cmd::kLongOnly]);
  // With no matching item the gallery shows nothing as chosen, rather than a wrong code type.
  EXPECT_EQ(view.galleryItem, -1);
  EXPECT_EQ(view.texts[cmd::kMaxSize], L"5");

  // AmiBroker: Long/Short becomes Long Only and is disabled, as is the equity calculation.
  EXPECT_TRUE(ApplyCodeTypeGallery(settings, 5));
  view = RibbonControlsOf(settings, kEnglishUS);
  EXPECT_EQ(view.galleryItem, 5);
  EXPECT_TRUE(view.ticked[cmd::kLongOnly]);
  EXPECT_FALSE(RibbonControlEnabled(cmd::kLongShort, &settings, false));
  EXPECT_FALSE(RibbonControlEnabled(cmd::kAccumulateEquity, &settings, false));
  EXPECT_TRUE(view.ticked[cmd::kEnteredEquity]);
  EXPECT_FALSE(RibbonControlEnabled(cmd::kMinSize, nullptr, false));  // no project
  EXPECT_FALSE(RibbonControlEnabled(cmd::kRevertSizing, &settings, false));
}

TEST(RibbonControls, EditsAreClampedAndStoredOnlyWhenTheyChange) {
  GPSettings settings;
  settings.SetDefaults();
  settings.MinSize = 1;
  settings.MaxSize = 5;
  // The minimum may not pass the maximum: 10 is cut to 5. The result is true because the stored
  // value went from 1 to 5.
  EXPECT_TRUE(ApplyRibbonEdit(settings, cmd::kMinSize, L"10", kEnglishUS));
  EXPECT_EQ(settings.MinSize, 5);
  // The text equals the stored 5, so nothing is written and the caller learns that the settings
  // did not change.
  EXPECT_FALSE(ApplyRibbonEdit(settings, cmd::kMinSize, L"5", kEnglishUS));
  ApplyRibbonEdit(settings, cmd::kIncrement, L"-3", kEnglishUS);
  // An increment below 1 is raised to 1, so -3 is stored as 1.
  EXPECT_EQ(settings.SizeIncrement, 1);

  const int stress = settings.StressTest;
  EXPECT_TRUE(ApplyRibbonCommand(settings, cmd::kApplyStressTests, nullptr));
  // This command switches the setting over, so the test compares it with the value before instead
  // of a fixed one.
  EXPECT_NE(settings.StressTest, stress);
  EXPECT_TRUE(ApplyRibbonCommand(settings, cmd::kSizePercentEquity, nullptr));
  EXPECT_EQ(settings.SizingMethod, 2);
  // Sizing methods are a choice and not a switch: picking the current one again leaves it set and
  // reports no change.
  EXPECT_FALSE(ApplyRibbonCommand(settings, cmd::kSizePercentEquity, nullptr));
  EXPECT_FALSE(ApplyRibbonCommand(settings, cmd::kRevertSizing, nullptr));  // nothing selected
}

}  // namespace
