/*
 * Formats message lines and their timestamps, joins lines for copying, and finds the scroll
 * position that shows the newest.
 */
#include "ui/model/MessageLines.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/ucal.h>

#include <memory>

#include "platform/LocaleIcuText.h"

std::wstring FormatMessageLine(std::wstring_view stamp, std::wstring_view text) {
  std::wstring line;
  line.reserve(stamp.size() + text.size() + 4);
  line += L'[';
  line += stamp;
  line += L"]  ";
  line += text;
  return line;
}

std::wstring MessageTimeStamp() {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, icu::DateFormat::kMedium, icu::Locale()));
  // ICU gives null when it cannot build the format, which leaves an empty stamp.
  if (!format) return L"";
  icu::UnicodeString text;
  format->format(ucal_getNow(), text);
  return platform::IcuToWide(text);
}

std::wstring CopyTextOfLines(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) {
    text += line;
    text += L"\r\n";
  }
  return text;
}

int TopIndexForLastLine(int count, int clientHeight, int itemHeight) {
  const int visible = itemHeight < 1 ? 0 : clientHeight / itemHeight;
  const int top = count - visible;
  return top >= 1 ? top : 0;
}
