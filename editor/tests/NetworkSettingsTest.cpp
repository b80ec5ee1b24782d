/*
 * Checks the network settings as the user works with them, on a real document. Refresh reads the
 * strategy, sorts its variables into inputs in use and those still available, and returns messages
 * for inputs it could not match. It writes nothing to the document; the changing calls, such as
 * AddInputs and SetHiddenNodes, do that and bring the weight count in line. Several
 * NetworkSettings objects may look at the same document one after the other.
 */
#include "editor/network/NetworkSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/document/EditorDocument.h"
#include "files/tests/StatementFixture.h"
#include "platform/UserPrompts.h"

namespace {

using namespace files_test;

class NetworkSettingsTest : public ::testing::Test {
 protected:
  // Three variable rows give the network something to choose from. The rows are added by hand, so
  // their texts are updated afterwards, and the modified mark is cleared last.
  void SetUp() override {
    document.NewStrategy();
    for (GPNodeType price : {GPNodeType{kClose}, GPNodeType{kOpen}, GPNodeType{20}}) {
      CodeLogic row;
      row.Reset(kStmtVariable);
      row.lhs = NodeOperand(price);
      document.doc.statements.Add(row);
    }
    document.UpdateStatementTexts();
    document.modified = false;
    platform::SetMainWindowTextHandler([this](std::wstring_view text) { posted.emplace_back(text); });
  }
  // The handler holds a pointer to this fixture and would outlive it if it stayed set.
  void TearDown() override { platform::SetMainWindowTextHandler(nullptr); }
  QWGenome& genome() { return document.doc.genome; }

  EditorDocument document;
  std::vector<std::wstring> posted;
};

TEST_F(NetworkSettingsTest, InputsFromVariablesAndTheWeightLayout) {
  NetworkSettings network(document);
  // AddInputs takes positions in the available list, so that list has to be filled first.
  network.Refresh();
  ASSERT_EQ(network.available.size(), 3u);
  EXPECT_TRUE(network.AddInputs({0, 1, 2}, -1));
  EXPECT_EQ(genome().NNInputTrees.count, 3);
  // Three inputs without hidden nodes need 3 + 1 weights.
  EXPECT_EQ(genome().NNWeights.count, 4);
  EXPECT_TRUE(document.modified);
  EXPECT_TRUE(network.SetHiddenNodes(2));
  // Two hidden nodes of 3 + 1 weights each, and 2 + 1 for the output, make 11.
  EXPECT_EQ(genome().NNWeights.count, 11);

  // A refresh finds the same inputs again and changes nothing.
  document.modified = false;
  NetworkSettings again(document);
  EXPECT_TRUE(again.Refresh().empty());
  EXPECT_EQ(again.inputs.size(), 3u);
  // All three variables are in use, so none is left to offer.
  EXPECT_TRUE(again.available.empty());
  EXPECT_FALSE(document.modified);

  // The text is only held by the object; SetAllWeights is what writes the number to the weights.
  again.SetSetAllText("0.25");
  again.SetAllWeights();
  for (double w : genome().NNWeights) EXPECT_DOUBLE_EQ(w, 0.25);
  again.RandomizeWeights();
  for (double w : genome().NNWeights) {
    EXPECT_GE(w, -1.0);
    EXPECT_LE(w, 1.0);
  }
  // Revert returns to the weights of the last refresh.
  again.RevertWeights();
  // At that refresh the weights were still 0, so the 0.25 set in between does not come back.
  for (double w : genome().NNWeights) EXPECT_DOUBLE_EQ(w, 0.0);
}

TEST_F(NetworkSettingsTest, AnUnmatchedInputIsReportedAndDroppedOnlyByTheUser) {
  NetworkSettings network(document);
  network.Refresh();
  network.AddInputs({0, 1}, -1);
  genome().CodeSettings.UseNNIndicator = 1;
  // The first input no longer stands for any variable.
  RuleTree odd;
  // Two SMA nodes in a row match none of the variables, which each stand for a single price.
  GPNode node;
  node.InitType(kSMA);
  odd.Add(node);
  odd.Add(node);
  genome().NNInputTrees[0] = odd;
  document.modified = false;

  NetworkSettings shown(document);
  const auto messages = shown.Refresh();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], ::testing::StartsWith(L"Unable to match neural network input 1 "));
  // The input that failed to match is missing from the shown list, yet both inputs and their 2 + 1
  // weights stay in the strategy.
  EXPECT_EQ(genome().NNInputTrees.count, 2) << "a refresh leaves the strategy alone";
  EXPECT_EQ(genome().NNWeights.count, 3);
  EXPECT_FALSE(document.modified);

  shown.SetLookback(30);
  shown.SetHiddenNodes(0);  // the user's change takes the shown inputs into the strategy
  // One input is left, so the weights shrink to 1 + 1.
  EXPECT_EQ(genome().NNInputTrees.count, 1);
  EXPECT_EQ(genome().NNWeights.count, 2);
  EXPECT_TRUE(document.modified);
  ASSERT_FALSE(posted.empty());

  // Removing the last input clears the network flag.
  shown.RemoveInputs({0});
  EXPECT_EQ(genome().CodeSettings.UseNNIndicator, 0);
  EXPECT_FALSE(shown.include);
}

}  // namespace
