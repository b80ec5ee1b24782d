#include "platform/LocaleEnumeration.h"

#include <unicode/uloc.h>

#include <cstdint>
#include <cwchar>
#include <set>

namespace platform {
namespace {

// A locale of a language in a country; variants such as en_US_POSIX (which ICU
// gives the invariant locale id 0x7F) are no locales of their own on Windows.
bool IsCountryLocale(const char* name) {
  char country[ULOC_COUNTRY_CAPACITY] = {};
  char variant[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  const bool hasCountry = uloc_getCountry(name, country, sizeof country - 1, &status) > 0;
  const bool hasVariant = uloc_getVariant(name, variant, sizeof variant - 1, &status) > 0;
  return U_SUCCESS(status) && hasCountry && !hasVariant;
}

std::set<std::uint32_t> MappedLocaleIds() {
  std::set<std::uint32_t> ids;
  const int32_t available = uloc_countAvailable();
  for (int32_t i = 0; i < available; ++i) {
    const std::uint32_t lcid = uloc_getLCID(uloc_getAvailable(i));
    if (lcid == 0) continue;
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // Only ids that map back to a locale with a country, as the locale data asks.
    if (uloc_getLocaleForLCID(lcid, name, sizeof name - 1, &status) > 0 && U_SUCCESS(status) && IsCountryLocale(name))
      ids.insert(lcid);
  }
  return ids;
}

}  // namespace

void EnumerateSystemLocales(const std::function<bool(const wchar_t* idText)>& visit) {
  static const std::set<std::uint32_t> ids = MappedLocaleIds();
  for (std::uint32_t lcid : ids) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%08X", static_cast<unsigned>(lcid));
    if (!visit(text)) return;
  }
}

}  // namespace platform
