/*
 * Checks that start-up registers the serializable classes once each, in a fixed order, and that
 * each can be created from its name. The test starts up twice and registers once more, then walks
 * the registry's names along the expected order and finally asks for the classes that must be
 * there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "files/StartUp.h"
#include "platform/ClassRegistry.h"

namespace {

// The program's order of registration; the classes not built yet are skipped.
const std::vector<std::string> kOrder = {
    "QWGenome",   "ChartObject", "StmtSpecs",   "CodeLogic",       "CustInd",   "DataFormat", "FloatSave",
    "GPGenome",   "GPMarkets",   "GPNode",      "GPOrder",         "GPPopulation", "GPPrices", "GPResults",
    "GPSettings", "CMetric",     "Analysis",    "MarketSystem",    "PNR2ChartFormat", "OptimData", "PerfStats",
    "Sequence",   "Trade",       "PRMetrics",   "PRNeuralNet",     "PRResults", "SymbolData", "SymbolLib",
    "TradeOrder"};

TEST(StartUp, RegistersEveryDataClassInOrderCreatableByName) {
  StartUp();
  StartUp();  // once per process
  RegisterSerializableClasses();  // a second registration changes nothing
  const platform::ClassRegistry& registry = platform::ClassRegistry::Instance();
  const std::vector<std::string> names = registry.Names();
  // A set drops repeated names, so equal sizes mean that none of the three calls registered a
  // class twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

  std::size_t place = 0;
  for (const std::string& name : names) {
    // The search starts just after the last match, so names may be skipped but not go back: after
    // GPGenome at index 7 it starts at 8, and a later CustInd at index 4 would not be found.
    const auto it = std::find(kOrder.begin() + static_cast<std::ptrdiff_t>(place), kOrder.end(), name);
    ASSERT_NE(it, kOrder.end()) << name << " is out of order or unknown";
    place = static_cast<std::size_t>(it - kOrder.begin()) + 1;

    const platform::ClassInfo* info = registry.Find(name);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->schema, 1);
    EXPECT_TRUE(info->versionable);
    const auto object = registry.Create(name);
    ASSERT_NE(object, nullptr) << name;
    // Catches a name registered with the factory of another class.
    EXPECT_EQ(object->ClassName(), name);
  }
  // The loop above would also pass with names left out, or with none at all, so the required
  // classes are looked up one by one.
  for (const char* built : {"QWGenome", "StmtSpecs", "CodeLogic", "CustInd", "DataFormat", "FloatSave", "GPGenome", "GPMarkets", "GPNode", "GPOrder", "GPPrices",
                            "GPResults", "GPSettings", "CMetric", "PRMetrics", "PRNeuralNet", "PRResults",
                            "SymbolData", "SymbolLib", "TradeOrder"})
    EXPECT_NE(registry.Find(built), nullptr) << built;
}

}  // namespace
