/*
 * Keeps the network settings in step with the genome of the open document. Refresh reads the
 * genome and sorts the variable statements into inputs and available, both held as row numbers of
 * the statement list. Edits of the inputs, the layout or the weights go through RebuildInputs,
 * which turns the rows back into trees and fits the weight list to them. Refresh has to run first,
 * and again when the statements change, because those edits write back whatever rows inputs holds.
 */
#include "editor/network/NetworkSettings.h"

#include <algorithm>
#include <cerrno>
#include <functional>

#include "core/UtilitiesNumberText.h"
#include "editor/document/EditorDocument.h"
#include "editor/network/NetworkInputRules.h"
#include "genome/QWGenome.h"
#include "platform/LocaleCrt.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"

namespace {

bool NetworkFlagged(const QWGenome& genome) {
  return genome.IsDNN != 0 || genome.CodeSettings.UseNNIndicator != 0 || genome.CodeSettings.IncludeDNN != 0;
}

// UseNNIndicator alone counts as a network but not as this mode; Refresh then reads the hidden
// nodes, lookback and weights from the genome's own fields.
bool DeepMode(const QWGenome& genome) { return genome.IsDNN != 0 || genome.CodeSettings.IncludeDNN != 0; }

}  // namespace

std::vector<std::wstring> NetworkSettings::Refresh() {
  QWGenome& genome = document_.doc.genome;
  const StatementList& statements = document_.doc.statements;
  include = NetworkFlagged(genome);
  if (DeepMode(genome)) {
    lookback = genome.NeuralNet.lookBack;
  } else {
    hiddenNodes = genome.HiddenNodes;
    lookback = genome.InputLookback;
    // RevertWeights goes back to this copy, so later edits of the weights must not touch it.
    revert_ = genome.NNWeights;
  }
  // The two lists run in parallel: trees[v] is built from the statement at variableRows[v], so an
  // index from the matching leads back to a row.
  std::vector<std::int32_t> variableRows;
  std::vector<RuleTree> trees;
  for (std::int32_t i = 0; i < statements.count; ++i) {
    if (statements[i].kind != kStmtVariable) continue;
    variableRows.push_back(i);
    trees.emplace_back();
    statements[i].BuildNodeTree(statements, trees.back());
  }
  std::vector<std::wstring> messages;
  inputs.clear();
  // Several inputs may match one variable. Its row then stands in inputs more than once, and the
  // flag keeps it out of available.
  std::vector<bool> used(variableRows.size(), false);
  const std::vector<std::int32_t> matches = MatchNetworkInputs(genome.NNInputTrees, trees);
  dropped_ = 0;
  for (std::size_t k = 0; k < matches.size(); ++k) {
    if (matches[k] < 0) {
      messages.push_back(UnmatchedInputMessage(static_cast<std::int32_t>(k)));
      // Only counted here: the unmatched input stays in the genome until the next RebuildInputs.
      ++dropped_;
      continue;
    }
    inputs.push_back(variableRows[static_cast<std::size_t>(matches[k])]);
    used[static_cast<std::size_t>(matches[k])] = true;
  }
  available.clear();
  for (std::size_t v = 0; v < variableRows.size(); ++v)
    if (!used[v]) available.push_back(variableRows[v]);
  return messages;
}

// Counts the rows in inputs, not the trees in the genome, so an edit gets the length its new
// layout needs.
std::int32_t NetworkSettings::WeightCount() const {
  return NetworkWeightCount(static_cast<std::int32_t>(inputs.size()), hiddenNodes);
}

std::wstring NetworkSettings::SetAllText() const { return FormatFixedDecimals(setAllValue, 4); }

std::vector<std::wstring> NetworkSettings::Texts(const std::vector<std::int32_t>& rows) const {
  std::vector<std::wstring> texts;
  const StatementList& statements = document_.doc.statements;
  // A row outside the statement list gives an empty text, so the result keeps one text per row.
  for (const std::int32_t row : rows) texts.push_back(row >= 0 && row < statements.count ? statements[row].text : L"");
  return texts;
}

void NetworkSettings::RebuildInputs() {
  QWGenome& genome = document_.doc.genome;
  const StatementList& statements = document_.doc.statements;
  RuleTreeSet trees;
  for (const std::int32_t row : inputs) {
    RuleTree tree;
    statements[row].BuildNodeTree(statements, tree);
    trees.Add(tree);
  }
  // A different number of inputs is already a change. Otherwise the trees are compared node by
  // node until the first difference, so that rebuilding the same inputs does not mark the document
  // modified.
  bool changed = trees.count != genome.NNInputTrees.count;
  for (std::int32_t k = 0; !changed && k < trees.count; ++k) {
    const RuleTree& a = trees[k];
    const RuleTree& b = genome.NNInputTrees[k];
    changed = a.count != b.count;
    for (std::int32_t n = 0; !changed && n < a.count; ++n)
      changed = a[n].nodeType != b[n].nodeType || a[n].value != b[n].value || a[n].barShift != b[n].barShift ||
                a[n].dataSeries != b[n].dataSeries;
  }
  genome.NNInputTrees = trees;
  // The resize must run even when a change was already found, so it is called on its own and not
  // behind a test of changed.
  if (ResizeWeights(genome.NNWeights, WeightCount(), setAllValue)) changed = true;
  // NeuralNet holds its own copy of the trees, which has to follow the genome's.
  genome.NeuralNet.inputTrees = genome.NNInputTrees;
  // Without inputs there is no network to include, so both code settings are switched off, unless
  // IsDNN marks the strategy itself.
  if (inputs.empty() && genome.IsDNN == 0) {
    include = false;
    if (genome.CodeSettings.UseNNIndicator != 0 || genome.CodeSettings.IncludeDNN != 0) {
      genome.CodeSettings.UseNNIndicator = 0;
      genome.CodeSettings.IncludeDNN = 0;
      changed = true;
    }
  }
  if (dropped_ > 0) {
    platform::SendTextToMainWindow(platform::FormatW(
        L"%d neural network input(s) that matched no variable were removed from the strategy.", dropped_));
    // Setting the count to zero makes the message appear once for each Refresh that dropped
    // inputs.
    dropped_ = 0;
  }
  if (changed) document_.modified = true;
}

