/*
 * Finds a locale by its runtime-style name and reads numbers from text with that locale's decimal
 * point. Create looks the name up in a table built once from ICU, then takes the code pages and
 * the separator from GetLocaleData; the object keeps the name, id and point, and its readers do
 * not change it. ReadDouble rewrites the number in "C" form and leaves the conversion to strtod_l,
 * while ReadLong does its own arithmetic.
 */
#include "platform/LocaleCrt.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <locale.h>
#include <map>

#include "platform/LocaleData.h"
#include "platform/LocaleEnumeration.h"
#include "platform/LocaleIcuText.h"

namespace platform {
namespace {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Each character as its low byte, as the program narrows the names it builds.
std::string LowByteText(const icu::UnicodeString& text) {
  std::string out;
  for (wchar_t c : IcuToWide(text)) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

// "english_usa" -> 1033, built from ICU names only (cheap) for every known locale id.
const std::map<std::string, std::uint32_t>& LocaleIdsByName() {
  // Built on the first call and shared from then on; the language runs the initialiser once even
  // when threads race for it.
  static const std::map<std::string, std::uint32_t> ids = [] {
    std::map<std::string, std::uint32_t> map;
    EnumerateSystemLocales([&](const wchar_t* idText) {
      const auto lcid = static_cast<std::uint32_t>(std::wcstoul(idText, nullptr, 16));
      char name[ULOC_FULLNAME_CAPACITY] = {};
      UErrorCode status = U_ZERO_ERROR;
      uloc_getLocaleForLCID(lcid, name, sizeof name - 1, &status);
      if (U_FAILURE(status)) return true;
      const icu::Locale locale(name);
      icu::UnicodeString language;
      locale.getDisplayLanguage(icu::Locale::getEnglish(), language);
      // German with country DEU becomes "german_deu". Create lowers its key the same way, so the
      // two must change together.
      const std::string key = LowerAscii(LowByteText(language) + "_" + locale.getISO3Country());
      map.emplace(key, lcid);  // the lowest id keeps a name that several share
      return true;
    });
    return map;
  }();
  return ids;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

locale_t ClassicCLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

std::unique_ptr<CrtLocale> CrtLocale::Create(std::string_view name) {
  // Without a dot, find gives npos: substr then keeps the whole name and the code page check below
  // is skipped.
  const std::size_t dot = name.find('.');
  const std::string key = LowerAscii(name.substr(0, dot));
  const auto& ids = LocaleIdsByName();
  const auto found = ids.find(key);
  if (key.empty() || found == ids.end()) return nullptr;
  const auto data = GetLocaleData(found->second);
  if (data == nullptr) return nullptr;
  if (dot != std::string_view::npos) {
    const std::string_view page = name.substr(dot + 1);
    // At most five digits, so atoi below cannot overflow.
    if (page.empty() || page.size() > 5) return nullptr;
    for (char c : page)
      if (!IsDigit(c)) return nullptr;
    const int number = std::atoi(std::string(page).c_str());
    // Zero is refused separately because a locale with only Unicode has ansiCodePage 0, which ".0"
    // would otherwise match.
    if (number == 0 || (number != data->ansiCodePage && number != data->oemCodePage)) return nullptr;
  }
  // The runtime works in single bytes; a separator beyond ASCII (ICU's Arabic
  // decimal sign) falls back to the point.
  char point = '.';
  if (data->decimalSeparator.size() == 1 && data->decimalSeparator[0] > 0x20 && data->decimalSeparator[0] < 0x7F)
    point = static_cast<char>(data->decimalSeparator[0]);
  return std::unique_ptr<CrtLocale>(new CrtLocale(std::string(name), found->second, point));
}

const CrtLocale& CrtLocale::Classic() {
  static const CrtLocale classic("C", 0, '.');
  return classic;
}

// Copies the accepted characters into `plain` while i marks how far the text is consumed. With a
// decimal comma, " -1,5e3x" becomes "-1.5e3", giving -1500 with 7 characters used.
CrtLocale::ReadStatus CrtLocale::ReadDouble(std::string_view text, double& value, std::size_t* used) const {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  std::string plain;  // the number in the "C" locale's form
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain.push_back(text[i++]);
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    plain.push_back(text[i++]);
    ++digits;
  }
  if (i < text.size() && text[i] == decimalPoint_) {
    std::size_t after = i + 1;
    std::string fraction;
    while (after < text.size() && IsDigit(text[after])) fraction.push_back(text[after++]);
    // The point needs a digit on at least one side: "5." and ".5" are numbers, but a lone "."
    // leaves i before it and ends as NoNumber.
    if (digits > 0 || !fraction.empty()) {
      plain += "." + fraction;
      digits += fraction.size();
      i = after;
    }
  }
  if (digits == 0) {
    value = 0.0;
    if (used != nullptr) *used = 0;
    return ReadStatus::NoNumber;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t after = i + 1;
    std::string exponent = "e";
    if (after < text.size() && (text[after] == '+' || text[after] == '-')) exponent.push_back(text[after++]);
    // An exponent without digits is left unread, so "2e+" gives 2 with one character used.
    if (after < text.size() && IsDigit(text[after])) {
      while (after < text.size() && IsDigit(text[after])) exponent.push_back(text[after++]);
      plain += exponent;
      i = after;
    }
  }
  if (used != nullptr) *used = i;
  // strtod_l sets errno on a range error but does not clear it on success, so an old ERANGE would
  // be taken for this call's.
  errno = 0;
  value = strtod_l(plain.c_str(), nullptr, ClassicCLocale());
  return errno == ERANGE ? ReadStatus::OutOfRange : ReadStatus::Ok;
}

CrtLocale::ReadStatus CrtLocale::ReadLong(std::string_view text, std::int32_t& value, std::size_t* used) const {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t start = i;
  std::int64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // The magnitude may reach 2147483648 because INT32_MIN needs it. Beyond that it is held there,
    // so the next step makes at most 21474836489, well inside 64 bits, and the loop still consumes
    // the remaining digits for `used`.
    if (magnitude > std::int64_t{INT32_MAX} + 1) {
      overflow = true;
      magnitude = std::int64_t{INT32_MAX} + 1;
    }
  }
  if (i == start) {
    value = 0;
    if (used != nullptr) *used = 0;
    return ReadStatus::NoNumber;
  }
  if (used != nullptr) *used = i;
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  // 2147483648 passes the loop without overflow: with a minus it is INT32_MIN and Ok, without one
  // it saturates to INT32_MAX.
  if (overflow || signedValue > INT32_MAX || signedValue < INT32_MIN) {
    value = negative ? INT32_MIN : INT32_MAX;
    return ReadStatus::OutOfRange;
  }
  value = static_cast<std::int32_t>(signedValue);
  return ReadStatus::Ok;
}

}  // namespace platform
