/*
 * Keeps one side's exit settings and its order list in step. Fill reads the list in the document's
 * genome into the page's fields; the handlers go the other way, storing the new setting, finding
 * the matching order and appending, overwriting or removing it at once. Index 0 of a list is the
 * entry's place, so the removals here require an index above 0. The constructor loads nothing, so
 * Fill(0) has to run before the fields mirror the document.
 */
#include "editor/orders/ExitPage.h"

#include <cmath>

#include "core/UtilitiesNumberText.h"
#include "editor/conditions/OperandInputs.h"
#include "editor/document/EditorDocument.h"
#include "editor/orders/ExitOrderEditing.h"
#include "editor/orders/OrderPricing.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "platform/UserPrompts.h"

namespace {

// Half a second as a fraction of a day (0.5 / 86400); times closer than this count as equal, so
// rounding is not taken for an edit.
constexpr double kSameTime = 5.787037037037037e-6;
// Indexed by stopMethod and targetMethod, so both tables must keep the order of the working
// copies.
constexpr GPOrderType kStopTypes[3] = {kProtectiveStopMoney, kProtectiveStopPercent, kProtectiveStopPrice};
constexpr GPOrderType kTargetTypes[3] = {kExitAtTargetMoney, kExitAtTargetPercent, kExitAtTargetPrice};

std::int32_t MethodOf(GPOrderType type, const GPOrderType (&types)[3]) {
  return type == types[0] ? 0 : type == types[1] ? 1 : 2;
}

}  // namespace

GPOrderType SimpleExitType(SimpleExit exit) {
  switch (exit) {
    case SimpleExit::kBars: return kExitAfterBars;
    case SimpleExit::kBarsProfit: return kExitAfterBarsProfit;
    case SimpleExit::kBarsLoss: return kExitAfterBarsLoss;
    case SimpleExit::kEndOfDay: return kExitEndOfDay;
    case SimpleExit::kEndOfWeek: return kExitEndOfWeek;
  }
  return kExitEndOfDay;
}

ExitPage::ExitPage(EditorDocument& document, std::int32_t side) : document_(document), side_(side) {
  for (std::int32_t m = 0; m < 3; ++m) {
    stopCopies[m] = GPOrder(side);
    targetCopies[m] = GPOrder(side);
  }
}

GPArray<GPOrder>& ExitPage::Orders() {
  return side_ == 0 ? document_.doc.genome.LongOrders : document_.doc.genome.ShortOrders;
}
RuleTree& ExitPage::Tree() { return side_ == 0 ? document_.doc.genome.LongExitTree : document_.doc.genome.ShortExitTree; }
std::int32_t& ExitPage::Number() { return side_ == 0 ? document_.doc.longExitCond : document_.doc.shortExitCond; }

// Hands over all trailing values whatever the type; SetExitOrder picks those it uses: floor_ and
// percent_ for a money trailing stop, multiplier_, percent_ and the count for an ATR one.
GPOrder ExitPage::NewOrder(GPOrderType type, std::int32_t count) const {
  GPOrder order(side_);
  SetExitOrder(order, type, floor_, percent_, multiplier_, count, document_.doc.genome.CodeSettings);
  return order;
}

void ExitPage::ShowValues() {
  percentText = FormatFixedDecimals(percent_, 2);
  floorText = FormatSignificantMin2Decimals(floor_, 6, 1);
  multiplierText = FormatFixedDecimals(multiplier_, 4);
}

