/*
 * Holds what one entry page shows and writes each change straight into the long or short half of
 * the strategy, chosen by the side. Fill reads the strategy into the public fields and must run
 * before the handlers, which index the condition and price lists it builds. Handlers for the price
 * go through Entry, which guarantees that element 0 exists, and then through Store, which sets the
 * order type. The condition is kept twice, as a number in the document and as a rule tree in the
 * genome, and ApplyEntryCondition rebuilds the tree from the chosen item.
 */
#include "editor/orders/EntryPage.h"

#include <cmath>

#include "core/UtilitiesNumberText.h"
#include "editor/conditions/OperandInputs.h"
#include "editor/document/EditorDocument.h"
#include "genome/QWGenome.h"
#include "platform/UserPrompts.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr double kConstantNoise = 1.1920928955078125e-07;

}  // namespace

std::int32_t& EntryPage::Number() {
  return side_ == 0 ? document_.doc.longEntryCond : document_.doc.shortEntryCond;
}
RuleTree& EntryPage::Tree() {
  return side_ == 0 ? document_.doc.genome.LongEntryTree : document_.doc.genome.ShortEntryTree;
}
GPArray<GPOrder>& EntryPage::Orders() {
  return side_ == 0 ? document_.doc.genome.LongOrders : document_.doc.genome.ShortOrders;
}
bool EntryPage::SideTraded() const {
  // MarketSides is 0 for long only, 1 for short only and 2 for both, so it can be compared with
  // the side directly.
  const std::int32_t sides = document_.doc.genome.CodeSettings.MarketSides;
  return sides == 2 || sides == side_;
}

GPOrder& EntryPage::Entry() {
  GPArray<GPOrder>& orders = Orders();
  // An empty list first gets a market entry, so even showing the page can add an order.
  if (orders.count == 0) StoreEntryOrder(orders, EntryKind::kMarket, EntryMethod::kFixedAmount, 0.0, side_);
  return orders[0];
}

void EntryPage::Modified() { document_.modified = true; }

std::wstring EntryPage::SignText() const {
  // A long limit and a short stop lie below the market and get the minus; a long stop and a short
  // limit get the plus.
  const bool minus = (kind == EntryKind::kLimit) == (side_ == 0);
  return minus ? L" - " : L" + ";
}

void EntryPage::Fill(std::int32_t hint) {
  // Hint 0 refills everything, 1 the include flag and conditions, 2 the conditions alone, and 3
  // also holds the number in range and rebuilds the tree.
  if (hint < 0 || hint > 3) return;
  if (hint <= 1) include = SideTraded();
  conditions = ConditionChoices(document_.doc.statements);
  // Clamped before the lookup, since deleted statements may have left the number too high: 5 with
  // three conditions left becomes 3.
  if (hint == 3) Number() = ClampConditionNumber(document_.doc.statements, Number());
  conditionIndex = ChoiceIndexOfNumber(conditions, Number());
  if (hint == 0) {
    for (std::int32_t p = 0; p < 3; ++p) priceTypes[p] = PriceNodeTypes(p, false, document_.doc.genome.CodeSettings);
    kind = ShownEntryKind(Orders(), SideTraded());
    const GPOrder& entry = Entry();
    // The amount field of the order means money, percent or X depending on its type, so only the
    // matching one is loaded and the others show zero.
    amount_ = percent_ = 0.0;
    double x = 0.0;
    method = EntryMethod::kFixedAmount;
    if (kind != EntryKind::kMarket) {
      method = ShownEntryMethod(entry.type);
      if (method == EntryMethod::kFixedAmount) amount_ = entry.amount;
      if (method == EntryMethod::kPercentage) percent_ = entry.amount;
    }
    // Price nodes count only for a calculated price; for other entries the lists stand at their
    // first item.
    const bool calculated = kind != EntryKind::kMarket && method == EntryMethod::kCalculated;
    pricePosition[0] = calculated ? PricePosition(priceTypes[0], entry.node1.nodeType) : 0;
    pricePosition[1] = calculated ? PricePosition(priceTypes[1], entry.node2.nodeType) : 0;
    pricePosition[2] = calculated ? PricePosition(priceTypes[2], entry.node3.nodeType) : 0;
    absDifference = calculated && entry.absDifference != 0;
    if (calculated) x = entry.amount;
    amountText = FormatSignificantMin2Decimals(amount_, 6, 1);
    percentText = FormatFixedDecimals(percent_, 2);
    // A temporary order carries X to the formatter, so the real entry's amount is not shown as X
    // when it is money or a percentage.
    GPOrder shown;
    shown.amount = x;
    xText = PriceConstantText(shown, pricePosition[1]);
  }
  if (hint == 3) ApplyEntryCondition();
  if (hint == 0 || (method == EntryMethod::kCalculated && kind != EntryKind::kMarket)) UpdatePreview();
}

void EntryPage::UpdatePreview() { preview = EntryPricePreview(document_, Entry(), side_); }

bool EntryPage::SetInclude(bool on) {
  std::int32_t& sides = document_.doc.genome.CodeSettings.MarketSides;
  const std::int32_t other = side_ == 0 ? 1 : 0;
  Modified();
  // Turning long on while only short trades (1) gives 2; turning it off again gives back 1.
  if (on) {
    if (sides == other) sides = 2;
  } else if (sides == 2) {
    sides = other;
  } else if (sides == side_) {
    platform::SendTextToMainWindow(kNoSideText);
    // The last traded side cannot be switched off; the flag is put back to true so the page agrees
    // with the strategy.
    include = true;
    return false;
  }
  include = on;
  return true;
}

