/*
 * Builds two children from two parents by exchanging one part after another. Each child starts as
 * a copy of its own parent, so whatever the settings lock or leave out simply stays as copied.
 * Rule trees come first, then order lists, then the exit trees those orders need. The network
 * inputs, the sizing, the bar size and the mutation rates follow. A mirrored short side is derived
 * from the long side only once that side is complete. For networks each parent's input list is cut
 * in two, and a child joins the head of its own parent to the tail of the other.
 */
#include "genome/GenomeCrossover.h"

#include <algorithm>

#include "core/RandomInt.h"
#include "genome/Crossover.h"
#include "genome/GPGenome.h"
#include "genome/GenomeMutation.h"
#include "genome/RandomOrders.h"
#include "genome/RandomSizing.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/ShuffleInts.h"
#include "genome/TreeMutation.h"
#include "results/BuildRetErr.h"

namespace {

// Both ends of the range are inclusive and clamped to the list, so an empty range such as 0 to -1
// gives false.
bool HoldsType(const RuleTreeSet& inputs, std::int32_t first, std::int32_t last, GPNodeType t) {
  for (std::int32_t i = std::max(first, 0); i <= last && i < inputs.count; ++i)
    for (const GPNode& n : inputs[i])
      if (n.nodeType == t) return true;
  return false;
}

// Gathers the must-use types found from input `first` to the end, each type once. The result list
// is emptied first, so nothing carries over from an earlier try.
void MustUseTypesOf(const RuleTreeSet& inputs, std::int32_t first, const GPSettings& s, GPArrayF<GPNodeType>& out) {
  out.RemoveAll();
  for (std::int32_t i = first; i < inputs.count; ++i) {
    GPArrayF<GPNodeType> types;
    CollectMustUseTypes(inputs[i], types, 0, inputs[i].count - 1, s);
    for (GPNodeType t : types)
      if (!out.Contains(t)) out.Add(t);
  }
}

// Cuts of A and B whose exchange keeps A's must-use indicators; 0 after mutating
// the target child's network inputs instead.
std::int32_t FindNNCrossoverPoints(const RuleTreeSet& a, const RuleTreeSet& b, std::int32_t& cutA, std::int32_t& cutB,
                                   GPGenome& target, const GPMarkets& markets, const GPSettings& s) {
  // Inputs before a cut stay and those from the cut on leave. With 4 inputs in A and 3 in B there
  // are at most 3 tries for A's cut and 2 for B's under each, 6 pairs in all. Lists of one or two
  // inputs have the fixed cut 1, an empty list the cut 0.
  const std::int32_t na = a.count, nb = b.count;
  const std::int32_t triesA = std::max(na - 1, 1), triesB = std::max(nb - 1, 1);
  cutA = std::min(na, 1);
  for (std::int32_t ta = 0; ta < triesA; ++ta) {
    if (na > 2) cutA = RandomInt(1, na - 1);
    GPArrayF<GPNodeType> moved, lost;
    MustUseTypesOf(a, cutA, s, moved);
    // Only types that vanish from A's kept head count as lost; a type that also occurs before the
    // cut needs no replacement from B.
    for (GPNodeType t : moved)
      if (!HoldsType(a, 0, cutA - 1, t)) lost.Add(t);
    cutB = std::min(nb, 1);
    for (std::int32_t tb = 0; tb < triesB; ++tb) {
      if (nb > 2) cutB = RandomInt(1, nb - 1);
      bool accepted = true;
      // B's tail must bring back every lost type. When nothing is lost, the first cut of B is
      // accepted.
      for (GPNodeType t : lost) accepted = accepted && HoldsType(b, cutB, nb - 1, t);
      if (accepted) return 1;
    }
  }
  // No pair of cuts worked, so the target, which already holds its own parent's inputs, is varied
  // by mutation. The 0 tells the caller not to join, which would clear those inputs again.
  MutateNeuralNet(target, kMutateReplace, markets, 0);
  return 0;
}

// The child receives the first `cutOwn` inputs of its own parent and then the other's from
// `cutOther` on: with cutOwn 2 and cutOther 3 of 4 inputs it ends with 2 + 1 = 3.
void JoinInputs(const GPGenome& own, std::int32_t cutOwn, const GPGenome& other, std::int32_t cutOther,
                GPGenome& child, const GPGenome& p1, const GPGenome& p2, const GPSettings& s) {
  child.ClearNNInputs();
  for (std::int32_t i = 0; i < cutOwn && i < own.NNInputTrees.count; ++i) child.NNInputTrees.Add(own.NNInputTrees[i]);
  for (std::int32_t i = std::max(cutOther, 0); i < other.NNInputTrees.count; ++i)
    child.NNInputTrees.Add(other.NNInputTrees[i]);
  // Both flags are cleared before one is set, so a child inherits no stale flag from its parent,
  // and one left without inputs has neither network switched on.
  child.BuildSettings.UseNNIndicator = 0;
  child.BuildSettings.IncludeDNN = 0;
  if (child.NNInputTrees.count > 0) (s.DNNMode != 0 ? child.BuildSettings.IncludeDNN : child.BuildSettings.UseNNIndicator) = 1;
  // The weights come last because their crossover takes the child's final input count. The parents
  // are passed in the same order for both children.
  if (s.DNNMode == 0)
    CrossoverNNWeights(child.NNInputTrees.count, p1.HiddenNodes, p1.NNWeights, p2.HiddenNodes, p2.NNWeights,
                       child.HiddenNodes, child.NNWeights, child.BuildSettings);
}

// A parent's bar size counts only when its own TryBarSizes flag is set: two such sizes are
// blended, a single one is taken as it is, and with none a new size is drawn.
void ChildBarSize(GPGenome& child, const GPGenome& p1, const GPGenome& p2, const GPMarkets& markets) {
  GPSettings& c = child.BuildSettings;
  const bool on1 = p1.BuildSettings.TryBarSizes != 0, on2 = p2.BuildSettings.TryBarSizes != 0;
  if (on1) {
    c.TryBarSizes = 1;
    child.OptimalBarSize = on2 ? BlendBarSize(p1.OptimalBarSize, p2.OptimalBarSize, UnitDraw(), c.BarSizeFrom, c.BarSizeStep)
                               : p1.OptimalBarSize;
  } else if (on2) {
    c.TryBarSizes = 1;
    child.OptimalBarSize = p2.OptimalBarSize;
  } else {
    child.OptimalBarSize = RandomBarSize(markets, c);
  }
}

}  // namespace