// Hint 0 reloads everything; 1 and 2 refresh only the condition choices and index; 3 also clamps
// the condition number and rebuilds the exit tree from the current statements. Other hints are
// ignored.
void ExitPage::Fill(std::int32_t hint) {
  if (hint < 0 || hint > 3) return;
  GPArray<GPOrder>& orders = Orders();
  if (hint == 0) {
    stopOn = HasStopExit(orders) != 0;
    targetOn = HasTargetExit(orders) != 0;
    const std::int32_t money = FindOrderOfType(kTrailingStopMoney, orders);
    const std::int32_t atr = FindOrderOfType(kTrailingStopATR, orders);
    trailingOn = money > 0 || atr > 0;
    for (std::int32_t k = 0; k < 5; ++k)
      simpleOn[k] = FindOrderOfType(SimpleExitType(static_cast<SimpleExit>(k)), orders) > 0;
    timeOn = FindOrderOfType(kExitAfterTime, orders) > 0;
    conditionOn = FindOrderOfType(kExitAtMarket, orders) > 0;
    // Cleared so that a list without a trailing stop leaves no old values; atrFloor stays and
    // decides the kind of the next stop ticked on.
    percent_ = floor_ = multiplier_ = 0.0;
    atrLength = 0;
    if (trailingOn) {
      const GPOrder& trailing = orders[money > 0 ? money : atr];
      percent_ = trailing.secondAmount;
      atrFloor = money <= 0;
      if (atrFloor) {
        multiplier_ = trailing.amount;
        atrLength = trailing.node2.param1;
      } else {
        floor_ = trailing.amount;
      }
    }
    ShowValues();
    for (std::int32_t k = 0; k < 3; ++k) {
      const std::int32_t i = FindOrderOfType(SimpleExitType(static_cast<SimpleExit>(k)), orders);
      bars[k] = simpleOn[k] && i >= 0 ? orders[i].node1.param1 : 0;
    }
    const platform::DateTime& stored = document_.doc.genome.CodeSettings.ExitTime;
    exitTime = stored.GetStatus() == platform::DateTime::Valid ? stored : platform::DateTime(0.0);
  }
  conditions = ConditionChoices(document_.doc.statements);
  if (hint == 3) Number() = ClampConditionNumber(document_.doc.statements, Number());
  conditionIndex = ChoiceIndexOfNumber(conditions, Number());
  if (hint == 0) {
    stopMethod = targetMethod = 0;
    // Only the copy of the method in use is overwritten, so values entered for the other two
    // survive a reload; without a stop after the entry all three are reset.
    const std::int32_t stop = FindProtectiveStop(orders);
    if (stop < 1) {
      for (GPOrder& copy : stopCopies) copy.Reset();
    } else {
      stopMethod = MethodOf(orders[stop].type, kStopTypes);
      stopCopies[stopMethod] = orders[stop];
    }
    const std::int32_t target = FindTargetExit(orders);
    if (target < 1) {
      for (GPOrder& copy : targetCopies) copy.Reset();
    } else {
      targetMethod = MethodOf(orders[target].type, kTargetTypes);
      targetCopies[targetMethod] = orders[target];
    }
  }
  // Must come last: a condition that fails to build sets conditionIndex to 0, which the lookup
  // above would overwrite.
  if (hint == 3) ApplyExitCondition();
}

// On success only the tree is replaced. A number of 0 or an invalid condition takes the whole
// condition exit away: the tree, the market exit after the entry, the tick, the choice and the
// number go together, so they cannot disagree.
void ExitPage::ApplyExitCondition() {
  const std::int32_t number = Number();
  RuleTree tree;
  std::vector<std::wstring> messages;
  if (number > 0 && ConditionTree(document_, number, tree, messages)) {
    Tree() = tree;
    return;
  }
  for (const std::wstring& line : messages) platform::SendTextToMainWindow(line);
  Tree().RemoveAll();
  GPArray<GPOrder>& orders = Orders();
  if (const std::int32_t i = FindOrderOfType(kExitAtMarket, orders); i > 0) orders.RemoveAt(i);
  conditionOn = false;
  conditionIndex = 0;
  Number() = 0;
}

// Ticking appends the current method's copy only when no stop is found, which avoids duplicates;
// unticking keeps the copies for the next tick.
bool ExitPage::SetStop(bool on) {
  stopOn = on;
  document_.modified = true;
  GPArray<GPOrder>& orders = Orders();
  const std::int32_t i = FindProtectiveStop(orders);
  if (on && i < 0) {
    GPOrder stop = stopCopies[stopMethod];
    // The copy may still be a fresh or reset order, so the method decides its type.
    stop.type = kStopTypes[stopMethod];
    AddExitOrder(orders, stop, side_);
  } else if (!on && i > 0) {
    orders.RemoveAt(i);
  }
  return true;
}

