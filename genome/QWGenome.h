#pragma once
// One complete trading strategy: the entry and exit conditions of both market
// sides as rule trees, the entry and exit orders of both sides, an optional
// network indicator and deep network, the settings and markets it belongs to,
// its generated code and the data that identifies it. Copies are deep.
//
// Sides: the build settings' market sides select the trees and orders in use (0
// long, 1 short, 2 both). With both sides and long/short symmetry the short trees
// and orders are mirror images of the long ones (MirrorTree, MirrorOrders).

#include <cstdint>
#include <memory>
#include <string>

#include "core/GPArray.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "network/PRNeuralNet.h"
#include "platform/DateTime.h"
#include "platform/Serializable.h"
#include "rules/GPNode.h"
#include "rules/GPOrder.h"

// The version of the program that makes strategies now.
inline constexpr std::int32_t kProgramVersion = 50100;

class QWGenome : public platform::Serializable {
 public:
  RuleTree LongEntryTree;
  RuleTree ShortEntryTree;
  RuleTree LongExitTree;   // in use only with an "Exit at Market" after the long entry order
  RuleTree ShortExitTree;  // likewise with the short orders
  GPArray<GPOrder> LongOrders;   // entry at index 0, exits after it; side 0
  GPArray<GPOrder> ShortOrders;  // side 1
  std::int32_t MaxDepth = 0;     // greatest depth a rule tree may have (one node: 0)
  // The network indicator: one input expression per input, its weights, hidden
  // nodes and the bars over which its inputs are scaled.
  RuleTreeSet NNInputTrees;
  GPArrayF<double> NNWeights;
  std::int32_t HiddenNodes = 0;
  std::int32_t InputLookback = 0;
  PRNeuralNet NeuralNet;  // the deep network, with its own input trees
  std::wstring CodeText;  // the code last generated
  std::int32_t CodeTextType = 0;  // code type of CodeText
  // On each side, the orders whose offset is "Ave True Range" and every trailing
  // ATR stop share one ATR look-back.
  std::int32_t SharedATR = 0;
  std::int32_t InputCount = 0;  // inputs of the strategy's code (CountInputs)
  std::int32_t BarsBack = 0;    // bars of history needed before the first trade (MaxBarsBack)
  platform::DateTime CreatedTime = platform::DateTime::MakeNull();
  std::int32_t Version = kProgramVersion;  // program version that made the strategy
  std::int32_t EditorVersion = 0;          // editor version that last changed it
  std::int32_t EditedInEditor = 0;
  std::int32_t MemberNumber = 0;  // place in the population; the deep network's number
  GPSettings BuildSettings;  // what the strategy was built under
  GPSettings CodeSettings;   // what it is evaluated, reported and written with
  GPMarkets BuildMarkets;
  GPMarkets EvalMarkets;
  std::int32_t OptimalBarSize = 0;  // minutes, from the bar-size search
  double PriceBandSize = 0.0;       // of the primary market, for code without loaded markets
  std::int32_t IsDNN = 0;           // a stand-alone deep network: no rule trees, no orders
  std::wstring LoadError;           // left by a failed load

  QWGenome();
  QWGenome(const QWGenome& other);
  QWGenome& operator=(const QWGenome& other);
  // Moves hand over every block (the orders' price rows included) and copy nothing.
  QWGenome(QWGenome&&) noexcept = default;
  QWGenome& operator=(QWGenome&&) noexcept = default;
  ~QWGenome() override = default;
  static std::unique_ptr<platform::Serializable> CreateObject();

  // An empty strategy: no trees, one "Enter at Market" order on each side,
  // default settings, reset markets, program version 50100, null creation time.
  void Clear();

  // Order i of the short orders (side non-zero) or the long orders; no bound check.
  GPOrder* GetOrder(std::int32_t i, std::int32_t side) { return &(side != 0 ? ShortOrders : LongOrders)[i]; }
  std::int32_t GetNumNNInputs() const { return NNInputTrees.count; }
  PRNeuralNet* GetNeuralNet() { return &NeuralNet; }
  // Frees every network-indicator input tree and the list.
  void ClearNNInputs();

  // ---- Sides ----
  // The short orders become the mirror of the long orders (side 1).
  void MirrorOrders();
  // One protective stop for both sides: the long stop is copied over the short one
  // or appended to the short orders; a short stop alone is appended to the long ones.
  void MirrorProtectiveStop();

  // ---- Derived values ----
  // Bars of history the strategy needs, at least 1; `settings` decides whether
  // the deep network's inputs count.
  std::int32_t MaxBarsBack(const GPSettings& settings) const;
  // 1 when a rule tree in use is deeper than MaxDepth, or the network indicator
  // has more than `inputLimit` inputs.
  std::int32_t TreeTooDeep(std::int32_t inputLimit) const;
  // Stores the number of inputs of the strategy's code in InputCount.
  void CountInputs();
  // Points every node of the genome at its type's descriptor in NodeDescTable.
  void UpdateNodeDescs();
  // 1 when every used market of `markets` matches a used build market.
  std::int32_t MarketsMatch(const GPMarkets& markets) const;
  // Copies the code settings' position sizing into `settings`; 1 when that changed it.
  std::int32_t CopyPositionSizingTo(GPSettings& settings) const;
  // The build settings stop on the entry bar and either side has a protective stop.
  std::int32_t UsesStopOnEntryBarEitherSide() const;
  // The protective stop is applied on the bar of entry for this strategy.
  std::int32_t UsesProtectiveStop() const;

  // ---- Questions about one side (0 long, any other value short) ----
  // Each is true when the first order of one of its types, tried in turn, stands
  // after the entry order: 6, 7, 8; 13, 14, 3; 4, 15; 5, 16, 17.
  std::int32_t HasProtectiveStop(std::int32_t side) const;
  std::int32_t HasProfitTarget(std::int32_t side) const;
  std::int32_t HasTrailingStop(std::int32_t side) const;
  std::int32_t HasBarsExit(std::int32_t side) const;
  // With the build settings' "Exit after:" off, an "Exit After Time" after the
  // entry; with it on, exactly when the code settings have it on too.
  std::int32_t HasTimeExit(std::int32_t side) const;
  // The side's inputs are shared by both sides (or only one side trades), so
  // their names and descriptions carry no side.
  std::int32_t IsOneSided(std::int32_t side) const;

  // ---- The network indicator ----
  std::int32_t GetNumNNWeights() const { return NNWeights.count; }
  // The weight count fits the inputs and hidden nodes: I + 1 without a hidden
  // layer, H × (I + 2) + 1 with H hidden nodes.
  std::int32_t NNWeightsMatchLayout() const;
  // A network is switched on in the code settings and has input trees.
  std::int32_t HasNeuralNet() const;

  // Chooses the deep network's weight-file name and folder: 1, or 0 after 99
  // taken names (reported to the Messages queue).
  std::int32_t MakeWeightFileName(std::int32_t overwrite);

  // The record of the genome inside strategy files.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "QWGenome"; }

 private:
  void CopyStrategyFrom(const QWGenome& other);
};
