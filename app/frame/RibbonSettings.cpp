/*
 * Turns what the user types or picks in the ribbon's setting controls into values in GPSettings
 * and reports the outcome. The Enter functions parse text through ReadRibbonNumber, the
 * whole-number ones by way of ReadWhole, then apply their limits, store the value and format the
 * text the control shows next. The Select functions return false when nothing changes, so that the
 * document is not marked modified for nothing. No state is kept here, but the minimum and maximum
 * sizes bound each other, so the order in which they are entered matters.
 */
#include "app/frame/RibbonSettings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>
#include <string>

#include "core/UtilitiesLocale.h"
#include "data/GPSettings.h"
#include "genome/GenomeTexts.h"
#include "platform/LocaleNumberFormat.h"
#include "platform/LocaleUser.h"
#include "platform/WideString.h"
#include "rules/CodeTypeQueries.h"

namespace {

// Indexed by gallery position, so the order is significant: item 5 gives code type 3. Only the
// first kGalleryItemsShown entries can be found in reverse; code type 1, at position 6, therefore
// has no item to select.
constexpr std::array<std::int32_t, 11> kGalleryCodeTypes{0, 9, 8, 4, 2, 3, 1, 5, 6, 7, 10};
constexpr int kGalleryItemsShown = 6;
// Reals the user re-enters count as unchanged within this.
constexpr double kSameValue = 1.1920928955078125e-7;

bool Differs(double a, double b) { return std::fabs(a - b) > kSameValue; }

// Text that is no number reads as 0; the callers clamp it.
std::int32_t ReadWhole(std::wstring_view text, std::uint32_t lcid) {
  // The fraction is dropped towards zero, so 2.9 gives 2 and -2.9 gives -2. The limits are applied
  // while the value is still a double, because converting an out-of-range double to an integer is
  // undefined.
  double value = 0;
  if (!ReadRibbonNumber(text, lcid, value)) return 0;
  value = std::trunc(value);
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Shared end of the three size edits. The comparison must come before the assignment, and the text
// is rebuilt even when nothing changed, so that a typed value that was cut or clamped is replaced
// by the one in force.
RibbonEdit StoreSize(std::int32_t& setting, std::int32_t value, std::uint32_t lcid) {
  RibbonEdit edit;
  edit.stored = setting != value;
  setting = value;
  edit.text = SizeText(value, lcid);
  return edit;
}

}  // namespace

std::int32_t CodeTypeOfGalleryItem(int item) {
  if (item < 0 || item >= static_cast<int>(kGalleryCodeTypes.size())) return -1;
  return kGalleryCodeTypes[static_cast<std::size_t>(item)];
}

int GalleryItemOfCodeType(std::int32_t codeType) {
  for (int i = 0; i < kGalleryItemsShown; ++i)
    if (kGalleryCodeTypes[static_cast<std::size_t>(i)] == codeType) return i;
  return -1;
}

// Copies the digits into a plain string and lets std::from_chars judge the result. With ',' for
// groups and '.' as the decimal separator, "($1,234.50)" becomes "1234.50" with the bracket flag
// set and gives -1234.5. `value` is written only on success.
bool ReadRibbonNumber(std::wstring_view text, std::uint32_t lcid, double& value) {
  platform::NumberFormatRules rules;
  if (!platform::LocaleNumberRules(lcid, rules))
    platform::LocaleNumberRules(platform::kFallbackLocaleId, rules);
  const std::wstring_view decimal = rules.decimalSeparator;
  const std::wstring_view group = rules.thousandSeparator;

  // The digits with '.' as the point; signs and brackets may stand on either side
  // of a currency symbol, so they are gathered from the whole text.
  std::string plain;
  // afterNumber goes up at the first sign, bracket or symbol behind a digit; a digit after that
  // refuses the text, as in "5-3", while "5-" still reads as -5.
  bool negative = false, bracket = false, seenDigit = false, seenPoint = false, afterNumber = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') {
      if (afterNumber) return false;  // two numbers in one text
      plain += static_cast<char>(c);
      seenDigit = true;
      ++i;
    } else if (seenDigit && !afterNumber && !decimal.empty() && text.substr(i, decimal.size()) == decimal &&
               !seenPoint) {
      plain += '.';
      seenPoint = true;
      i += decimal.size();
    } else if (seenDigit && !afterNumber && !seenPoint && !group.empty() && text.substr(i, group.size()) == group &&
               i + group.size() < text.size() && std::iswdigit(text[i + group.size()])) {
      // A group separator is skipped only between digits. Where the separator is a blank, the one
      // before a trailing currency symbol thus falls through and ends the number.
      i += group.size();
    } else if (c == L'-') {
      if (negative) return false;
      negative = true;
      afterNumber = afterNumber || seenDigit;
      ++i;
    } else if (c == L'(' || c == L')') {
      // Either bracket sets the flag, and it is combined with the minus by "or", so "(-5)" is -5
      // and not 5.
      bracket = true;
      afterNumber = afterNumber || seenDigit;
      ++i;
    } else if (std::iswdigit(c)) {
      return false;
    } else if (std::iswalnum(c) && !std::iswupper(c) && c < 0x80) {
      return false;  // letters other than a currency code are no number
    } else {
      afterNumber = afterNumber || seenDigit;  // currency symbol, '%', blanks
      ++i;
    }
  }
  if (!seenDigit) return false;
  double parsed = 0;
  // from_chars expects '.' whatever the C locale is, which is why the locale's separator was
  // replaced above. Leftover characters and values out of double's range are refused.
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(parsed)) return false;
  value = (negative || bracket) ? -parsed : parsed;
  return true;
}

