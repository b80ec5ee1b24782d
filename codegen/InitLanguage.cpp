// Prepares a writer for the strategy's code type: market facts, the optional
// parts the code needs, the platform vocabulary and the room of the work arrays.

#include <algorithm>

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "core/UtilitiesDateTime.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"
#include "rules/CodeTemplates.h"

namespace {

// Turns the strategy's settings, orders and markets into the writer state that the section writers
// read. InitLanguage fixes the code type first, since the exit flags, the vocabulary and the node
// templates all depend on it. It then settles optional features, session times and common
// expressions, and finally makes room for the values gathered from the rule trees. The order lists
// have to be filled before the call, and the result has to be checked before code is written.
constexpr GPNodeType kNodeAveTrueRange = 13;
constexpr GPNodeType kNodeTimeOfDay = 18;

// Whether a side's exits need bar-by-bar code.
bool ExitsManaged(QWGenome& genome, std::int32_t side, const GPArray<GPOrder>& orders, std::int32_t codeType) {
  // A protective stop counts only if the platform does not apply it itself. This is the same rule
  // by which WriteExitsOfSide leaves out a built-in stop, so the two must change together.
  if (genome.HasProtectiveStop(side) &&
      (genome.UsesProtectiveStop() == 0 || codeType == kCodeMQL4 || codeType == kCodeAFL || IsNinjaScriptCode(codeType)))
    return true;
  if (genome.HasTrailingStop(side) || genome.HasProfitTarget(side) || genome.HasTimeExit(side) ||
      genome.HasBarsExit(side))
    return true;
  // Indexes from 1 up count as found, as in the After helpers of the other sections.
  if (FindOrderOfType(kExitAtMarket, orders) >= 1) return true;
  return genome.CodeSettings.EntryWindow != 0;
}

}  // namespace

// Returns 1 when the writer is ready and 0 when a work array could not get its memory.
std::int32_t CodeWriter::InitLanguage() {
  QWGenome& genome = *Genome;
  const GPSettings& code = genome.CodeSettings;
  const GPMarkets& markets = genome.EvalMarkets;
  CodeType = code.CodeType;
  PointValue = code.PointValue;

  // The option is only narrowed here, never switched on. Without a limit entry or a target exit on
  // either side there is no order for the band to hold back, so it drops to 0.
  if (UsePriceBand != 0) {
    const bool limits = HasLimitEntry(LongOrders) || HasTargetExit(LongOrders) != 0 || HasLimitEntry(ShortOrders) ||
                        HasTargetExit(ShortOrders) != 0;
    UsePriceBand = limits ? 1 : 0;
    if (limits)
      PriceBandSize = markets.GetNumMarkets() > 0 ? markets.GetMarket(0).symbol.PriceBandSize : genome.PriceBandSize;
  }

  SharesPerLot = 100000;
  SessionStart = 0;
  SessionEnd = 0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& market = markets.GetMarket(i);
    // The first market on the primary series whose type is not 3 supplies the session times, and
    // types 0 and 1 set the lot to a single share. If none qualifies, the defaults above remain.
    if (market.dataSeries != 0 || market.symbol.SymbolType == 3) continue;
    if (market.symbol.SymbolType == 0 || market.symbol.SymbolType == 1) SharesPerLot = 1;
    SessionStart = DateTimeToHHMMSS(market.symbol.SessionStart);
    SessionEnd = DateTimeToHHMMSS(market.symbol.SessionEnd);
    break;
  }

  genome.CodeTextType = CodeType;
  SecondarySeries = 0;
  ExitsManagedL = 0;
  ExitsManagedS = 0;
  // Both flags were reset just before, so a side that is not traded stays at 0 and its exit writer
  // returns at once.
  if (code.MarketSides != 1) ExitsManagedL = ExitsManaged(genome, 0, LongOrders, CodeType) ? 1 : 0;
  if (code.MarketSides != 0) ExitsManagedS = ExitsManaged(genome, 1, ShortOrders, CodeType) ? 1 : 0;

  // AFL does not get the StartEquity input, so even with UseStartEquity set it falls through to
  // the choice by sizing method.
  if (UseStartEquity != 0 && CodeType != kCodeAFL) EquityInputName = L"StartEquity";
  else if (code.SizingMethod == 4) EquityInputName = L"ClosedProfit";
  else EquityInputName = L"CurrentEquity";

  SetVocabulary();

  AtrText = platform::ReplaceAllW(NodeCodeTemplate(kNodeAveTrueRange, CodeType, kCurrentNodeSchema, 1), L"IndShift",
                                  L"1");
  CloseText = NodeCodeTemplate(kNodeClose, CodeType, kCurrentNodeSchema, 1);
  TimeText = NodeCodeTemplate(kNodeTimeOfDay, CodeType, kCurrentNodeSchema, 1);
  // TimeText carries its bar index from here on, while CloseText does not: WriteExitsOfSide
  // appends [bar] to the close itself, and adding it here would double the subscript.
  if (CodeType == kCodeAFL) TimeText += L"[bar]";
  if (IsNinjaScriptCode(CodeType)) {
    const std::wstring index = L"[" + std::wstring(CodeVocabulary::BTAdjust) + L"]";
    AtrText += index;
    CloseText += index;
  }

  // Both sides share one size: the nodes of all network input trees plus the larger side's tree
  // capacity. Input trees of 5 and 7 nodes with capacities of 30 for long and 15 for short give 12
  // + 30 = 42.
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < genome.NNInputTrees.count; ++i) n += genome.NNInputTrees[i].count;
  n += std::max(genome.LongEntryTree.capacity + genome.LongExitTree.capacity,
                genome.ShortEntryTree.capacity + genome.ShortExitTree.capacity);
  for (GPArrayF<std::int32_t>* a : {&IntValuesL, &IntValuesS, &ShiftValuesL, &ShiftValuesS}) a->Allocate(n);
  for (GPArrayF<double>* a : {&RealValuesL, &RealValuesS}) a->Allocate(n);
  for (GPArrayF<GPValType>* a : {&IntTypesL, &IntTypesS, &RealTypesL, &RealTypesS}) a->Allocate(n);
  // These two are given their full length and zeroed, so their entries can be read before any have
  // been set.
  for (GPArrayF<std::int32_t>* a : {&RealSidedL, &RealSidedS}) {
    a->SetSize(n);
    for (std::int32_t i = 0; i < a->count; ++i) (*a)[i] = 0;
  }
  // Errors are looked at once all the requests are made; a single failure ends the set-up.
  for (const auto* a : {&IntValuesL, &IntValuesS, &ShiftValuesL, &ShiftValuesS, &RealSidedL, &RealSidedS})
    if (a->error != 0) return 0;
  for (const auto* a : {&RealValuesL, &RealValuesS})
    if (a->error != 0) return 0;
  for (const auto* a : {&IntTypesL, &IntTypesS, &RealTypesL, &RealTypesS})
    if (a->error != 0) return 0;

  StopSizeTextS.clear();
  StopSizeTextL.clear();
  IndInputToken1 = L"IndInput1";
  IndInputToken2 = L"IndInput2";
  IndInputToken3 = L"IndInput3";
  IndInputToken4 = L"IndInput4";
  return 1;
}
