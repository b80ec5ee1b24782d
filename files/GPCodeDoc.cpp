#include "files/GPCodeDoc.h"

#include "codegen/CodeWriter.h"
#include "data/GPSettings.h"
#include "rules/CodeTypeQueries.h"
#include "rules/NodeDescTable.h"

namespace {

// The first used market of a set, or null.
const MarketData* FirstUsedMarket(const GPMarkets& markets) {
  return markets.GetNumMarkets() > 0 ? &markets.GetMarket(0) : nullptr;
}

// The number among the condition statements of the first one whose tree equals
// `tree`; 0 when none does.
std::int32_t MatchingCondition(const RuleTree& tree, const StatementList& statements) {
  std::int32_t number = 0;
  RuleTree built;
  for (const CodeLogic& statement : statements) {
    if (statement.kind != kStmtCondition) continue;
    ++number;
    statement.BuildNodeTree(statements, built);
    if (built == tree) return number;
  }
  return 0;
}

}  // namespace

void GPCodeDoc::LocateTreeConditions() {
  longEntryCond = shortEntryCond = longExitCond = shortExitCond = 0;
  const std::int32_t side = genome.BuildSettings.MarketSides;
  const bool longSide = side == 0 || side == 2;
  const bool shortSide = side == 1 || side == 2;
  auto locate = [&](const RuleTree& tree) {
    return tree.count > 0 && statements.count > 0 ? MatchingCondition(tree, statements) : 0;
  };
  if (longSide) longEntryCond = locate(genome.LongEntryTree);
  if (shortSide) shortEntryCond = locate(genome.ShortEntryTree);
  if (longSide) longExitCond = locate(genome.LongExitTree);
  if (shortSide) shortExitCond = locate(genome.ShortExitTree);
}

void GPCodeDoc::RebuildNodeDescriptors(const GPSettings& settings) {
  NodeDescTable.Rebuild(programVersion, settings, false);
  genome.UpdateNodeDescs();
  constexpr std::int32_t kNodesWithoutSlots = 14100;  // node records up to this carry no slot types
  for (CodeLogic& statement : statements) {
    GPNode& op = statement.opNode;
    const GPNodeDesc* desc = NodeDescTable.Find(op.nodeType);
    if (desc == nullptr) continue;
    op.SetDescriptor(desc);
    if (op.schema <= kNodesWithoutSlots) {
      op.argTypes = desc->argTypes;
      op.fixedValue = desc->fixedValue;
    }
  }
}

void GPCodeDoc::GenerateCode(const std::wstring& fileName, const std::wstring& projectPath) {
  genome.CodeTextType = genome.CodeSettings.CodeType;
  if (const MarketData* market = FirstUsedMarket(genome.EvalMarkets))
    genome.PriceBandSize = market->symbol.PriceBandSize;
  else if (const MarketData* buildMarket = FirstUsedMarket(genome.BuildMarkets))
    genome.PriceBandSize = buildMarket->symbol.PriceBandSize;
  // A genome just read from a file still points at the placeholder descriptor
  // until its nodes are refreshed, and the bars back (price inputs, crossings)
  // come from the descriptors: take them from the table, so that the code does
  // not depend on the caller's refresh. The node code texts the writer takes for
  // the code type itself.
  genome.UpdateNodeDescs();
  genome.CountInputs();
  genome.BarsBack = genome.MaxBarsBack(genome.CodeSettings);

  const std::wstring& path = projectPath.empty() ? pathName : projectPath;
  CodeWriter writer(&genome);
  if (IsNinjaScriptCode(genome.CodeTextType)) writer.SetStrategyNameFromFile(fileName);
  genome.CodeText = writer.WriteCode(path);
}
