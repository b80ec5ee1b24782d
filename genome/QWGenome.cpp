#include "genome/QWGenome.h"

#include <algorithm>

namespace {

constexpr std::int32_t kOrderListCapacity = 16;

// The order a cleared genome trades with on each side: "Enter at Market" whose
// node groups hold "None" of the close with parameters 1.
GPOrder DefaultEntryOrder(std::int32_t side) {
  GPOrder order(side);
  order.type = kEnterAtMarket;
  for (OrderNode* node : {&order.node1, &order.node2, &order.node3}) {
    node->nodeType = kNodeNone;
    node->inputType = kNodeClose;
    node->param1 = 1;
    node->param2 = 1;
    node->realParam = 0.0;
    node->barShift = 0;
  }
  return order;
}

void ResetOrderList(GPArray<GPOrder>& orders, std::int32_t side) {
  orders.Allocate(kOrderListCapacity);  // a refusal leaves capacity 0; Add then tries again
  orders.Add(DefaultEntryOrder(side));
}

// The other list's orders without their computed price rows (see
// GPOrder::AssignDefinition); a list already large enough keeps its orders'
// storage, so copying a member into a worker's genome run after run asks for none.
void CopyOrderDefinitions(GPArray<GPOrder>& to, const GPArray<GPOrder>& from) {
  to.growBy = from.growBy;
  if (to.items == nullptr || to.capacity < from.count) {
    to.Allocate(std::max(from.capacity, from.count));
    if (from.count > 0 && to.items == nullptr) return;  // refused: empty, error set
  }
  for (std::int32_t i = 0; i < from.count; ++i) to.items[i].AssignDefinition(from.items[i]);
  to.count = from.count;
  to.error = 0;
}

}  // namespace

QWGenome::QWGenome() { Clear(); }

// The copy constructor and CopyStrategyFrom each name every copied field (the
// copy tests compare them all); members are copy-constructed, not built and then
// assigned, since populations copy genomes constantly. Orders are copied without
// their price rows, which every evaluation computes afresh before reading them.
QWGenome::QWGenome(const QWGenome& other)
    : platform::Serializable(),
      LongEntryTree(other.LongEntryTree),
      ShortEntryTree(other.ShortEntryTree),
      LongExitTree(other.LongExitTree),
      ShortExitTree(other.ShortExitTree),
      MaxDepth(other.MaxDepth),
      NNInputTrees(other.NNInputTrees),
      NNWeights(other.NNWeights),
      HiddenNodes(other.HiddenNodes),
      InputLookback(other.InputLookback),
      NeuralNet(other.NeuralNet),
      CodeText(other.CodeText),
      CodeTextType(other.CodeTextType),
      SharedATR(other.SharedATR),
      InputCount(other.InputCount),
      BarsBack(other.BarsBack),
      CreatedTime(other.CreatedTime),
      Version(other.Version),
      EditorVersion(other.EditorVersion),
      EditedInEditor(other.EditedInEditor),
      MemberNumber(other.MemberNumber),
      BuildSettings(other.BuildSettings),
      CodeSettings(other.CodeSettings),
      BuildMarkets(other.BuildMarkets),
      EvalMarkets(other.EvalMarkets),
      OptimalBarSize(other.OptimalBarSize),
      PriceBandSize(other.PriceBandSize),
      IsDNN(other.IsDNN),
      LoadError(other.LoadError) {
  CopyOrderDefinitions(LongOrders, other.LongOrders);
  CopyOrderDefinitions(ShortOrders, other.ShortOrders);
}

QWGenome& QWGenome::operator=(const QWGenome& other) {
  if (this != &other) CopyStrategyFrom(other);
  return *this;
}

void QWGenome::CopyStrategyFrom(const QWGenome& other) {
  LongEntryTree = other.LongEntryTree;
  ShortEntryTree = other.ShortEntryTree;
  LongExitTree = other.LongExitTree;
  ShortExitTree = other.ShortExitTree;
  CopyOrderDefinitions(LongOrders, other.LongOrders);
  CopyOrderDefinitions(ShortOrders, other.ShortOrders);
  MaxDepth = other.MaxDepth;
  NNInputTrees = other.NNInputTrees;
  NNWeights = other.NNWeights;
  HiddenNodes = other.HiddenNodes;
  InputLookback = other.InputLookback;
  NeuralNet = other.NeuralNet;
  CodeText = other.CodeText;
  CodeTextType = other.CodeTextType;
  SharedATR = other.SharedATR;
  InputCount = other.InputCount;
  BarsBack = other.BarsBack;
  CreatedTime = other.CreatedTime;
  Version = other.Version;
  EditorVersion = other.EditorVersion;
  EditedInEditor = other.EditedInEditor;
  MemberNumber = other.MemberNumber;
  BuildSettings = other.BuildSettings;
  CodeSettings = other.CodeSettings;
  BuildMarkets = other.BuildMarkets;
  EvalMarkets = other.EvalMarkets;
  OptimalBarSize = other.OptimalBarSize;
  PriceBandSize = other.PriceBandSize;
  IsDNN = other.IsDNN;
  LoadError = other.LoadError;
}

std::unique_ptr<platform::Serializable> QWGenome::CreateObject() { return std::make_unique<QWGenome>(); }

void QWGenome::Clear() {
  MaxDepth = 0;
  ResetOrderList(LongOrders, kSideLong);
  ResetOrderList(ShortOrders, kSideShort);
  LongEntryTree.RemoveAll();
  ShortEntryTree.RemoveAll();
  LongExitTree.RemoveAll();
  ShortExitTree.RemoveAll();
  SharedATR = 0;
  CodeText.clear();
  CodeTextType = 0;
  InputCount = 0;
  BarsBack = 0;
  CreatedTime = platform::DateTime::MakeNull();
  Version = kProgramVersion;
  EditorVersion = 0;
  EditedInEditor = 0;
  MemberNumber = 0;
  BuildSettings.SetDefaults();
  CodeSettings.SetDefaults();
  BuildMarkets.RemoveAll();
  EvalMarkets.RemoveAll();
  ClearNNInputs();
  NNWeights.RemoveAll();
  HiddenNodes = 0;
  InputLookback = 0;
  OptimalBarSize = 0;
  PriceBandSize = 0.0;
  IsDNN = 0;
  LoadError.clear();
  NeuralNet.Clear();
}

void QWGenome::ClearNNInputs() { NNInputTrees.RemoveAll(); }
