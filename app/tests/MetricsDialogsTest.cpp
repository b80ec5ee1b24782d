/*
 * Checks the models behind the metric dialogs without opening a window: lists of objectives and
 * conditions, the form for a single entry, the picker that moves metrics between two lists, and
 * the ideal-trade options. The list and options models load from a GPSettings, are edited on their
 * own copy, and reach the settings through Apply. Calls address entries by their place in a list,
 * with -1 meaning no place, while the records themselves carry metric ids. Copy and paste are
 * tried first on a binary block in memory and then through the in-process clipboard, which
 * outlives a single call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/BuildMetricsModel.h"
#include "app/dialogs/MetricEntryModel.h"
#include "app/dialogs/MetricOptionsModel.h"
#include "app/dialogs/MetricPickerModel.h"
#include "app/dialogs/SettingsWrite.h"
#include "data/GPSettings.h"
#include "platform/UserPrompts.h"
#include "results/MetricIds.h"
#include "results/MetricTable.h"

namespace {

constexpr std::int32_t kNetProfit = 0, kPctWins = 3, kProfFact = 4, kDrawdown = 5;

std::vector<std::int32_t> Metrics(const std::vector<BuildObjective>& list) {
  std::vector<std::int32_t> ids;
  for (const BuildObjective& o : list) ids.push_back(o.Metric);
  return ids;
}

// The lists are emptied first, so the model holds exactly the metrics 0, 1 and 2 whatever a fresh
// GPSettings brings. Tests count on id and place being equal at the start.
BuildMetricsModel ThreeObjectives() {
  GPSettings settings;
  settings.Objectives.SetSize(0);
  for (std::int32_t id : {0, 1, 2}) settings.Objectives.Add({id, 1, 1.0});
  settings.BuildConds.SetSize(0);
  settings.TopConds.SetSize(0);
  return BuildMetricsModel(settings);
}

TEST(BuildMetrics, AddGoesBeforeTheCurrentEntryOrToTheEnd) {
  BuildMetricsModel model = ThreeObjectives();
  // Place 0 puts the new entry ahead of the old first one; -1 means no current entry and appends.
  model.AddObjective(0, {7, 1, 2.0});
  EXPECT_EQ(Metrics(model.objectives), (std::vector<std::int32_t>{7, 0, 1, 2}));
  model.AddObjective(-1, {9, 1, 2.0});
  EXPECT_EQ(Metrics(model.objectives), (std::vector<std::int32_t>{7, 0, 1, 2, 9}));
  // The second field is the segment. The same record with segment 2 goes to both lists: the build
  // conditions force it to 0, the top conditions keep the 2.
  model.AddCondition(BuildMetricsModel::kBuildConds, -1, {6, 2, 0, 0.95, 0.0});
  EXPECT_EQ(model.buildConds.at(0).Segment, 0);  // build conditions are evaluated on training
  model.AddCondition(BuildMetricsModel::kTopConds, -1, {6, 2, 0, 0.95, 0.0});
  EXPECT_EQ(model.topConds.at(0).Segment, 2);
}

TEST(BuildMetrics, DeleteSelectsTheEntryNowAtTheLowestRemovedPlace) {
  BuildMetricsModel model = ThreeObjectives();
  model.AddObjective(-1, {3, 1, 1.0});
  model.AddObjective(-1, {4, 1, 1.0});
  // Places may come in any order. Removing 4 and 3 from five entries leaves three, so the lowest
  // removed place, 3, is past the end and the selection falls back to 2.
  EXPECT_EQ(model.Delete(BuildMetricsModel::kObjectives, {4, 3}), 2);
  EXPECT_EQ(Metrics(model.objectives), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(model.Delete(BuildMetricsModel::kObjectives, {0}), 0);
  // With nothing to delete, or nothing left afterwards, there is no entry to select and the result
  // is -1.
  EXPECT_EQ(model.Delete(BuildMetricsModel::kObjectives, {}), -1);
  EXPECT_EQ(model.Delete(BuildMetricsModel::kObjectives, {0, 1}), -1);
  EXPECT_TRUE(model.objectives.empty());
}

TEST(BuildMetrics, CopyGivesTheBlockAndTheLinesAndPasteTakesThemBack) {
  BuildMetricsModel model = ThreeObjectives();
  const std::string block = model.CopyBlock(BuildMetricsModel::kObjectives, {2, 0, 1});
  // A block is a 4-byte count followed by the raw records. An objective takes 16 bytes (two 32-bit
  // integers and a double), so three give 4 + 3 * 16 = 52.
  EXPECT_EQ(block.size(), 52u);
  std::int32_t count = 0;
  std::memcpy(&count, block.data(), 4);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(model.CopyText(BuildMetricsModel::kObjectives, {0}), "Maximize Net Profit, weight 1.000\r\n");

  ASSERT_TRUE(model.Paste(BuildMetricsModel::kObjectives, 1, block));
  // The places were passed as 2, 0, 1, yet the copies arrive as 0, 1, 2: a block keeps the order
  // of the list, not of the selection.
  EXPECT_EQ(Metrics(model.objectives), (std::vector<std::int32_t>{0, 0, 1, 2, 1, 2}));

  // A Top Strategies condition pasted into the build conditions gets the training segment.
  model.AddCondition(BuildMetricsModel::kTopConds, -1, {1, 1, 3, 20.0, 200.0});
  const std::string rules = model.CopyBlock(BuildMetricsModel::kTopConds, {0});
  // A condition has three 32-bit integers, 4 bytes of padding and two doubles, which makes 32
  // bytes plus the count.
  EXPECT_EQ(rules.size(), 36u);
  ASSERT_TRUE(model.Paste(BuildMetricsModel::kBuildConds, -1, rules));
  EXPECT_EQ(model.buildConds.at(0).Segment, 0);
  EXPECT_EQ(model.buildConds.at(0).Value2, 200.0);
  ASSERT_TRUE(model.Paste(BuildMetricsModel::kTopConds, 0, rules));
  EXPECT_EQ(model.topConds.at(0).Segment, 1);
}

TEST(BuildMetrics, PasteRefusesBlocksThatDoNotHoldWhatTheyClaim) {
  BuildMetricsModel model = ThreeObjectives();
  // Twenty bytes have room for the count and one record, but the count says 1000. Paste has to
  // compare the count with the block's size before it reads records.
  std::string claims(20, '\0');
  const std::int32_t thousand = 1000;
  std::memcpy(claims.data(), &thousand, 4);
  std::string badId = model.CopyBlock(BuildMetricsModel::kObjectives, {0});
  const std::int32_t id = 500;
  // Offset 4 is the metric of the first record, right after the count. The size is correct here,
  // so the refusal depends on the id itself.
  std::memcpy(badId.data() + 4, &id, 4);
  std::string negative(4, '\0');
  const std::int32_t minus = -1;
  std::memcpy(negative.data(), &minus, 4);
  // The last block is shorter than the count alone. A refused paste must leave the list as it was,
  // which the size after the loop confirms.
  for (const std::string& block : {claims, badId, negative, std::string("ab")})
    EXPECT_FALSE(model.Paste(BuildMetricsModel::kObjectives, -1, block));
  EXPECT_EQ(model.objectives.size(), 3u);
}

TEST(BuildMetrics, CopyAndPasteGoThroughTheClipboard) {
  BuildMetricsModel model = ThreeObjectives();
  EXPECT_FALSE(CopyMetricEntries(model, BuildMetricsModel::kObjectives, {}));
  ASSERT_TRUE(CopyMetricEntries(model, BuildMetricsModel::kObjectives, {1}));
  // The clipboard text carries its terminating zero byte, which a string literal alone would drop
  // from the comparison.
  EXPECT_EQ(platform::InProcessClipboardBytes(), std::string("Maximize No. Trades, weight 1.000\r\n") + '\0');
  EXPECT_FALSE(PasteMetricEntries(model, BuildMetricsModel::kTopConds, -1));  // objectives are not conditions
  // The refused paste above left the clipboard untouched, so the same contents can still be pasted
  // into the matching list.
  ASSERT_TRUE(PasteMetricEntries(model, BuildMetricsModel::kObjectives, -1));
  EXPECT_EQ(Metrics(model.objectives), (std::vector<std::int32_t>{0, 1, 2, 1}));
}

TEST(BuildMetrics, ListsGoIntoTheProjectOnlyThroughApply) {
  GPSettings project;
  BuildMetricsModel model(project);
  model.AddObjective(-1, {kDrawdown, 0, 0.5});
  model.SetLists(model.Lists());  // round trip through the file's lists
  // The added objective lives in the model alone until Apply; were the lists shared, the two sizes
  // would already agree here.
  EXPECT_NE(project.Objectives.GetSize(), static_cast<std::int32_t>(model.objectives.size()));
  model.Apply(project);
  EXPECT_EQ(project.Objectives.GetSize(), static_cast<std::int32_t>(model.objectives.size()));
  EXPECT_EQ(project.Objectives[project.Objectives.GetSize() - 1].Metric, kDrawdown);
}

TEST(MetricEntries, ObjectiveKindFollowsTheMetricsDirectionAndKeepsTheWeight) {
  const MetricList metrics = {kNetProfit, kDrawdown, 8};
  ObjectiveEntry entry = ObjectiveEntry::From({kNetProfit, 1, 3.5}, metrics);
  // The argument is a place in the list, not an id: place 1 is drawdown, whose direction 0 turns
  // the kind from 1 to 0.
  entry.ChooseMetric(1, metrics);
  EXPECT_EQ(entry.kind, 0);
  entry.ChooseMetric(0, metrics);
  EXPECT_EQ(entry.kind, 1);
  EXPECT_EQ(entry.weight, 3.5);
  // A metric not in the list opens on the first one, which OK then stores.
  const ObjectiveEntry missing = ObjectiveEntry::From({42, 0, 1.0}, metrics);
  EXPECT_EQ(missing.Record(metrics).Metric, kNetProfit);
  for (std::int32_t id : {5, 8, 13, 45, 67, 83, 113}) EXPECT_EQ(MetricDirection(id), 0) << id;
  for (std::int32_t id : {0, 9, 66, 84, 115}) EXPECT_EQ(MetricDirection(id), 1) << id;
}

TEST(MetricEntries, ConditionValuesSitInTheBoxOfTheirOperator) {
  const MetricList metrics = {kNetProfit, kDrawdown};
  const ConditionEntry ge = ConditionEntry::From({kDrawdown, 2, 0, 10.0, 0.0}, metrics);
  EXPECT_EQ(ge.place, 1);
  // Five boxes serve the operators: operator 0 uses the first box, while operator 3 needs a pair
  // and uses the last two.
  EXPECT_EQ(ge.values, (std::array<double, 5>{10.0, 0.0, 0.0, 0.0, 0.0}));
  ConditionEntry between = ConditionEntry::From({kNetProfit, 1, 3, 20.0, 200.0}, metrics);
  EXPECT_EQ(between.values, (std::array<double, 5>{0.0, 0.0, 0.0, 20.0, 200.0}));
  // Record reads the box of the operator now chosen. Box 1 is still 0.0, so the 20 and 200 typed
  // for operator 3 are not carried over.
  between.op = 1;
  const FilterRule rule = between.Record(metrics, true);
  EXPECT_EQ(rule.Value1, 0.0);
  EXPECT_EQ(rule.Value2, 0.0);
  EXPECT_EQ(rule.Segment, 1);
  // The entry was loaded with segment 2, but with false as second argument Record stores 0.
  EXPECT_EQ(ge.Record(metrics, false).Segment, 0);
  // After the list changes, the old metric is looked up by id; if it is gone, the choice returns
  // to place 0.
  EXPECT_EQ(PlaceAfterListChange({8, kDrawdown}, kNetProfit), 0);
  EXPECT_EQ(PlaceAfterListChange({8, kDrawdown}, kDrawdown), 1);
}

TEST(MetricPicker, AddRemoveAndMove) {
  MetricPickerModel picker({kNetProfit, kDrawdown});
  // Two metrics are already selected, so 114 remain of 116 in total.
  EXPECT_EQ(picker.Available().size(), 114u);
  const auto place = [&](std::int32_t id) {
    return static_cast<int>(std::find(picker.Available().begin(), picker.Available().end(), id) -
                            picker.Available().begin());
  };
  // Available starts as 1, 2, 3, 4, 6, so the ids 4 and 3 stand at places 3 and 2. They are
  // inserted before place 1 in list order, not in the order passed.
  const auto added = picker.Add({place(kProfFact), place(kPctWins)}, 1);
  EXPECT_EQ(picker.Selected(), (std::vector<std::int32_t>{kNetProfit, kPctWins, kProfFact, kDrawdown}));
  EXPECT_EQ(added.current, 2);  // the entry now at the lowest removed place
  EXPECT_EQ(picker.Available().at(2), 6);

  picker.Remove({0});
  // A removed metric is appended to the available list rather than sorted back in; by id, 0 would
  // come first.
  EXPECT_EQ(picker.Available().back(), kNetProfit);
  EXPECT_EQ(picker.Selected().front(), kPctWins);

  // The entry at place 0 cannot go higher and stays out of the result; the one at place 1 swaps
  // with it and is reported at its new place.
  EXPECT_EQ(picker.MoveUp({0, 1}), std::vector<int>{0});
  EXPECT_EQ(picker.Selected(), (std::vector<std::int32_t>{kProfFact, kPctWins, kDrawdown}));
  // The mirror case: the last entry is stuck, and place 1 moves to 2.
  EXPECT_EQ(picker.MoveDown({1, 2}), std::vector<int>{2});
  EXPECT_EQ(picker.Selected(), (std::vector<std::int32_t>{kProfFact, kDrawdown, kPctWins}));

  const auto emptied = picker.Remove({0, 1, 2});
  EXPECT_TRUE(picker.Selected().empty());
  EXPECT_EQ(emptied.current, -1);
  // A duplicate stays twice in the selection but takes one metric out of the available list, hence
  // 115.
  MetricPickerModel twice({7, 7});
  EXPECT_EQ(twice.Selected().size(), 2u);
  EXPECT_EQ(twice.Available().size(), 115u);
}

TEST(MetricOptions, TypingChoosesTheModeAndOkWritesOnlyWhatDiffers) {
  GPSettings settings;
  settings.IdealMinProfit = 0.5;
  settings.IdealMaxMAE = 250.0;
  settings.IdealAdaptive = 1;
  MetricOptionsModel model;
  model.Load(settings);
  EXPECT_EQ(model.texts[MetricOptionsModel::kMinProfit], L"0.50");
  EXPECT_EQ(model.texts[MetricOptionsModel::kMaxMAE], L"250.00");
  int marks = 0;
  // The callback counts how often the settings are reported as changed.
  SettingsWrite write([&] { ++marks; });
  EXPECT_FALSE(model.Apply(settings, write));

  model.TypeReal(MetricOptionsModel::kMinProfit, L"0.50");
  EXPECT_EQ(model.adaptive, 0);
  // Typing has switched adaptive off even though the text is the same. With it restored, 0.50
  // reads back as the stored 0.5 and nothing differs.
  model.adaptive = 1;
  EXPECT_FALSE(model.Apply(settings, write));
  EXPECT_EQ(marks, 0);

  // Text that is no number counts as 0 instead of being refused.
  model.TypeReal(MetricOptionsModel::kMaxMAE, L"letters");
  EXPECT_EQ(model.adaptive, 0);
  EXPECT_TRUE(model.Apply(settings, write));
  EXPECT_EQ(settings.IdealMaxMAE, 0.0);
  EXPECT_EQ(settings.IdealAdaptive, 0);
  // Two settings changed in this Apply, the limit and the mode, yet the callback ran once.
  EXPECT_EQ(marks, 1);
}

}  // namespace