bool SelectMarketSides(GPSettings& settings, std::int32_t sides) {
  if (settings.MarketSides == sides) return false;
  settings.MarketSides = sides;
  return true;
}

bool SetSwitch(std::int32_t& setting, std::int32_t on) {
  if (setting == on) return false;
  setting = on;
  return true;
}

// An item outside the table changes nothing. The market-sides rule is applied even if the code
// type was already selected, so the result can be true for that reason alone.
bool SelectCodeTypeItem(GPSettings& settings, int item, bool& sidesChanged) {
  sidesChanged = false;
  const std::int32_t codeType = CodeTypeOfGalleryItem(item);
  if (codeType < 0) return false;
  bool changed = false;
  if (settings.CodeType != codeType) {
    settings.CodeType = codeType;
    changed = true;
  }
  // AmiBroker strategies trade one side only.
  if (codeType == kCodeAFL && settings.MarketSides == 2) {
    settings.MarketSides = 0;
    sidesChanged = changed = true;
  }
  return changed;
}

std::wstring StartingEquityText(const GPSettings& settings, std::uint32_t lcid) {
  return FormatLocaleNumber(settings.StartingEquity, 1, 1, lcid);
}

// Unlike the size edits, unreadable text does not count as 0: the old equity stays. The text is
// formatted after the store, so it shows the new value or, on refusal, the old one.
RibbonEdit EnterStartingEquity(GPSettings& settings, std::wstring_view text, std::uint32_t lcid) {
  RibbonEdit edit;
  double value = 0;
  if (!ReadRibbonNumber(text, lcid, value)) {
    edit.refused = true;
  } else if (Differs(value, settings.StartingEquity)) {
    settings.StartingEquity = value;
    edit.stored = true;
  }
  edit.text = StartingEquityText(settings, lcid);
  return edit;
}

// The text is read in the user's default locale, but the count is written back without group
// separators. Text that is no number gives 0 samples.
RibbonEdit EnterSampleCount(GPSettings& settings, std::wstring_view text) {
  std::int32_t count = ReadWhole(text, platform::UserDefaultLocaleId());
  if (count < 0) count = 0;
  RibbonEdit edit;
  edit.stored = settings.SigTestSamples != count;
  settings.SigTestSamples = count;
  edit.text = platform::FormatW(L"%d", count);
  return edit;
}

