/*
 * Turns the edits of the position sizing controls into changes of the code settings in the
 * document's genome, and formats those settings for display. An edit is first compared with what
 * is stored, then either refused with a message box or written together with the document's
 * modified flag. The real-number values share one path that looks up the field, its decimals and
 * its sizing method in a slot, so storing such a value can switch the method as well. The results
 * tell the caller whether something was stored and, for typed values, which text the box must show
 * instead.
 */
#include "editor/sizing/PositionSizingRules.h"

#include <cmath>

#include "core/UtilitiesNumberText.h"
#include "data/GPSettings.h"
#include "editor/document/EditorDocument.h"
#include "platform/LocaleCrt.h"
#include "platform/UserPrompts.h"

namespace {

// Smaller differences are the float noise of the text round trip, not an edit.
constexpr double kValueNoise = 1.0 / (1 << 23);
constexpr const wchar_t* kSizingCaption = L"Position Sizing";

// Hands out a reference into the document, so a write through it changes the strategy at once;
// whoever writes must also set the modified flag.
GPSettings& Settings(EditorDocument& document) { return document.doc.genome.CodeSettings; }

// The member pointer lets SizingValueText and EditSizingValue handle all the values with the same
// code: settings.*slot.field reads or writes the chosen one.
struct ValueSlot {
  double GPSettings::*field;
  int decimals;
  std::int32_t method;  // selected when the value is stored; -1 for none
};

ValueSlot SlotOf(SizingValue value) {
  switch (value) {
    case SizingValue::kStartingEquity: return {&GPSettings::StartingEquity, 2, -1};
    case SizingValue::kConstantValue: return {&GPSettings::ConstValueParam, 2, 1};
    case SizingValue::kEquityPercent: return {&GPSettings::EquityPctParam, 3, 2};
    case SizingValue::kFixedFractional: return {&GPSettings::FixedFracParam, 3, 3};
    case SizingValue::kFixedRatioDelta: return {&GPSettings::FixedRatioParam, 2, 4};
    case SizingValue::kEquityPerShare: return {&GPSettings::EquityPerShareParam, 2, 5};
  }
  return {&GPSettings::StartingEquity, 2, -1};
}

// Compares with the raw stored number, not with the one ShownSizingMethod reports: a stored 9 is
// shown as method 0, yet selecting 0 still writes it and marks the document modified.
void SelectMethod(EditorDocument& document, std::int32_t method) {
  if (Settings(document).SizingMethod == method) return;
  Settings(document).SizingMethod = method;
  document.modified = true;
}

void Refuse(const wchar_t* text) {
  platform::ShowMessageBox(kSizingCaption, text, platform::kMbOk, platform::kMbIconExclamation);
}

}  // namespace

std::wstring SizingMethodTooltip(std::int32_t method) {
  static const wchar_t* const kTips[kSizingMethodCount] = {
      L"Fixed Size\nThe specified size (shares/contracts) is used for each trade. Example: 100 shares per trade.",
      L"Constant Value\nEach trade is sized so position has specified value. Example: $1000 per trade.",
      L"Percent of Equity\nPrimarily for stocks. Number of shares is chosen so that position value is equal to "
      L"specified % of equity. Example: 25% of equity.",
      L"Fixed Fractional\nSpecified percent of account equity is risked on each trade. Depends on risk per "
      L"share/contract. Example: 4% of equity.",
      L"Fixed Ratio\nThe key parameter is the delta, which is the amount of profit per share/contract to increase "
      L"the position size by 1. Example: $7500 per contract.",
      L"Fixed Amount of Equity\nOne share/contract is taken for each specified amount of equity. Example: 1 "
      L"contract per $5000.",
  };
  return method >= 0 && method < kSizingMethodCount ? kTips[method] : std::wstring();
}

std::int32_t ShownSizingMethod(const GPSettings& settings) {
  return settings.SizingMethod >= 1 && settings.SizingMethod <= 5 ? settings.SizingMethod : 0;
}

std::wstring SizingValueText(const GPSettings& settings, SizingValue value) {
  const ValueSlot slot = SlotOf(value);
  return FormatFixedDecimals(settings.*slot.field, slot.decimals);
}

std::int32_t ShownFixedSize(const GPSettings& settings) {
  const double size = std::trunc(settings.FixedSizeParam);
  // The cast below is defined only for values that fit 32 bits. The negated test also catches NaN,
  // for which both comparisons are false. So 3000000000.0 and NaN show as 0, while -2.7 has become
  // -2 and passes.
  if (!(size > -2147483648.0 && size < 2147483648.0)) return 0;
  return static_cast<std::int32_t>(size);
}