bool ExitPage::SetTarget(bool on) {
  targetOn = on;
  document_.modified = true;
  GPArray<GPOrder>& orders = Orders();
  const std::int32_t i = FindTargetExit(orders);
  if (on && i < 0) {
    GPOrder target = targetCopies[targetMethod];
    target.type = kTargetTypes[targetMethod];
    AddExitOrder(orders, target, side_);
  } else if (!on && i > 0) {
    orders.RemoveAt(i);
  }
  return true;
}

// An existing stop is overwritten at its index even when its type changes, which keeps the list
// order and adds no second stop. A method outside 0..2 becomes 0.
void ExitPage::StoreStopDetails(const GPOrder copies[3], std::int32_t method) {
  for (std::int32_t m = 0; m < 3; ++m) stopCopies[m] = copies[m];
  stopMethod = method >= 0 && method < 3 ? method : 0;
  GPOrder stop = stopCopies[stopMethod];
  stop.type = kStopTypes[stopMethod];
  GPArray<GPOrder>& orders = Orders();
  const std::int32_t i = FindProtectiveStop(orders);
  if (i < 0) AddExitOrder(orders, stop, side_);
  else orders[i] = stop;
  stopOn = true;
  document_.modified = true;
}

void ExitPage::StoreTargetDetails(const GPOrder copies[3], std::int32_t method) {
  for (std::int32_t m = 0; m < 3; ++m) targetCopies[m] = copies[m];
  targetMethod = method >= 0 && method < 3 ? method : 0;
  GPOrder target = targetCopies[targetMethod];
  target.type = kTargetTypes[targetMethod];
  GPArray<GPOrder>& orders = Orders();
  const std::int32_t i = FindTargetExit(orders);
  if (i < 0) AddExitOrder(orders, target, side_);
  else orders[i] = target;
  targetOn = true;
  document_.modified = true;
}

// Rebuilds the whole order from the page's values and puts it in place of the trailing stop found,
// so changing the floor kind converts that stop instead of adding another.
bool ExitPage::StoreTrailing(bool atr) {
  GPArray<GPOrder>& orders = Orders();
  const GPOrder trailing = NewOrder(atr ? kTrailingStopATR : kTrailingStopMoney, atrLength);
  const std::int32_t i = FindTrailingStop(orders);
  if (i <= 0) AddExitOrder(orders, trailing, side_);
  else orders[i] = trailing;
  trailingOn = true;
  document_.modified = true;
  ShowValues();
  return true;
}

bool ExitPage::SetTrailing(bool on) {
  trailingOn = on;
  document_.modified = true;
  if (on) return StoreTrailing(atrFloor);
  GPArray<GPOrder>& orders = Orders();
  if (const std::int32_t i = FindTrailingStop(orders); i > 0) orders.RemoveAt(i);
  return true;
}

// The sign is dropped, so -25 becomes 25. An existing trailing stop has only its second amount
// patched; without one, a changed percentage creates the stop in the current floor kind and ticks
// the box.
bool ExitPage::EditPercent(const std::wstring& text) {
  percentText = text;
  const double typed = std::fabs(ReadNumberText(text));
  const bool changed = typed != percent_;
  percent_ = typed;
  GPArray<GPOrder>& orders = Orders();
  const std::int32_t i = FindTrailingStop(orders);
  if (i <= 0) return changed && StoreTrailing(atrFloor);
  if (orders[i].secondAmount == percent_) return false;
  orders[i].secondAmount = percent_;
  document_.modified = true;
  return true;
}

bool ExitPage::ChooseFloor(bool atr) {
  if (atr == atrFloor) return false;
  atrFloor = atr;
  return StoreTrailing(atr);
}

// A new money floor implies the money kind. The comparison comes first, so retyping the same
// amount leaves even an ATR stop as it is.
bool ExitPage::EditFloor(const std::wstring& text) {
  floorText = text;
  const double typed = std::fabs(ReadNumberText(text));
  if (typed == floor_) return false;
  floor_ = typed;
  atrFloor = false;
  return StoreTrailing(false);
}

bool ExitPage::EditMultiplier(const std::wstring& text) {
  multiplierText = text;
  const double typed = std::fabs(ReadNumberText(text));
  if (typed == multiplier_) return false;
  multiplier_ = typed;
  atrFloor = true;
  return StoreTrailing(true);
}

