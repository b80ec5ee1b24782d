#pragma once
// An entry or exit order of a strategy: how a position is entered or left once the
// conditions allow it. Each side of a genome holds a list of orders, the entry at
// index 0 and the exits after it. Price-based orders carry up to three node groups
// (price level, offset, second offset) whose series give a price per bar; those
// series are computed per market before a run (see ComputeEntryPrices).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/GPArray.h"
#include "platform/Serializable.h"
#include "rules/RuleTypes.h"

class GPPrices;
class GPSettings;
struct BuildRetErr;

using GPOrderType = std::int32_t;

// Order types. Entries are 0, 1, 2, 18, 19, 20 and 21; 12 is the type of a reset
// order; all others are exits.
inline constexpr GPOrderType kEnterAtMarket = 0;
inline constexpr GPOrderType kEnterOnStopPrice = 1;
inline constexpr GPOrderType kEnterAtLimitPrice = 2;
inline constexpr GPOrderType kExitAtTargetPrice = 3;
inline constexpr GPOrderType kTrailingStopATR = 4;
inline constexpr GPOrderType kExitAfterBars = 5;
inline constexpr GPOrderType kProtectiveStopMoney = 6;
inline constexpr GPOrderType kProtectiveStopPercent = 7;
inline constexpr GPOrderType kProtectiveStopPrice = 8;
inline constexpr GPOrderType kExitAfterTime = 9;
inline constexpr GPOrderType kExitAtMarket = 10;
inline constexpr GPOrderType kExitEndOfDay = 11;
inline constexpr GPOrderType kOrderUndefined = 12;
inline constexpr GPOrderType kExitAtTargetMoney = 13;
inline constexpr GPOrderType kExitAtTargetPercent = 14;
inline constexpr GPOrderType kTrailingStopMoney = 15;
inline constexpr GPOrderType kExitAfterBarsProfit = 16;
inline constexpr GPOrderType kExitAfterBarsLoss = 17;
inline constexpr GPOrderType kEnterOnStopMoney = 18;
inline constexpr GPOrderType kEnterOnStopPercent = 19;
inline constexpr GPOrderType kEnterAtLimitMoney = 20;
inline constexpr GPOrderType kEnterAtLimitPercent = 21;
inline constexpr GPOrderType kExitEndOfWeek = 22;
inline constexpr std::int32_t kOrderTypeCount = 23;

// The long and short side of an order.
inline constexpr std::int32_t kSideLong = 0;
inline constexpr std::int32_t kSideShort = 1;

// "Enter at Market", ...; an empty text outside 0 to 22.
std::wstring OrderTypeName(GPOrderType type);
// "Market", "Price Stop", ...; an empty text outside 0 to 22.
std::wstring OrderTypeShortName(GPOrderType type);

// One node of an order: an indicator or price with its parameters.
struct OrderNode {
  GPNodeType nodeType = kNodeNone;   // None for an empty group
  GPNodeType inputType = kNodeNone;  // Open to Close for an indicator reading a price; None otherwise
  std::int32_t param1 = 0;           // look-back, N of an [N] price, pivot level or number of bars
  std::int32_t param2 = 0;
  double realParam = 0.0;            // band multiple of Bollinger and Keltner
  std::int32_t barShift = 0;
  bool operator==(const OrderNode&) const = default;
};

// The per-market price series of an order: row r holds one element per bar of
// market row r.
using OrderPriceSeries = GPArray<GPArrayF<double>>;

class GPOrder : public platform::Serializable {
 public:
  GPOrderType type = kOrderUndefined;
  OrderNode node1;  // price level; for the bar-count exits, param1 is the number of bars
  OrderNode node2;  // offset: True Range, Ave True Range, a price (difference), Constant or None
  OrderNode node3;  // second price of a price-difference offset
  std::int32_t absDifference = 0;  // a price-difference offset takes |node 2 - node 3|
  double amount = 0.0;             // multiple, points, money per share or contract, or percent, by type
  double secondAmount = 0.0;       // trailing percentage of the trailing stops
  std::int32_t exitTime = 0;       // HHMM of "Exit After Time"
  std::int32_t fixedExitTime = 0;  // the exit time is the settings' "Exit after:" time
  OrderPriceSeries priceSeries;    // filled per evaluation; never archived
  std::int32_t side = kSideLong;   // set by the owning genome; never archived

  // A reset order of the given side.
  explicit GPOrder(std::int32_t orderSide = kSideLong) : side(orderSide) {}
  // Copies are deep, the price series and the side included.
  GPOrder(const GPOrder&) = default;
  GPOrder& operator=(const GPOrder&) = default;
  static std::unique_ptr<platform::Serializable> CreateObject();

