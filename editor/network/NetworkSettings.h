#pragma once
// The network half of the Options tab without its widgets: which variables of the
// Conditions table feed the strategy's network, the include flag, the hidden
// nodes and look-back, and the weight commands. A refresh only reads the
// strategy: inputs that match no variable are reported and left out of the lists
// shown, and the strategy takes the shown inputs at the user's next change of the
// network, which then says what it dropped and marks the document modified.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"

class EditorDocument;

class NetworkSettings {
 public:
  explicit NetworkSettings(EditorDocument& document) : document_(document) {}

  // Reads the strategy; returns the messages of inputs that matched no variable.
  std::vector<std::wstring> Refresh();

  bool include = false;
  std::int32_t hiddenNodes = 0;
  std::int32_t lookback = 0;
  double setAllValue = 0.0;
  // Statement rows of the inputs and of the other variables, as the lists show them.
  std::vector<std::int32_t> inputs;
  std::vector<std::int32_t> available;

  std::int32_t WeightCount() const;
  std::wstring SetAllText() const;
  // The display texts of the rows of a list.
  std::vector<std::wstring> Texts(const std::vector<std::int32_t>& rows) const;

  // The user's changes; each returns true when the strategy changed.
  bool SetInclude(bool on);
  bool SetHiddenNodes(std::int32_t nodes);
  bool SetLookback(std::int32_t bars);
  // The set-all text read as an en-US number; the text to show instead, or empty.
  std::wstring SetSetAllText(const std::string& text);
  // The weight commands; the caller regenerates the code afterwards.
  void SetAllWeights();
  void RandomizeWeights();
  void RevertWeights();
  // Moves the selected positions of one list into the other; inputs go in before
  // `insertAt` (at the end when negative), removed inputs after the available ones.
  bool AddInputs(std::vector<std::int32_t> positions, std::int32_t insertAt);
  bool RemoveInputs(std::vector<std::int32_t> positions);

 private:
  // Writes the shown inputs into the strategy (trees and weights); marks modified
  // when anything changed and posts the inputs it dropped.
  void RebuildInputs();
  bool ResizeToLayout();

  EditorDocument& document_;
  GPArrayF<double> revert_;
  std::int32_t dropped_ = 0;  // inputs of the strategy the lists leave out
};
