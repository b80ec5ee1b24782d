/*
 * Builds the description of a Windows locale id from ICU and keeps it in a cache for the whole
 * process. GetLocaleData looks the id up under a lock and calls BuildLocaleData on a miss; that
 * maps the id to an ICU name, fills in names, numbers and dates, and adds the Windows-only fields
 * from LookUpWindowsLocaleFields. Date order and separators are not asked of ICU directly but read
 * out of its short patterns, which SplitPattern cuts into fields and literals. Once cached, the
 * data is shared as const.
 */
#include "platform/LocaleData.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uloc.h>

#include <map>
#include <mutex>

#include "platform/LocaleIcuText.h"
#include "platform/LocaleWindowsFields.h"

namespace platform {
namespace {

bool IsBidiMark(UChar c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

// The pattern with its quoted literals and bidi marks removed; literal text is
// kept as it stands (a quoted letter cannot be mistaken for a field then).
struct PatternPiece {
  bool field;
  UChar letter;           // field letter
  icu::UnicodeString literal;
};

// Cuts a date pattern into runs: "dd/MM/y" gives field d, literal "/", field M, literal "/", field
// y. Repeated letters make one field, and neighbouring literal characters make one literal, so a
// literal is never followed by another literal.
std::vector<PatternPiece> SplitPattern(const icu::UnicodeString& pattern) {
  std::vector<PatternPiece> pieces;
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const UChar c = pattern.charAt(i);
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (IsBidiMark(c)) continue;
    const bool letter = !quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    if (letter) {
      if (pieces.empty() || !pieces.back().field || pieces.back().letter != c) pieces.push_back({true, c, {}});
    } else {
      if (pieces.empty() || pieces.back().field) pieces.push_back({false, 0, {}});
      pieces.back().literal.append(c);
    }
  }
  return pieces;
}

// The literal between the first field among `first` and the next field after it.
std::wstring SeparatorAfter(const std::vector<PatternPiece>& pieces, std::u16string_view first) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i].field || first.find(pieces[i].letter) == std::u16string_view::npos) continue;
    // The literal counts only when a field follows it: "d. M. y" gives ". ", while "HHmm" or
    // trailing text gives nothing. Later fields are not tried once the first match fails.
    if (i + 2 < pieces.size() && !pieces[i + 1].field && pieces[i + 2].field) return IcuToWide(pieces[i + 1].literal);
    break;
  }
  return L"";
}

// Ranks each part by its first appearance, with -1 for a missing one. For "dd.MM.yy" the ranks are
// day 0, month 1, year 2, which is DayMonthYear; whatever fits neither test, an empty pattern
// included, becomes MonthDayYear.
DateOrder OrderOf(const std::vector<PatternPiece>& pieces) {
  int year = -1, month = -1, day = -1, at = 0;
  for (const PatternPiece& piece : pieces) {
    if (!piece.field) continue;
    const char16_t c = piece.letter;
    if ((c == u'y' || c == u'Y' || c == u'u') && year < 0) year = at++;
    if ((c == u'M' || c == u'L') && month < 0) month = at++;
    if (c == u'd' && day < 0) day = at++;
  }
  if (year >= 0 && year < month && month < day) return DateOrder::YearMonthDay;
  if (day >= 0 && day < month) return DateOrder::DayMonthYear;
  return DateOrder::MonthDayYear;
}

// Takes ownership of the format and deletes it. A null format gives an empty pattern, since both
// the cast and delete accept null.
icu::UnicodeString PatternOf(icu::DateFormat* format) {
  icu::UnicodeString pattern;
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format)) simple->toPattern(pattern);
  delete format;
  return pattern;
}

void FillNumbers(const icu::Locale& locale, LocaleData& data) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    data.currencySymbol = IcuToWide(symbols.getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol));
    data.decimalSeparator = IcuToWide(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    data.thousandSeparator = IcuToWide(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
  }
  // ICU calls do nothing when handed a status that has already failed, so a failure with the
  // symbols must not carry over to the grouping.
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
  int primary = 3, secondary = 0;
  if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get()); U_SUCCESS(status) && decimal != nullptr) {
    primary = decimal->isGroupingUsed() ? decimal->getGroupingSize() : 0;
    secondary = decimal->getSecondaryGroupingSize();
  }
  // Sizes 3 and 0 give "3;0", 3 and 2 give "3;2;0". If no DecimalFormat was obtained, the starting
  // values make it "3;0".
  data.grouping = std::to_wstring(primary) + L";";
  if (secondary > 0 && secondary != primary) data.grouping += std::to_wstring(secondary) + L";";
  data.grouping += L"0";
}

