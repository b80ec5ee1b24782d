#pragma once
// One entry page of the Orders tab without its widgets (side 0 "Long Entry", 1
// "Short Entry"): whether the side trades, the condition that gates the entry, and
// the entry order (market, stop or limit; fixed amount, percentage or calculated
// price). Every handler writes into the document's strategy at once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/orders/ConditionChoices.h"
#include "editor/orders/EntryOrderRules.h"
#include "editor/orders/OrderPricing.h"

class EditorDocument;

// Asks the inputs of a price node; false when cancelled.
using PriceInputsAsker = std::function<bool(PriceNodeInputs& inputs)>;

class EntryPage {
 public:
  EntryPage(EditorDocument& document, std::int32_t side) : document_(document), side_(side) {}

  // Shows the document's state for an update hint (0, 1, 3).
  void Fill(std::int32_t hint);

  std::int32_t side() const { return side_; }
  bool include = false;
  std::vector<ConditionChoice> conditions;
  std::int32_t conditionIndex = 0;  // item of `conditions`
  EntryKind kind = EntryKind::kMarket;
  EntryMethod method = EntryMethod::kFixedAmount;
  std::wstring amountText, percentText, xText;
  std::vector<GPNodeType> priceTypes[3];
  std::int32_t pricePosition[3] = {0, 0, 0};
  bool absDifference = false;
  std::wstring preview;
  std::wstring SignText() const;
  bool PriceControlsEnabled() const { return kind != EntryKind::kMarket; }

  // The handlers; true when the strategy changed.
  bool SetInclude(bool on);
  bool ChooseCondition(std::int32_t item);
  bool ChooseKind(EntryKind chosen);
  bool ChooseMethod(EntryMethod chosen);
  bool EditAmount(const std::wstring& text);
  bool EditPercent(const std::wstring& text);
  bool EditX(const std::wstring& text);
  bool SetAbsDifference(bool on);
  bool ChoosePrice(std::int32_t price, std::int32_t position, const PriceInputsAsker& ask);
  bool EditPriceInputs(std::int32_t price, const PriceInputsAsker& ask);

  GPOrder& Entry();

 private:
  std::int32_t& Number();
  RuleTree& Tree();
  GPArray<GPOrder>& Orders();
  bool SideTraded() const;
  void ApplyEntryCondition();
  void Store(EntryMethod chosen, double value);
  void UpdatePreview();
  void Modified();

  EditorDocument& document_;
  std::int32_t side_;
  double amount_ = 0.0, percent_ = 0.0;
};

// The message when a change would leave no side traded.
inline constexpr const wchar_t* kNoSideText = L"Must have an entry for at least one side of market.";