bool ExitPage::EditAtrLength(std::int32_t length) {
  if (length == atrLength) return false;
  atrLength = length;
  atrFloor = true;
  return StoreTrailing(true);
}

// Unticking leaves bars[k] alone, so the count returns with the next tick. The end-of-day and
// end-of-week kinds have no count and pass 0.
bool ExitPage::SetSimple(SimpleExit exit, bool on) {
  const auto k = static_cast<std::size_t>(exit);
  simpleOn[k] = on;
  document_.modified = true;
  GPArray<GPOrder>& orders = Orders();
  const GPOrderType type = SimpleExitType(exit);
  const std::int32_t i = FindOrderOfType(type, orders);
  const std::int32_t count = k < 3 ? bars[k] : 0;
  if (on) {
    if (i < 1) AddExitOrder(orders, NewOrder(type, count), side_);
    else if (k < 3) orders[i].node1.param1 = count;
  } else if (i > 0) {
    orders.RemoveAt(i);
  }
  return true;
}

// Changing N switches the exit on if its order is missing. Kinds 3 and 4 are refused because bars
// has three slots.
bool ExitPage::EditBars(SimpleExit exit, std::int32_t count) {
  const auto k = static_cast<std::size_t>(exit);
  if (k >= 3) return false;
  const bool changed = count != bars[k];
  bars[k] = count;
  GPArray<GPOrder>& orders = Orders();
  const GPOrderType type = SimpleExitType(exit);
  const std::int32_t i = FindOrderOfType(type, orders);
  if (!changed) return false;
  if (i > 0) orders[i].node1.param1 = count;
  else {
    AddExitOrder(orders, NewOrder(type, count), side_);
    simpleOn[k] = true;
  }
  document_.modified = true;
  return true;
}

bool ExitPage::SetTime(bool on) {
  timeOn = on;
  document_.modified = true;
  SetTimeExit(document_.doc.genome, side_, on);
  return true;
}

// Only the time of day counts, placed on day 0: 15:30:00 becomes about 0.6458. One second is about
// 0.0000116 of a day, above kSameTime, so a one-second edit registers.
bool ExitPage::EditTime(const platform::DateTime& time) {
  platform::DateTime& stored = document_.doc.genome.CodeSettings.ExitTime;
  platform::DateTime pure(0.0);
  pure.SetTime(time.GetHour(), time.GetMinute(), time.GetSecond());
  if (stored.GetStatus() == platform::DateTime::Valid && std::fabs(stored.Value() - pure.Value()) < kSameTime)
    return false;
  stored = pure;
  exitTime = pure;
  timeOn = true;
  document_.modified = true;
  SetTimeExit(document_.doc.genome, side_, true);
  return true;
}

// With a condition chosen its tree is built at once, and a failed build clears the tick again.
// Unticking leaves the number and index, so a later tick restores the same condition.
bool ExitPage::SetCondition(bool on) {
  conditionOn = on;
  document_.modified = true;
  GPArray<GPOrder>& orders = Orders();
  const std::int32_t i = FindOrderOfType(kExitAtMarket, orders);
  if (on) {
    if (i < 0) AddExitOrder(orders, NewOrder(kExitAtMarket, 0), side_);
    if (conditionIndex > 0) ApplyExitCondition();
  } else if (i > 0) {
    orders.RemoveAt(i);
    Tree().RemoveAll();
  }
  return true;
}

// The number is stored before ApplyExitCondition, which reads it. The market exit is added first
// too; if the number is 0 or the condition invalid, that call removes it again and clears the
// tick.
bool ExitPage::ChooseCondition(std::int32_t item) {
  if (item < 0 || item >= static_cast<std::int32_t>(conditions.size())) return false;
  const std::int32_t number = conditions[static_cast<std::size_t>(item)].number;
  if (number == Number()) return false;
  conditionIndex = item;
  Number() = number;
  document_.modified = true;
  conditionOn = true;
  GPArray<GPOrder>& orders = Orders();
  if (FindOrderOfType(kExitAtMarket, orders) < 0) AddExitOrder(orders, NewOrder(kExitAtMarket, 0), side_);
  ApplyExitCondition();
  return true;
}