bool NetworkSettings::ResizeToLayout() {
  return ResizeWeights(document_.doc.genome.NNWeights, WeightCount(), setAllValue);
}

bool NetworkSettings::SetInclude(bool on) {
  QWGenome& genome = document_.doc.genome;
  GPSettings& code = genome.CodeSettings;
  if (genome.IsDNN != 0) return false;
  RebuildInputs();
  // Set after RebuildInputs, which turns include off when there are no inputs and would undo the
  // caller's choice.
  include = on;
  if (on) {
    // A network that comes neither from the build settings nor from a file starts afresh, with the
    // hidden nodes held here and every weight at setAllValue. In the other case only the flag is
    // set.
    if (genome.BuildSettings.IncludeDNN == 0 && document_.networkFromFile == 0) {
      code.UseNNIndicator = 1;
      genome.HiddenNodes = hiddenNodes;
      genome.NNWeights.SetSize(WeightCount());
      for (double& weight : genome.NNWeights) weight = setAllValue;
    } else {
      if (code.IncludeDNN != 0) return false;
      code.IncludeDNN = 1;
    }
  } else if (code.IncludeDNN != 0) {
    code.IncludeDNN = 0;
  } else {
    code.UseNNIndicator = 0;
  }
  document_.modified = true;
  return true;
}

bool NetworkSettings::SetHiddenNodes(std::int32_t nodes) {
  QWGenome& genome = document_.doc.genome;
  RebuildInputs();
  if (nodes == genome.HiddenNodes) return false;
  hiddenNodes = nodes;
  genome.HiddenNodes = nodes;
  // WeightCount reads hiddenNodes, so the new number must be stored before this call. With 3
  // inputs, going from 2 to 4 nodes takes the list from 11 to 21 weights.
  ResizeToLayout();
  document_.modified = true;
  return true;
}

bool NetworkSettings::SetLookback(std::int32_t bars) {
  QWGenome& genome = document_.doc.genome;
  lookback = bars;
  if (bars == genome.InputLookback) return false;
  genome.InputLookback = bars;
  document_.modified = true;
  return true;
}

// An out-of-range number is replaced by 0, and the text of that 0 is returned; in other cases the
// result is empty.
std::wstring NetworkSettings::SetSetAllText(const std::string& text) {
  double value = 0.0;
  const auto status = platform::CrtLocale::Classic().ReadDouble(text, value);
  setAllValue = status == platform::CrtLocale::ReadStatus::OutOfRange ? 0.0 : value;
  return status == platform::CrtLocale::ReadStatus::OutOfRange ? SetAllText() : std::wstring();
}

void NetworkSettings::SetAllWeights() {
  // The inputs are written back first, so that the weight list has its final length before the
  // values go in.
  RebuildInputs();
  for (double& weight : document_.doc.genome.NNWeights) weight = setAllValue;
  document_.modified = true;
}

void NetworkSettings::RandomizeWeights() {
  RebuildInputs();
  ::RandomizeWeights(document_.doc.genome.NNWeights);
  document_.modified = true;
}

void NetworkSettings::RevertWeights() {
  // Fitting the list to the current inputs comes first, because the restore keeps its length and
  // fills what revert_ does not cover with setAllValue.
  RebuildInputs();
  ::RevertWeights(document_.doc.genome.NNWeights, revert_, setAllValue);
  document_.modified = true;
}

bool NetworkSettings::AddInputs(std::vector<std::int32_t> positions, std::int32_t insertAt) {
  if (positions.empty()) return false;
  // From the highest position down, an erase leaves the lower positions valid. Each row goes in at
  // the same insertAt, ahead of the one before it, so positions 0 and 2 inserted at 1 keep their
  // order.
  std::sort(positions.begin(), positions.end(), std::greater<>());
  for (const std::int32_t position : positions) {
    if (position < 0 || position >= static_cast<std::int32_t>(available.size())) continue;
    const std::int32_t row = available[static_cast<std::size_t>(position)];
    available.erase(available.begin() + position);
    // An insertAt below 0 or past the end of the list appends the row.
    if (insertAt < 0 || insertAt > static_cast<std::int32_t>(inputs.size())) inputs.push_back(row);
    else inputs.insert(inputs.begin() + insertAt, row);
  }
  RebuildInputs();
  document_.modified = true;
  return true;
}

bool NetworkSettings::RemoveInputs(std::vector<std::int32_t> positions) {
  if (positions.empty()) return false;
  std::sort(positions.begin(), positions.end(), std::greater<>());
  // The old end is fixed before the loop. Rows are taken from the highest position down and each
  // is inserted at this point, ahead of the one before, so removing 1 and 3 leaves the row of 1
  // before the row of 3, both behind the rows already available.
  const std::size_t end = available.size();
  for (const std::int32_t position : positions) {
    if (position < 0 || position >= static_cast<std::int32_t>(inputs.size())) continue;
    const std::int32_t row = inputs[static_cast<std::size_t>(position)];
    inputs.erase(inputs.begin() + position);
    available.insert(available.begin() + static_cast<std::ptrdiff_t>(end), row);
  }
  RebuildInputs();
  document_.modified = true;
  return true;
}
