/*
 * Gathers the chosen delimiters, the locale's thousands separator and the format's decimal symbol
 * into the settings by which data lines are split and read. The separator is kept as file bytes,
 * so it can be compared with the text unconverted.
 */
#include <algorithm>
#include <string>

#include "data/DataFormat.h"
#include "data/DataLine.h"
#include "platform/LocaleData.h"
#include "platform/WideString.h"

namespace {

// The file byte of a character, or false when Windows-1252 has none for it.
bool FileByteOf(wchar_t c, char& byte) {
  // The conversion may put a substitute for a character it lacks, so the byte counts only if it
  // converts back to the same character.
  const std::string bytes = platform::ToWindows1252(std::wstring_view(&c, 1));
  if (bytes.size() != 1 || platform::FromWindows1252(bytes) != std::wstring_view(&c, 1)) return false;
  byte = bytes[0];
  return true;
}

}  // namespace

ParseSettings BuildParseSettings(bool tab, bool comma, bool blank, bool semicolon,
                                 const DataFormat& format, std::uint32_t lcid) {
  ParseSettings settings;
  int n = 0;
  if (tab) settings.delimiters[n++] = '\t';
  if (comma) settings.delimiters[n++] = ',';
  if (blank) settings.delimiters[n++] = ' ';
  if (semicolon) settings.delimiters[n++] = ';';

  const auto locale = platform::GetLocaleData(lcid);
  const std::wstring_view grouping = locale != nullptr ? std::wstring_view(locale->thousandSeparator) : L"";
  const std::size_t length = std::min<std::size_t>(grouping.size(), 4);
  for (std::size_t i = 0; i < length; ++i) {
    if (!FileByteOf(grouping[i], settings.groupSeparator[i])) {
      // One character without a file byte empties the whole separator, so that no partial one is
      // matched.
      settings.groupSeparator[0] = '\0';
      break;
    }
  }
  settings.decimalSymbol = format.DecimalSymbolText();
  return settings;
}
