/*
 * Gives the class registry a way to create each data class by name and then builds the default
 * settings objects. Most classes go through the Register template, which makes an empty object
 * with new; a few hand over a creation function of their own. StartUp ties the two steps together,
 * registration first, behind a flag that lets them run once in the process.
 */
#include "files/StartUp.h"

#include <memory>
#include <mutex>

#include "build/GPPopulation.h"
#include "core/FloatSave.h"
#include "data/CustInd.h"
#include "data/DataFormat.h"
#include "data/GPMarkets.h"
#include "data/GPPrices.h"
#include "data/GPSettings.h"
#include "data/SymbolData.h"
#include "data/SymbolLib.h"
#include "files/ChartObject.h"
#include "files/CodeLogic.h"
#include "files/StmtSpecs.h"
#include "genome/GPGenome.h"
#include "genome/QWGenome.h"
#include "network/PRMetrics.h"
#include "network/PRNeuralNet.h"
#include "network/PRResults.h"
#include "platform/ClassRegistry.h"
#include "results/CMetric.h"
#include "results/GPResults.h"
#include "results/TradeOrder.h"
#include "rules/DefaultSettings.h"
#include "rules/GPNode.h"
#include "rules/GPOrder.h"

namespace {

// T needs a default constructor and must derive from Serializable. The name is the key an object
// is created by, so it has to stay the same as long as stored data uses it.
template <class T>
void Register(const char* name) {
  platform::ClassRegistry::Instance().Register(
      platform::ClassInfo{name, 1, true, [] { return std::unique_ptr<platform::Serializable>(new T()); }});
}

}  // namespace

// Each data class takes its place in this order when its subsystem exists; the
// places of the classes not yet built are marked.
void RegisterSerializableClasses() {
  // QWGenome, GPGenome, GPNode and GPOrder register their own CreateObject instead of the
  // template's plain new.
  platform::ClassRegistry::Instance().Register(platform::ClassInfo{"QWGenome", 1, true, &QWGenome::CreateObject});
  Register<ChartObject>("ChartObject");
  Register<StmtSpecs>("StmtSpecs");
  Register<CodeLogic>("CodeLogic");
  Register<CustInd>("CustInd");
  Register<DataFormat>("DataFormat");
  Register<FloatSave>("FloatSave");
  platform::ClassRegistry::Instance().Register(platform::ClassInfo{"GPGenome", 1, true, &GPGenome::CreateObject});
  Register<GPMarkets>("GPMarkets");
  platform::ClassRegistry::Instance().Register(platform::ClassInfo{"GPNode", 1, true, &GPNode::CreateObject});
  platform::ClassRegistry::Instance().Register(platform::ClassInfo{"GPOrder", 1, true, &GPOrder::CreateObject});
  Register<GPPopulation>("GPPopulation");
  Register<GPPrices>("GPPrices");
  Register<GPResults>("GPResults");
  Register<GPSettings>("GPSettings");
  Register<CMetric>("CMetric");
  // Analysis, MarketSystem, PNR2ChartFormat, OptimData, PerfStats, Sequence, Trade (trade-analysis file)
  Register<PRMetrics>("PRMetrics");
  Register<PRNeuralNet>("PRNeuralNet");
  Register<PRResults>("PRResults");
  Register<SymbolData>("SymbolData");
  Register<SymbolLib>("SymbolLib");
  Register<TradeOrder>("TradeOrder");
}

// NodeDescTable is a plain global that starts empty; it needs nothing here.
void InitializeProcessGlobals() {
  // Called for their effect alone: the first use creates each object, so the order of these lines
  // is the order of creation.
  DefaultNodeSettings();
  DefaultDescSettings();
}

void StartUp() {
  static std::once_flag once;
  // Callers that arrive during the first run wait for it to finish. If that run throws, the flag
  // stays unset and the next call tries again.
  std::call_once(once, [] {
    RegisterSerializableClasses();
    InitializeProcessGlobals();
  });
}