  // Type 12, empty node groups, zero amounts and times, no price series; the side stays.
  void Reset();
  // Becomes the other order (the side included) without its price series: an
  // evaluation computes every row before it reads one, so a copy made for
  // breeding or publishing need not carry them. This order's rows are emptied
  // and keep their storage for its next evaluation.
  void AssignDefinition(const GPOrder& other);
  std::wstring GetTypeName() const { return OrderTypeName(type); }
  // The node groups as the code writer and the build report read them.
  GPNodeType GetNode1Input() const { return node1.inputType; }
  GPNodeType GetNode2Type() const { return node2.nodeType; }
  GPNodeType GetNode3Type() const { return node3.nodeType; }
  GPNodeType GetNode2Input() const { return node2.inputType; }
  GPNodeType GetNode3Input() const { return node3.inputType; }
  std::int32_t GetNode2Length() const { return node2.param1; }
  // The look-back of the price level, the amount and the absolute-difference
  // flag, as the order pieces of the code writer declare them.
  std::int32_t GetIntInput() const { return node1.param1; }
  double GetDoubleInput() const { return amount; }
  std::int32_t UsesAbsValue() const { return absDifference; }

  // A random entry order within the build set. With keep the type and node types
  // stay and only parameters and amounts are drawn again.
  void CreateRandomEntry(const GPSettings& settings, std::int32_t keep);
  // A random exit order of the requested type (held to 3..17, or 22).
  void CreateRandomExit(GPOrderType exitType, const GPSettings& settings, std::int32_t keep);

  // The number of optimisable parameters.
  std::int32_t CountParameters() const;
  // Bars of history the order's nodes need.
  std::int32_t MaxBarsBack() const;

  // The per-bar prices of an entry of type 1 or 2 for one market row, from the
  // level series (node 1), the offset series (nodes 2 and 3) and the bars the
  // strategy is evaluated on: the level moved by the offset from the first bar on
  // (0 before it), or the level itself from bar 0 when there is no offset. The
  // series hold one element per bar of the market. Other orders store nothing and give 1.
  // Out of memory (code 2) or timed out (code 7): 0 and nothing stored; a stop
  // ends the loops early without an error.
  std::int32_t ComputeEntryPrices(const GPArrayF<double>& level, const GPArrayF<double>& offset,
                                  const GPArrayF<double>& offset2, const GPPrices& prices, std::int32_t marketRow,
                                  std::int32_t firstBar, std::int32_t lastBar,
                                  const std::atomic<std::int32_t>* continueFlag,
                                  const std::atomic<std::int32_t>* stopFlag, BuildRetErr& error);
  // The same for an exit of type 3, 4 or 8: a price, or a distance from the entry
  // price for a level of "Zero" and for the trailing stop.
  std::int32_t ComputeExitPrices(const GPArrayF<double>& level, const GPArrayF<double>& offset,
                                 const GPArrayF<double>& offset2, const GPPrices& prices, std::int32_t marketRow,
                                 std::int32_t firstBar, std::int32_t lastBar,
                                 const std::atomic<std::int32_t>* continueFlag,
                                 const std::atomic<std::int32_t>* stopFlag, BuildRetErr& error);
  // Makes row `marketRow` of the price series a copy of the series, adding empty
  // rows before it as needed. 0 when storage was refused.
  std::int32_t StorePriceSeries(const GPArrayF<double>& series, std::int32_t marketRow);
  // The same, handing `series`' block to the row (which gets the row's old block in return).
  std::int32_t KeepPriceSeries(GPArrayF<double>& series, std::int32_t marketRow);

  // The order record: 116 bytes now, older layouts by the archive's schema. The
  // side and price series are not stored; a failed load leaves the order unchanged.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "GPOrder"; }

 private:
  // Must-use indicators of one random creation: a working copy of the settings'
  // list and its count of open entries.
  struct MustUse {
    GPArrayF<std::int32_t> entries;
    std::int32_t open = 0;
  };
  // The open count, with a working copy of the entries only when one is open:
  // with none open the entries are never read, and every random order asks.
  static MustUse OpenMustUse(const GPSettings& settings);
  // Chooses a price level into `node`; returns the value type of its integer
  // parameter (14 for none).
  GPValType ChoosePriceNode(OrderNode& node, std::int32_t& rawPrice, std::int32_t& offsetRequired,
                            std::int32_t exitRanges, std::int32_t sideRules, MustUse& mustUse, std::int32_t keep,
                            const GPSettings& settings) const;
  void ChooseOffsetNode(std::int32_t offsetRequired, std::int32_t exitRanges, MustUse& mustUse, std::int32_t keep,
                        const GPSettings& settings);
  void SeparatePriceDifference(GPValType node3ValType, std::int32_t exitRanges, const GPSettings& settings);
  void Load(platform::Archive& archive);
};
