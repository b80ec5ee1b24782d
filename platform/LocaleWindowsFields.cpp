/*
 * Finds hand-kept code pages for a language, script and country in two passes over small constant
 * tables. The first takes the ANSI and OEM pages from the first row that fits language and script;
 * the second then replaces the OEM page alone for certain countries. A language that matches
 * nothing keeps the struct's defaults, ANSI 0 and OEM 1.
 */
#include "platform/LocaleWindowsFields.h"

namespace platform {
namespace {

// Row order matters: a row that names a script must stand before the same language's row for any
// script, or it would never be reached.
struct CodePages {
  const char* language;
  const char* script;  // empty: any script
  int ansi;
  int oem;
};

// Languages not listed here have only Unicode on Windows (ANSI 0, OEM 1).
constexpr CodePages kCodePages[] = {
    {"af", "", 1252, 850},   {"ar", "", 1256, 720},   {"az", "Cyrl", 1251, 866}, {"az", "", 1254, 857},
    {"be", "", 1251, 866},   {"bg", "", 1251, 866},   {"br", "", 1252, 850},     {"bs", "Cyrl", 1251, 855},
    {"bs", "", 1250, 852},   {"ca", "", 1252, 850},   {"cs", "", 1250, 852},     {"cy", "", 1252, 850},
    {"da", "", 1252, 850},   {"de", "", 1252, 850},   {"dsb", "", 1252, 850},    {"el", "", 1253, 737},
    {"en", "", 1252, 850},   {"es", "", 1252, 850},   {"et", "", 1257, 775},     {"eu", "", 1252, 850},
    {"fa", "", 1256, 720},   {"ff", "", 1252, 850},   {"fi", "", 1252, 850},     {"fil", "", 1252, 437},
    {"fo", "", 1252, 850},   {"fr", "", 1252, 850},   {"fy", "", 1252, 850},     {"ga", "", 1252, 850},
    {"gd", "", 1252, 850},   {"gl", "", 1252, 850},   {"gsw", "", 1252, 850},    {"haw", "", 1252, 437},
    {"he", "", 1255, 862},   {"hr", "", 1250, 852},   {"hsb", "", 1252, 850},    {"hu", "", 1250, 852},
    {"id", "", 1252, 850},   {"ig", "", 1252, 437},   {"is", "", 1252, 861},     {"it", "", 1252, 850},
    {"ja", "", 932, 932},    {"kk", "", 1251, 866},   {"kl", "", 1252, 850},     {"ko", "", 949, 949},
    {"ky", "", 1251, 866},   {"lb", "", 1252, 850},   {"lt", "", 1257, 775},     {"lv", "", 1257, 775},
    {"mk", "", 1251, 866},   {"mn", "", 1251, 866},   {"ms", "", 1252, 850},     {"nb", "", 1252, 850},
    {"nl", "", 1252, 850},   {"nn", "", 1252, 850},   {"pl", "", 1250, 852},     {"pt", "", 1252, 850},
    {"qu", "", 1252, 850},   {"rm", "", 1252, 850},   {"ro", "", 1250, 852},     {"ru", "", 1251, 866},
    {"rw", "", 1252, 437},   {"sah", "", 1251, 866},  {"sd", "Arab", 1256, 720}, {"se", "", 1252, 850},
    {"sk", "", 1250, 852},   {"sl", "", 1250, 852},   {"smn", "", 1252, 850},    {"sq", "", 1250, 852},
    {"sr", "Cyrl", 1251, 855}, {"sr", "", 1250, 852}, {"sv", "", 1252, 850},     {"sw", "", 1252, 437},
    {"th", "", 874, 874},    {"tk", "", 1250, 852},   {"tr", "", 1254, 857},     {"tt", "", 1251, 866},
    {"ug", "", 1256, 720},   {"uk", "", 1251, 866},   {"ur", "", 1256, 720},     {"uz", "Cyrl", 1251, 866},
    {"uz", "", 1254, 857},   {"vi", "", 1258, 1258},  {"wo", "", 1252, 850},     {"xh", "", 1252, 850},
    {"yo", "", 1252, 437},   {"zh", "Hant", 950, 950}, {"zh", "", 936, 936},     {"zu", "", 1252, 850},
};

struct OemByCountry {
  const char* language;
  const char* country;
  int oem;
};

// Each language here also has a row in kCodePages, which supplies its ANSI page; without one, the
// result would pair ANSI 0 with a real OEM page.
constexpr OemByCountry kOemByCountry[] = {
    {"en", "US", 437}, {"fr", "CA", 863}, {"pt", "PT", 860},
};

}  // namespace

WindowsLocaleFields LookUpWindowsLocaleFields(std::string_view language, std::string_view script,
                                              std::string_view country) {
  // Windows gives every locale of the table the same negative order, leading zero
  // and decimals (the struct's defaults); only the code pages differ.
  WindowsLocaleFields fields;
  // "sr" with "Cyrl" stops at 1251 and 855; with "Latn" or no script it passes that row and gets
  // 1250 and 852. "sd" has a row for "Arab" alone, so another script leaves the defaults.
  for (const CodePages& row : kCodePages) {
    if (language != row.language) continue;
    if (*row.script != '\0' && script != row.script) continue;
    fields.ansiCodePage = row.ansi;
    fields.oemCodePage = row.oem;
    break;
  }
  // Runs second so that it overrides the language's page: "en" gives 850, then 437 for "US", while
  // the ANSI page stays 1252.
  for (const OemByCountry& row : kOemByCountry)
    if (language == row.language && country == row.country) fields.oemCodePage = row.oem;
  return fields;
}

}  // namespace platform
