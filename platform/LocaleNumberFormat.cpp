/*
 * Lays out numbers under a locale's rules, working on strings of decimal digits rather than binary
 * floating point. Plain number text is first split into sign, integer digits and fraction digits.
 * FormatNumberText then rounds, strips leading zeros, groups and adds the sign, in that order, by
 * rules that LocaleNumberRules can fill in. FormatCurrencyText uses the same reader only as a
 * check and leaves the layout to ICU.
 */
#include "platform/LocaleNumberFormat.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <memory>
#include <vector>

#include "platform/LocaleData.h"
#include "platform/LocaleIcuText.h"

namespace platform {
namespace {

struct PlainNumber {
  bool negative = false;
  std::string integer;   // digits, at least one
  std::string fraction;  // digits, maybe none
};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Appends to `number`, so the caller passes a fresh one; on false it may be partly filled.
bool ReadPlainNumber(std::wstring_view text, PlainNumber& number) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == L'-') {
    number.negative = true;
    ++i;
  }
  while (i < text.size() && IsDigit(text[i])) number.integer.push_back(static_cast<char>(text[i++]));
  if (i < text.size() && text[i] == L'.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) number.fraction.push_back(static_cast<char>(text[i++]));
  }
  // The whole text must be used up and hold a digit: ".5" and "5." pass, "-", "+5" and "1e3" do
  // not.
  if (i != text.size() || (number.integer.empty() && number.fraction.empty())) return false;
  if (number.integer.empty()) number.integer.push_back('0');
  return true;
}

// Rounds half away from zero to `decimals` fraction digits.
void RoundTo(PlainNumber& number, int decimals) {
  const std::size_t keep = static_cast<std::size_t>(decimals);
  if (number.fraction.size() <= keep) {
    number.fraction.append(keep - number.fraction.size(), '0');
    return;
  }
  const bool up = number.fraction[keep] >= '5';
  number.fraction.resize(keep);
  if (!up) return;
  std::string digits = number.integer + number.fraction;
  int i = static_cast<int>(digits.size()) - 1;
  // Carries through trailing nines, across the decimal point: 9.995 to two decimals gives the
  // digits 999, then 000, then 1000, which are split again into 10 and 00.
  for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
  if (i >= 0) {
    ++digits[static_cast<std::size_t>(i)];
  } else {
    digits.insert(digits.begin(), '1');
  }
  number.integer = digits.substr(0, digits.size() - keep);
  number.fraction = digits.substr(digits.size() - keep);
}

// Cuts groups off the right end into `parts`, so the rightmost group comes first there. With 32,
// 1234567 yields 567, 34 and 12, joined as 12,34,567.
std::wstring GroupDigits(const std::string& digits, int grouping, const std::wstring& separator) {
  if (grouping <= 0) return std::wstring(digits.begin(), digits.end());
  std::vector<int> sizes;
  for (char c : std::to_string(grouping)) sizes.push_back(c - '0');
  bool repeat = true;
  // A final 0 means that the sizes do not repeat: 30 cuts off 567 once and leaves 1234 whole.
  if (sizes.size() > 1 && sizes.back() == 0) {
    sizes.pop_back();
    repeat = false;
  }
  std::size_t left = digits.size();
  std::size_t group = 0;
  std::vector<std::wstring> parts;
  while (left > 0) {
    int size = group < sizes.size() ? sizes[group] : (repeat ? sizes.back() : 0);
    // Also taken when the group would use up exactly what is left, so 123 gets no separator in
    // front.
    if (size <= 0 || static_cast<std::size_t>(size) >= left) {
      parts.emplace_back(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(left));
      break;
    }
    left -= static_cast<std::size_t>(size);
    parts.emplace_back(digits.begin() + static_cast<std::ptrdiff_t>(left),
                       digits.begin() + static_cast<std::ptrdiff_t>(left + static_cast<std::size_t>(size)));
    ++group;
  }
  std::wstring out;
  for (std::size_t i = parts.size(); i-- > 0;) {
    out += parts[i];
    if (i > 0) out += separator;
  }
  return out;
}

}  // namespace