std::wstring SizeText(std::int32_t size, std::uint32_t lcid) { return FormatLocaleNumber(size, 0, 0, lcid); }

// The typed value gives way, not the other limit: with a maximum of 100, entering 250 stores 100.
RibbonEdit EnterMinimumSize(GPSettings& settings, std::wstring_view text, std::uint32_t lcid) {
  std::int32_t size = ReadWhole(text, lcid);
  if (size < 0) size = 0;
  if (size > settings.MaxSize) size = settings.MaxSize;
  return StoreSize(settings.MinSize, size, lcid);
}

// Text that is no number reads as 0 and so ends up as the minimum size when that is above 0.
RibbonEdit EnterMaximumSize(GPSettings& settings, std::wstring_view text, std::uint32_t lcid) {
  std::int32_t size = ReadWhole(text, lcid);
  if (size < settings.MinSize) size = settings.MinSize;
  return StoreSize(settings.MaxSize, size, lcid);
}

// The test follows the truncation, so 0.5 becomes 0 and then 1.
RibbonEdit EnterRoundTo(GPSettings& settings, std::wstring_view text, std::uint32_t lcid) {
  std::int32_t size = ReadWhole(text, lcid);
  if (size <= 0) size = 1;
  return StoreSize(settings.SizeIncrement, size, lcid);
}

// The method is stored before the parameter is fetched, because the text must belong to the new
// method. When the method is already selected, `parameterText` is left as it was.
bool SelectSizingMethod(GPSettings& settings, std::int32_t method, std::wstring& parameterText) {
  if (settings.SizingMethod == method) return false;
  settings.SizingMethod = method;
  parameterText = FormatPositionSizingParam(method, settings.GetSizingParameter());
  return true;
}

RibbonEdit EnterSizingParameter(GPSettings& settings, std::int32_t shownMethod, std::wstring_view text,
                                bool& maximumRaised) {
  maximumRaised = false;
  double value = 0;
  if (!ReadRibbonNumber(text, platform::UserDefaultLocaleId(), value)) value = 0;
  RibbonEdit edit;
  edit.text = FormatPositionSizingParam(shownMethod, value);
  if (Differs(value, settings.GetSizingParameter())) {
    settings.SetSizingParameter(value);
    edit.stored = true;
  }
  // Checked apart from the parameter's own change, so `stored` can be set by the raised maximum
  // alone. With a maximum of 100, a value of 250.7 raises it to 250; fmin keeps the conversion
  // within the integer's range.
  if (shownMethod == 0 && settings.MaxSize < value) {
    settings.MaxSize = static_cast<std::int32_t>(std::trunc(std::fmin(value, std::numeric_limits<std::int32_t>::max())));
    maximumRaised = edit.stored = true;
  }
  return edit;
}

int EvolveChoice(const GPSettings& settings) {
  if (!settings.EvolveSizing) return 0;
  return settings.EvolveParamOnly == 1 ? 1 : 2;
}

// Choice 0 leaves EvolveParamOnly as it was, since EvolveChoice ignores it while EvolveSizing is
// 0. Choices outside 0 to 2 are refused.
bool SelectEvolveChoice(GPSettings& settings, int choice) {
  if (choice < 0 || choice > 2 || choice == EvolveChoice(settings)) return false;
  settings.EvolveSizing = choice == 0 ? 0 : 1;
  if (choice != 0) settings.EvolveParamOnly = choice == 1 ? 1 : 0;
  return true;
}

// The button numbers run opposite to the setting: choice 0 stores 1, another choice stores 0.
bool SelectEquityCalculation(GPSettings& settings, int choice) {
  return SetSwitch(settings.AccumulateEquity, choice == 0 ? 1 : 0);
}

// Only the display is forced for AFL; AccumulateEquity keeps its value and shows again with
// another code type.
int EquityCalculationShown(const GPSettings& settings) {
  if (settings.CodeType == kCodeAFL) return 1;
  return settings.AccumulateEquity ? 0 : 1;
}
