/*
 * Turns locale ids into display texts, C runtime locales and formatted numbers, using the data
 * platform::GetLocaleData gives for an id. AddSystemLocale adds at most one id per call to
 * SystemLocaleIds, and GetLocaleDisplayList later sorts that shared array in step with its texts,
 * so an index into the list also finds the id. Locale values too long for a fixed character limit
 * count as failed queries and take another path.
 */
#include "core/UtilitiesLocale.h"

#include <cwchar>

#include "core/SharedGlobals.h"
#include "core/UtilitiesNumberText.h"
#include "platform/LocaleData.h"
#include "platform/LocaleNumberFormat.h"
#include "platform/WideString.h"

namespace {

// A locale value as read into a buffer of `size` characters: the query fails when
// the value and its terminator do not fit.
bool FitsBuffer(const std::wstring& value, std::size_t size) { return value.size() + 1 <= size; }

constexpr std::size_t kQueryBuffer = 90;   // locale names and symbols
constexpr std::size_t kFormatBuffer = 5;   // the whole-number format's fields
constexpr std::size_t kResultLimit = 29;   // the formatted number's buffer of 30

// The fallback stands in only for a value of 90 characters or more; a value that is merely blank
// comes back empty.
std::wstring QueryOr(const std::wstring& value, const wchar_t* fallback) {
  return FitsBuffer(value, kQueryBuffer) ? platform::TrimW(value) : std::wstring(fallback);
}

// The whole-number format; false when a field does not fit its buffer.
bool WholeNumberRules(const platform::LocaleData& data, platform::NumberFormatRules& rules) {
  // The limit counts characters, so the two numbers are measured as text; four characters and the
  // terminator fit.
  const std::wstring leadingZero = std::to_wstring(data.leadingZero);
  const std::wstring negativeOrder = std::to_wstring(data.negativeOrder);
  for (const std::wstring* field : {&leadingZero, &negativeOrder, &data.grouping, &data.decimalSeparator,
                                    &data.thousandSeparator})
    if (!FitsBuffer(*field, kFormatBuffer)) return false;
  // "3;0" gives 3: the ';' go, then blanks and '0' at both ends.
  std::wstring grouping;
  for (wchar_t c : data.grouping)
    if (c != L';') grouping.push_back(c);
  const std::size_t first = grouping.find_first_not_of(L" 0");
  // "3;2;0" becomes "320" and then "32". A text of zeros alone leaves nothing, which wcstol reads
  // as 0.
  grouping = first == std::wstring::npos ? L"" : grouping.substr(first, grouping.find_last_not_of(L" 0") - first + 1);
  // The rules are written only after the five fields have passed, so a false result leaves them as
  // they were.
  rules.decimals = 0;
  rules.leadingZero = data.leadingZero;
  rules.grouping = static_cast<int>(std::wcstol(grouping.c_str(), nullptr, 10));
  rules.decimalSeparator = data.decimalSeparator;
  rules.thousandSeparator = data.thousandSeparator;
  rules.negativeOrder = data.negativeOrder;
  return true;
}

}  // namespace

int AddSystemLocale(const wchar_t* localeIdText) {
  if (localeIdText == nullptr) return 1;
  const std::wstring text = L"0x" + std::wstring(localeIdText);
  wchar_t* end = nullptr;
  const unsigned long id = std::wcstoul(text.c_str(), &end, 16);
  // The end lies past the "0x" only if a hexadecimal digit followed it; otherwise nothing is
  // added. "00000409" adds 1033.
  if (end > text.c_str() + 2) SystemLocaleIds.Add(static_cast<std::int32_t>(id));
  return 1;
}

void GetLocaleDisplayList(std::vector<std::wstring>& list) {
  const GPArrayF<std::int32_t> ids = SystemLocaleIds;
  GPArrayF<std::int32_t> ordered;
  for (std::int32_t id : ids) {
    const auto data = platform::GetLocaleData(static_cast<std::uint32_t>(id));
    const std::wstring currency = data ? QueryOr(data->currencySymbol, L"?") : L"?";
    const std::wstring language = data ? QueryOr(data->displayName, L"Unknown") : L"Unknown";
    std::wstring text = language + L", " + currency;
    // The scan also passes equal texts, so locales with the same text keep their earlier order.
    std::size_t at = 0;
    while (at < list.size() && !(list[at] > text)) ++at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
    // InsertAt puts the element behind the given position, so at - 1 makes it land at index at; -1
    // means the front.
    ordered.InsertAt(static_cast<std::int32_t>(at) - 1, id);
  }
  SystemLocaleIds = ordered;
}

std::unique_ptr<platform::CrtLocale> CreateCrtLocale(std::uint32_t lcid) {
  const auto data = platform::GetLocaleData(lcid);
  if (data == nullptr) return nullptr;
  const std::wstring language = QueryOr(data->englishLanguage, L"");
  const std::wstring country = QueryOr(data->countryCode, L"");
  if (language.empty() || country.empty()) return nullptr;
  // An ANSI code page of 0 gives way to the OEM one, and a result of 1 leaves the name without a
  // code page suffix.
  int codePage = data->ansiCodePage != 0 ? data->ansiCodePage : data->oemCodePage;
  std::wstring name = language + L"_" + country;
  if (codePage != 1) name += L"." + std::to_wstring(codePage);
  std::string narrow;
  for (wchar_t c : name) narrow.push_back(static_cast<char>(c & 0xFF));
  return platform::CrtLocale::Create(narrow);
}

std::wstring FormatLocaleNumber(double value, int currency, int localeDefault, std::uint32_t lcid) {
  // This text is both the input of the formatters and the result when they fail.
  const std::wstring plain = FormatFixedDecimals(value, 6);
  std::wstring formatted;
  bool done = false;
  if (currency != 0) {
    done = platform::FormatCurrencyText(plain, lcid, formatted);
  } else {
    platform::NumberFormatRules rules;
    const auto data = platform::GetLocaleData(lcid);
    // Without locale data, or with a field that is too long, the whole-number request falls
    // through to the locale's own number rules.
    if (localeDefault == 0 && data != nullptr && WholeNumberRules(*data, rules)) {
      done = platform::FormatNumberText(plain, rules, formatted);
    } else if (platform::LocaleNumberRules(lcid, rules)) {
      done = platform::FormatNumberText(plain, rules, formatted);
    }
  }
  if (!done || formatted.size() > kResultLimit) formatted = plain;
  return platform::TrimW(formatted);
}