bool LocaleNumberRules(std::uint32_t lcid, NumberFormatRules& rules) {
  const auto data = GetLocaleData(lcid);
  if (data == nullptr) return false;
  rules.decimals = data->decimals;
  rules.leadingZero = data->leadingZero;
  rules.grouping = GroupingFromText(data->grouping);
  rules.decimalSeparator = data->decimalSeparator;
  rules.thousandSeparator = data->thousandSeparator;
  rules.negativeOrder = data->negativeOrder;
  return true;
}

int GroupingFromText(std::wstring_view text) {
  // "3;0" repeats the 3, "3" alone does not: Windows turns them into 3 and 30.
  std::vector<int> sizes;
  for (wchar_t c : text)
    if (IsDigit(c)) sizes.push_back(c - L'0');
  if (sizes.empty()) return 0;
  // A final 0 has opposite meanings in the two forms, so it is dropped here or added below:
  // "3;2;0" becomes 32, "3;2" becomes 320. A lone "0" stays 0, no grouping.
  if (sizes.size() > 1 && sizes.back() == 0) {
    sizes.pop_back();
  } else if (sizes.back() != 0) {
    sizes.push_back(0);
  }
  int grouping = 0;
  for (int size : sizes) grouping = grouping * 10 + size;
  return grouping;
}

bool FormatNumberText(std::wstring_view text, const NumberFormatRules& rules, std::wstring& out) {
  PlainNumber number;
  if (!ReadPlainNumber(text, number) || rules.decimals < 0) return false;
  RoundTo(number, rules.decimals);
  const std::size_t first = number.integer.find_first_not_of('0');
  number.integer = first == std::string::npos ? "0" : number.integer.substr(first);
  // Tested after rounding, so -0.004 at two decimals comes out as 0.00 without a sign.
  const bool zero = number.integer == "0" && number.fraction.find_first_not_of('0') == std::string::npos;

  std::wstring body;
  // Without decimals the zero stays even when leadingZero is 0, as the text would otherwise be
  // empty.
  if (!(number.integer == "0" && rules.leadingZero == 0 && rules.decimals > 0))
    body = GroupDigits(number.integer, rules.grouping, rules.thousandSeparator);
  if (rules.decimals > 0) body += rules.decimalSeparator + std::wstring(number.fraction.begin(), number.fraction.end());

  if (!number.negative || zero) {
    out = body;
    return true;
  }
  switch (rules.negativeOrder) {
    case 0: out = L"(" + body + L")"; break;
    case 2: out = L"- " + body; break;
    case 3: out = body + L"-"; break;
    case 4: out = body + L" -"; break;
    default: out = L"-" + body; break;
  }
  return true;
}

bool FormatCurrencyText(std::wstring_view text, std::uint32_t lcid, std::wstring& out) {
  PlainNumber check;
  const auto data = GetLocaleData(lcid);
  // Keeps out forms that ICU's decimal parser would take, such as 1e3, and ensures plain ASCII for
  // the narrowing copy below.
  if (data == nullptr || !ReadPlainNumber(text, check)) return false;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createCurrencyInstance(icu::Locale(data->icuName.c_str()), status));
  if (U_FAILURE(status) || format == nullptr) return false;
  // ICU rounds half to even by default; this mode takes halves away from zero, as RoundTo does.
  format->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
  // Formatted from the digits, not a double, so rounding works on the text as Windows does.
  const std::string digits(text.begin(), text.end());
  icu::Formattable value(icu::StringPiece(digits.c_str()), status);
  icu::UnicodeString result;
  format->format(value, result, status);
  if (U_FAILURE(status)) return false;
  out = IcuToWide(result);
  return true;
}

}  // namespace platform