void CrossoverNeuralNet(const GPGenome& p1, const GPGenome& p2, GPGenome& c1, GPGenome& c2, const GPMarkets& markets,
                        const GPSettings& s) {
  c1.ClearNNInputs();
  c2.ClearNNInputs();
  const std::int32_t n1 = p1.NNInputTrees.count, n2 = p2.NNInputTrees.count;
  // A cut of 1 keeps at least the first input with its own parent; 0 is left for a parent without
  // inputs.
  std::int32_t cut1 = std::min(n1, 1), cut2 = std::min(n2, 1);
  const bool mustUse = s.CountMustUseIndicators() > 0;
  if (!mustUse) {
    if (n1 > 2) cut1 = RandomInt(1, n1 - 1);
    if (n2 > 2) cut2 = RandomInt(1, n2 - 1);
  }
  bool cross1 = true;
  if (mustUse) {
    // The search may fall back to mutating the child, so the child needs its parent's inputs
    // beforehand; a successful search leads to JoinInputs, which replaces them.
    c1.NNInputTrees = p1.NNInputTrees;
    cross1 = FindNNCrossoverPoints(p1.NNInputTrees, p2.NNInputTrees, cut1, cut2, c1, markets, s) != 0;
  }
  if (cross1) JoinInputs(p1, cut1, p2, cut2, c1, p1, p2, s);
  if (mustUse) {
    c2.NNInputTrees = p2.NNInputTrees;
    // The cuts are searched anew from the second parent's view, because its must-use types differ.
    // Without must-use indicators both children share one pair of cuts, and together they hold
    // exactly the inputs of both parents.
    if (!FindNNCrossoverPoints(p2.NNInputTrees, p1.NNInputTrees, cut2, cut1, c2, markets, s)) return;
  }
  JoinInputs(p2, cut2, p1, cut1, c2, p1, p2, s);
}