bool ChooseSizingMethod(EditorDocument& document, std::int32_t method) {
  if (method < 0 || method >= kSizingMethodCount || Settings(document).SizingMethod == method) return false;
  SelectMethod(document, method);
  return true;
}

SizingEdit EditSizingValue(EditorDocument& document, SizingValue value, std::string_view text) {
  const ValueSlot slot = SlotOf(value);
  GPSettings& settings = Settings(document);
  double typed = 0.0;
  if (platform::CrtLocale::Classic().ReadDouble(text, typed) == platform::CrtLocale::ReadStatus::OutOfRange)
    return {false, FormatFixedDecimals(typed, slot.decimals)};
  // Leaving a box without changing its value stores nothing and asks nothing,
  // also when the stored value is one the next check would refuse.
  if (!(std::fabs(typed - settings.*slot.field) > kValueNoise)) return {};
  // This check follows the no-change test, so it only meets a value that differs from the stored
  // one.
  if ((value == SizingValue::kFixedRatioDelta || value == SizingValue::kEquityPerShare) && !(typed > 0.0)) {
    // The generated code divides by these.
    Refuse(value == SizingValue::kFixedRatioDelta ? L"The delta must be greater than 0."
                                                  : L"The equity per share/contract must be greater than 0.");
    // Nothing has been written yet, so this text is the old value and puts it back in the box:
    // after 0 is typed over a delta of 7500, the box reads 7500.00.
    return {false, FormatFixedDecimals(settings.*slot.field, slot.decimals)};
  }
  settings.*slot.field = typed;
  document.modified = true;
  // Reached only when a new value was stored, so retyping a method's present value does not select
  // that method. The starting equity carries -1 and leaves the method alone.
  if (slot.method >= 0) SelectMethod(document, slot.method);
  return {true, {}};
}

bool EditFixedSize(EditorDocument& document, std::int32_t size) {
  // The comparison uses the truncated size on display: with 100.5 stored, leaving the box at 100
  // keeps both the 100.5 and the method in use.
  if (size == ShownFixedSize(Settings(document))) return false;
  Settings(document).FixedSizeParam = size;
  // Needed besides SelectMethod, which leaves the flag alone when Fixed Size is already the
  // method.
  document.modified = true;
  SelectMethod(document, 0);
  return true;
}

bool EditMinimumSize(EditorDocument& document, std::int32_t size) {
  GPSettings& settings = Settings(document);
  if (size == settings.MinSize) return false;
  // Equal limits are accepted: with a maximum of 500, a minimum of 500 is stored and 501 is
  // refused.
  if (size > settings.MaxSize) {
    Refuse(L"The minimum number of shares/contracts cannot exceed the maximum.");
    return false;
  }
  settings.MinSize = size;
  document.modified = true;
  return true;
}

bool EditMaximumSize(EditorDocument& document, std::int32_t size) {
  GPSettings& settings = Settings(document);
  if (size == settings.MaxSize) return false;
  // Mirrors the check in EditMinimumSize, so the order of two edits matters: going from 1..100 to
  // 200..300, the maximum has to be stored first, since a minimum of 200 is refused while the
  // maximum is 100.
  if (size < settings.MinSize) {
    Refuse(L"The maximum number of shares/contracts cannot be less than the minimum.");
    return false;
  }
  settings.MaxSize = size;
  document.modified = true;
  return true;
}

bool EditRoundingStep(EditorDocument& document, std::int32_t step) {
  GPSettings& settings = Settings(document);
  if (step == settings.SizeIncrement) return false;
  settings.SizeIncrement = step;
  // Happens only when the step differs; entering the stored step again returns earlier and leaves
  // rounding as it was.
  settings.RoundSize = 1;
  document.modified = true;
  return true;
}

bool EditRoundingOn(EditorDocument& document, bool on) {
  GPSettings& settings = Settings(document);
  // The flag is a number, and any nonzero value counts as on, so switching on over a stored 2
  // changes nothing instead of rewriting it as 1.
  if ((settings.RoundSize != 0) == on) return false;
  settings.RoundSize = on ? 1 : 0;
  document.modified = true;
  return true;
}

bool EditAccumulateEquity(EditorDocument& document, bool on) {
  GPSettings& settings = Settings(document);
  if ((settings.AccumulateEquity != 0) == on) return false;
  settings.AccumulateEquity = on ? 1 : 0;
  document.modified = true;
  return true;
}