void FillDates(const icu::Locale& locale, LocaleData& data) {
  const auto datePieces = SplitPattern(PatternOf(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale)));
  data.dateOrder = OrderOf(datePieces);
  data.dateSeparator = SeparatorAfter(datePieces, u"yYuMLd");
  const auto timePieces = SplitPattern(PatternOf(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale)));
  data.timeSeparator = SeparatorAfter(timePieces, u"HhKk");
  if (data.timeSeparator.empty()) data.timeSeparator = L":";

  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  // The order and separators are already set by now; a failure here leaves just the names and
  // designators empty.
  if (U_FAILURE(status)) return;
  using Symbols = icu::DateFormatSymbols;
  int32_t n = 0;
  const icu::UnicodeString* names = symbols.getMonths(n, Symbols::FORMAT, Symbols::WIDE);
  // The bound of 12 protects the arrays from calendars that have a thirteenth month.
  for (int32_t i = 0; i < n && i < 12; ++i) data.monthNames[i] = IcuToWide(names[i]);
  names = symbols.getMonths(n, Symbols::FORMAT, Symbols::ABBREVIATED);
  for (int32_t i = 0; i < n && i < 12; ++i) data.monthAbbreviations[i] = IcuToWide(names[i]);
  // With twelve names per width, the wide forms take indexes 0 to 11 and the abbreviated ones 12
  // to 23, so index 13 is February again.
  for (Symbols::DtWidthType width : {Symbols::WIDE, Symbols::ABBREVIATED}) {
    names = symbols.getMonths(n, Symbols::STANDALONE, width);
    for (int32_t i = 0; i < n && i < 12; ++i) {
      std::wstring name = IcuToWide(names[i]);
      if (name != data.monthNames[i] && name != data.monthAbbreviations[i]) data.otherMonthSpellings.push_back(name);
      else data.otherMonthSpellings.emplace_back();  // keeps month i at index i % 12
    }
  }
  const icu::UnicodeString* amPm = symbols.getAmPmStrings(n);
  if (n >= 2) {
    data.amDesignator = IcuToWide(amPm[0]);
    data.pmDesignator = IcuToWide(amPm[1]);
  }
}

// The buffer starts zeroed and ICU is told it is one byte shorter, so the text stays terminated
// even when it fills the space.
std::string Subtag(int32_t (*get)(const char*, char*, int32_t, UErrorCode*), const char* name) {
  char buffer[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  get(name, buffer, sizeof buffer - 1, &status);
  return U_SUCCESS(status) ? std::string(buffer) : std::string();
}

std::shared_ptr<const LocaleData> BuildLocaleData(std::uint32_t lcid) {
  char name[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = uloc_getLocaleForLCID(lcid, name, sizeof name - 1, &status);
  if (U_FAILURE(status) || length <= 0) return nullptr;
  const std::string country = Subtag(uloc_getCountry, name);
  if (country.empty()) return nullptr;  // a language without a country is no Windows locale of its own

  auto data = std::make_shared<LocaleData>();
  data->lcid = lcid;
  data->icuName = name;
  const icu::Locale locale(name);
  // Scratch space for the calls below: each one overwrites it and returns a reference to it, so
  // the result has to be converted before the next call.
  icu::UnicodeString text;
  data->displayName = IcuToWide(locale.getDisplayName(icu::Locale::getEnglish(), text));
  data->nativeDisplayName = IcuToWide(locale.getDisplayName(locale, text));
  data->englishLanguage = IcuToWide(locale.getDisplayLanguage(icu::Locale::getEnglish(), text));
  data->nativeLanguage = IcuToWide(locale.getDisplayLanguage(locale, text));
  data->countryCode = IcuToWide(icu::UnicodeString(locale.getISO3Country()));

  FillNumbers(locale, *data);
  FillDates(locale, *data);

  char full[ULOC_FULLNAME_CAPACITY] = {};
  status = U_ZERO_ERROR;
  // The script is usually absent from the name and has to be inferred: zh_TW becomes zh_Hant_TW,
  // which yields Hant. If that fails, the script written in the name is used, which may be empty.
  uloc_addLikelySubtags(name, full, sizeof full - 1, &status);
  const std::string script = U_SUCCESS(status) ? Subtag(uloc_getScript, full) : Subtag(uloc_getScript, name);
  const WindowsLocaleFields windows = LookUpWindowsLocaleFields(locale.getLanguage(), script, country);
  data->ansiCodePage = windows.ansiCodePage;
  data->oemCodePage = windows.oemCodePage;
  data->negativeOrder = windows.negativeOrder;
  data->leadingZero = windows.leadingZero;
  data->decimals = windows.decimals;
  return data;
}

}  // namespace

// The lock is held while the data is built, so two threads asking for a new id do not build it
// twice. A null result is cached as well, and an unknown id is therefore looked up in ICU just
// once.
std::shared_ptr<const LocaleData> GetLocaleData(std::uint32_t lcid) {
  static std::mutex mutex;
  static std::map<std::uint32_t, std::shared_ptr<const LocaleData>> cache;
  std::lock_guard lock(mutex);
  auto found = cache.find(lcid);
  if (found == cache.end()) found = cache.emplace(lcid, BuildLocaleData(lcid)).first;
  return found->second;
}

}  // namespace platform
