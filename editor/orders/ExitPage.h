#pragma once
// One exit page of the Orders tab without its widgets (side 0 "Long Exit", 1
// "Short Exit"): the ten exit kinds behind their check boxes and edits, each
// written into the side's order list at once.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/orders/ConditionChoices.h"
#include "platform/DateTime.h"
#include "rules/GPOrder.h"

class EditorDocument;

// The exit kinds that are one order of one type.
enum class SimpleExit { kBars, kBarsProfit, kBarsLoss, kEndOfDay, kEndOfWeek };

class ExitPage {
 public:
  ExitPage(EditorDocument& document, std::int32_t side);

  void Fill(std::int32_t hint);

  std::int32_t side() const { return side_; }
  bool stopOn = false, targetOn = false, trailingOn = false, timeOn = false, conditionOn = false;
  bool simpleOn[5] = {};
  std::int32_t bars[3] = {};       // N of the three bar-count exits
  bool atrFloor = false;           // the trailing stop's floor kind
  std::wstring percentText, floorText, multiplierText;
  std::int32_t atrLength = 0;
  platform::DateTime exitTime;     // as the time control shows it
  std::vector<ConditionChoice> conditions;
  std::int32_t conditionIndex = 0;
  // Working copies of the stop and target methods: fixed amount, percentage, price.
  GPOrder stopCopies[3], targetCopies[3];
  std::int32_t stopMethod = 0, targetMethod = 0;

  // The handlers; true when the strategy changed.
  bool SetStop(bool on);
  bool SetTarget(bool on);
  // After the details dialog's OK: its copies and method are stored.
  void StoreStopDetails(const GPOrder copies[3], std::int32_t method);
  void StoreTargetDetails(const GPOrder copies[3], std::int32_t method);
  bool SetTrailing(bool on);
  bool EditPercent(const std::wstring& text);
  bool ChooseFloor(bool atr);
  bool EditFloor(const std::wstring& text);
  bool EditMultiplier(const std::wstring& text);
  bool EditAtrLength(std::int32_t length);
  bool SetSimple(SimpleExit exit, bool on);
  bool EditBars(SimpleExit exit, std::int32_t count);
  bool SetTime(bool on);
  bool EditTime(const platform::DateTime& time);
  bool SetCondition(bool on);
  bool ChooseCondition(std::int32_t item);

 private:
  GPArray<GPOrder>& Orders();
  RuleTree& Tree();
  std::int32_t& Number();
  GPOrder NewOrder(GPOrderType type, std::int32_t count) const;
  bool StoreTrailing(bool atr);
  void ApplyExitCondition();
  void ShowValues();

  EditorDocument& document_;
  std::int32_t side_;
  double percent_ = 0.0, floor_ = 0.0, multiplier_ = 0.0;
};

GPOrderType SimpleExitType(SimpleExit exit);