void EntryPage::ApplyEntryCondition() {
  std::int32_t number = conditions.empty() ? 0 : conditions[static_cast<std::size_t>(conditionIndex)].number;
  if (number == 0) {
    Tree().RemoveAll();
    return;
  }
  // Built in a local tree, so the strategy's tree is replaced only after the build succeeds.
  RuleTree tree;
  std::vector<std::wstring> messages;
  if (ConditionTree(document_, number, tree, messages)) {
    Tree() = tree;
    return;
  }
  if (messages.empty()) return;  // no such condition: nothing changes
  for (const std::wstring& line : messages) platform::SendTextToMainWindow(line);
  // A condition that cannot be built falls back to None in the tree, the shown item and the stored
  // number alike.
  Tree().RemoveAll();
  conditionIndex = 0;
  Number() = 0;
}

bool EntryPage::ChooseCondition(std::int32_t item) {
  if (item < 0 || item >= static_cast<std::int32_t>(conditions.size())) return false;
  conditionIndex = item;
  const std::int32_t number = conditions[static_cast<std::size_t>(item)].number;
  // Compares numbers and not items, because items skip invalid conditions.
  if (number == Number()) return false;
  Number() = number;
  Modified();
  ApplyEntryCondition();
  return true;
}

void EntryPage::Store(EntryMethod chosen, double value) {
  method = chosen;
  StoreEntryOrder(Orders(), kind, chosen, value, side_);
}

bool EntryPage::ChooseKind(EntryKind chosen) {
  if (chosen == kind) return false;
  kind = chosen;
  Modified();
  GPOrder& entry = Entry();
  // For a market entry EntryOrderType returns the type it is given, so kEnterAtMarket has to be
  // passed in; otherwise the old stop or limit type would remain.
  entry.type = EntryOrderType(kind, method, kind == EntryKind::kMarket ? kEnterAtMarket : entry.type);
  if (kind != EntryKind::kMarket) UpdatePreview();
  return true;
}

bool EntryPage::ChooseMethod(EntryMethod chosen) {
  if (chosen == method) return false;
  // Each method gets back the value last shown for it, since the order itself has room for only
  // one.
  const double value = chosen == EntryMethod::kFixedAmount ? amount_
                       : chosen == EntryMethod::kPercentage ? percent_
                                                            : std::fabs(ReadNumberText(xText));
  Store(chosen, value);
  Modified();
  if (chosen == EntryMethod::kCalculated) UpdatePreview();
  return true;
}

bool EntryPage::EditAmount(const std::wstring& text) {
  amountText = text;
  amount_ = std::fabs(ReadNumberText(text));
  // Must be compared before Store overwrites the entry's amount.
  const bool changed = amount_ != Entry().amount;
  if (changed) Modified();
  Store(EntryMethod::kFixedAmount, amount_);
  return changed;
}

bool EntryPage::EditPercent(const std::wstring& text) {
  percentText = text;
  percent_ = std::fabs(ReadNumberText(text));
  const bool changed = percent_ != Entry().amount;
  if (changed) Modified();
  Store(EntryMethod::kPercentage, percent_);
  return changed;
}

bool EntryPage::EditX(const std::wstring& text) {
  xText = text;
  GPOrder& entry = Entry();
  const bool changed = SetPriceConstant(entry, ReadNumberText(text));
  if (changed) Modified();
  // SetPriceConstant works on the entry itself, so its amount is passed back unchanged and Store
  // only brings the type to the calculated one.
  Store(EntryMethod::kCalculated, entry.amount);
  UpdatePreview();
  return changed;
}

bool EntryPage::SetAbsDifference(bool on) {
  absDifference = on;
  GPOrder& entry = Entry();
  const bool changed = (entry.absDifference != 0) != on;
  if (changed) {
    entry.absDifference = on ? 1 : 0;
    Modified();
  }
  Store(EntryMethod::kCalculated, entry.amount);
  UpdatePreview();
  return changed;
}

bool EntryPage::ChoosePrice(std::int32_t price, std::int32_t position, const PriceInputsAsker& ask) {
  if (price < 0 || price > 2 || position < 0 || position >= static_cast<std::int32_t>(priceTypes[price].size()))
    return false;
  bool changed = position != pricePosition[price];
  if (changed) Modified();
  pricePosition[price] = position;
  const GPNodeType type = priceTypes[price][static_cast<std::size_t>(position)];
  GPOrder& entry = Entry();
  OrderNode& node = PriceNode(entry, price);
  if (NodeDescOf(type).arity > 0) {
    PriceNodeInputs inputs(type, node.inputType, node.param1, node.realParam);
    // Cancelling keeps the node's old inputs, but the chosen price type is still stored below.
    if (ask && ask(inputs)) {
      inputs.StoreInto(node);
      Modified();
      changed = true;
    }
  }
  node.nodeType = type;
  if (price == 1) KeepConstantOffset(entry);
  Store(EntryMethod::kCalculated, entry.amount);
  UpdatePreview();
  return changed;
}

bool EntryPage::EditPriceInputs(std::int32_t price, const PriceInputsAsker& ask) {
  if (price < 0 || price > 2 || priceTypes[price].empty()) return false;
  const GPNodeType type = priceTypes[price][static_cast<std::size_t>(pricePosition[price])];
  if (NodeDescOf(type).arity <= 0) return false;
  GPOrder& entry = Entry();
  OrderNode& node = PriceNode(entry, price);
  PriceNodeInputs inputs(type, node.inputType, node.param1, node.realParam);
  // Unlike in ChoosePrice, cancelling here leaves the entry untouched, as there is no new type to
  // store.
  if (!ask || !ask(inputs)) return false;
  inputs.StoreInto(node);
  Modified();
  Store(EntryMethod::kCalculated, entry.amount);
  UpdatePreview();
  return true;
}
