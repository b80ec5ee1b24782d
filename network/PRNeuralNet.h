#pragma once
// The recurrent network that a strategy may carry as an indicator: I input rule
// trees scaled to 0..1 feed L stacked LSTM layers of H units, and one linear
// output predicts the scaled close `horizon` bars ahead.
//
// Calling order: size (SetSize or assignment), fill the weight vector (random
// weights, a search step or ReadWeights), UnpackWeights, run or train, ClearTensors.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/GPArray.h"
#include "network/LstmLayout.h"
#include "network/PRResults.h"
#include "network/PRRunControl.h"
#include "network/TrainingBuffers.h"
#include "platform/Serializable.h"
#include "rules/GPNode.h"

class GPPrices;
class GPSettings;
struct PRObjectiveState;

class PRNeuralNet : public platform::Serializable {
 public:
  std::int32_t layers = 0;
  std::int32_t nodesPerLayer = 0;
  std::int32_t lookBack = 0;  // bars over which inputs and target are scaled
  std::int32_t horizon = 1;   // bars ahead that the output predicts
  GPArray<GPArray<GPNode>> inputTrees;  // one rule tree per input
  GPArrayF<float> weights;              // the flat weight vector
  PRResults results;
  std::wstring weightFileName;  // without folder
  std::wstring weightFolder;
  double trainDate = 0.0;       // days since 1899-12-30; 0 when never trained
  lstm::Tensors tensors;        // working storage: UnpackWeights fills it, ClearTensors empties it
  std::int32_t networkNumber = 0;   // population member owning the network (messages)
  std::int32_t weightsUnsaved = 0;  // 1 when the weights changed since they were last written

  PRNeuralNet() = default;
  PRNeuralNet(const PRNeuralNet& other) : platform::Serializable() { *this = other; }
  // Sizes, input trees, weights, results, file name and folder, train date,
  // network number and unsaved flag; never the tensors.
  PRNeuralNet& operator=(const PRNeuralNet& other);

  void Clear();
  // Clear, then `inputs` empty trees and the weight vector sized to the weight
  // count (values unset). False when the weight vector could not be allocated.
  bool SetSize(int inputs, int nodes, int layers, int lookBack, int horizon);
  // Same sizes and input trees (constants closer than 2^-23); weights not compared.
  bool IsSameNetwork(const PRNeuralNet& other) const;

  int GetNumLayers() const { return layers; }
  int GetNodesPerLayer() const { return nodesPerLayer; }
  int GetNumInputs() const { return inputTrees.count; }
  GPArray<GPNode>& GetInputTree(int index) { return inputTrees[index]; }
  const GPArray<GPNode>& GetInputTree(int index) const { return inputTrees[index]; }

  lstm::Shape Shape() const { return lstm::Shape{inputTrees.count, layers, nodesPerLayer}; }
  // The weight count N for the current sizes (lstm::kTooManyWeights beyond 32 bits).
  std::int64_t ExpectedWeightCount() const;

  // Fills the tensors from the weight vector. False, tensors empty, when the
  // vector does not hold exactly the weight count.
  bool UnpackWeights();
  // Flattens a buffer set into target, sized to the weight count.
  void PackWeights(const TrainingBuffers& buffers, GPArrayF<float>& target) const;
  void ClearTensors();

  // The forward pass for one bar's scaled inputs (needs the unpacked tensors).
  double Predict(const GPArrayF<double>& input) const;
  // Forward pass plus the exact sensitivity of the output to every weight.
  void TrainingPass(const GPArrayF<double>& input, TrainingBuffers& buffers, double& output) const;

  // One pass over a batch of a market's training bars: adds the gradient of the
  // settings' network objectives and conditions to `gradient` (N entries) and
  // fills the training-segment metrics.
  bool Train(const GPPrices& prices, std::int32_t firstBar, std::int32_t horizonBars, std::int32_t complexity,
             const GPArrayF<GPArrayF<double>>& inputs, const GPArrayF<std::int32_t>& barOffsets, std::int32_t n,
             GPArrayF<float>& gradient, const GPSettings& settings, const PRRunControl& control);
  void AccumulateObjectiveGradients(PRObjectiveState& state, std::int32_t t, std::int32_t i, double y,
                                    const GPArrayF<float>& s, GPArrayF<float>& gradient) const;
  void FinishObjectiveGradients(PRObjectiveState& state, std::int32_t complexity, GPArrayF<float>& gradient);
  // The fitness of segment row 0..3 from its metrics and the settings' objectives and conditions.
  void ObjectiveValue(int row, const GPSettings& settings);

  void InitRandomWeights();
  // Adds a normal step to p percent of the n weights, at positions drawn with repetition.
  static void MutateWeights(GPArrayF<float>& vector, double percent);

  // Weight file and folder.
  bool SetWeightsFolder(std::wstring_view proposed, std::wstring_view projectTitle = {});
  std::wstring NextWeightFileName() const;
  std::wstring WeightFilePath() const;
  bool ReadWeights();
  bool WriteWeights();

  // The network record (no weights); a failed load is reported and passed on.
  void Serialize(platform::Archive& archive) override;
  // Loads a network file (.gpdnn).
  bool LoadFromFile(const std::wstring& path);
  const char* ClassName() const override { return "PRNeuralNet"; }
};