void CrossoverGenomes(GPGenome& p1, GPGenome& p2, GPGenome& c1, GPGenome& c2, const GPMarkets& markets,
                      const GPSettings& s) {
  c1 = p1;
  c2 = p2;
  // MarketSides is 0 for long only, 1 for short only and 2 for both. `ownShort` means the short
  // side evolves by itself; with symmetry it is false and the short side is mirrored instead.
  const bool longSide = s.MarketSides == 0 || s.MarketSides == 2;
  const bool symmetric = s.MarketSides == 2 && s.LongShortSymmetry != 0;
  const bool ownShort = s.MarketSides == 1 || (s.MarketSides == 2 && !symmetric);
  if (s.DNNMode == 0) {
    if (longSide && s.LockLongEntryConds == 0)
      CrossoverTrees(p1.LongEntryTree, p2.LongEntryTree, c1.LongEntryTree, c2.LongEntryTree, 0, markets, s);
    if (ownShort && s.LockShortEntryConds == 0)
      CrossoverTrees(p1.ShortEntryTree, p2.ShortEntryTree, c1.ShortEntryTree, c2.ShortEntryTree, 0, markets, s);
    if (longSide && s.LockLongExitConds == 0)
      CrossoverTrees(p1.LongExitTree, p2.LongExitTree, c1.LongExitTree, c2.LongExitTree, 1, markets, s);
    if (ownShort && s.LockShortExitConds == 0)
      CrossoverTrees(p1.ShortExitTree, p2.ShortExitTree, c1.ShortExitTree, c2.ShortExitTree, 1, markets, s);
    // Mirroring must wait until the long trees are crossed, otherwise the short side would reflect
    // the parent's trees.
    if (symmetric) {
      for (GPGenome* c : {&c1, &c2}) {
        MirrorTree(c->LongEntryTree, c->ShortEntryTree);
        MirrorTree(c->LongExitTree, c->ShortExitTree);
      }
    }
    if (longSide && s.LockLongExitOrders == 0) {
      CrossoverOrders(p1.LongOrders, p2.LongOrders, kSideLong, c1.LongOrders, c2.LongOrders, s);
      // Crossing may leave a child without orders, and such a list is filled with random ones.
      for (GPGenome* c : {&c1, &c2})
        if (c->LongOrders.count == 0) CreateRandomOrders(c->LongOrders, kSideLong, s);
    }
    if (ownShort && s.LockShortExitOrders == 0) {
      CrossoverOrders(p1.ShortOrders, p2.ShortOrders, kSideShort, c1.ShortOrders, c2.ShortOrders, s);
      for (GPGenome* c : {&c1, &c2})
        if (c->ShortOrders.count == 0) CreateRandomOrders(c->ShortOrders, kSideShort, s);
    } else if (symmetric) {
      c1.MirrorOrders();
      c2.MirrorOrders();
    }
    for (GPGenome* c : {&c1, &c2}) {
      if (s.StopsOnEntryBar != 0 && s.MarketSides == 2) c->MirrorProtectiveStop();
      BuildRetErr error;
      // An "Exit at Market" order may have come from the other parent while this child's exit tree
      // is empty. The long tree is completed before the short one, which under symmetry is its
      // mirror image.
      if (FindOrderOfType(kExitAtMarket, c->LongOrders) >= 0 && c->LongExitTree.count == 0 && s.LockLongExitOrders == 0)
        CreateRandomTree(c->MaxDepth, c->LongExitTree, 1, s, markets, error);
      if (FindOrderOfType(kExitAtMarket, c->ShortOrders) >= 0 && c->ShortExitTree.count == 0 &&
          s.LockShortExitOrders == 0) {
        if (ownShort) CreateRandomTree(c->MaxDepth, c->ShortExitTree, 1, s, markets, error);
        else if (symmetric) MirrorTree(c->LongExitTree, c->ShortExitTree);
      }
    }
  }
  if ((s.UseNNIndicator != 0 && s.LockNNIndicator == 0) || s.DNNMode != 0) CrossoverNeuralNet(p1, p2, c1, c2, markets, s);
  for (GPGenome* c : {&c1, &c2}) {
    // The deep network keeps its own list of input trees, which must follow the crossed ones. For
    // a rule strategy, orders from two parents may bring different ATR look-backs, so a shared one
    // is restored here.
    if (s.DNNMode != 0) c->NeuralNet.inputTrees = c->NNInputTrees;
    else if (c->SharedATR != 0) UnifyATRLengths(*c);
  }
  if (s.EvolveSizing != 0) {
    CrossoverPositionSizing(c1.BuildSettings, c1.CodeSettings, p1.BuildSettings, p2.BuildSettings);
    CrossoverPositionSizing(c2.BuildSettings, c2.CodeSettings, p1.BuildSettings, p2.BuildSettings);
  }
  if (s.TryBarSizes != 0) {
    if (p1.BuildSettings.TryBarSizes == 0) p1.OptimalBarSize = RandomBarSize(markets, p1.BuildSettings);
    if (p2.BuildSettings.TryBarSizes == 0) p2.OptimalBarSize = RandomBarSize(markets, p2.BuildSettings);
    ChildBarSize(c1, p1, p2, markets);
    ChildBarSize(c2, p1, p2, markets);
  }
  CrossoverMutationRates(p1.MutationRates, p2.MutationRates, c1.MutationRates, c2.MutationRates);
}
