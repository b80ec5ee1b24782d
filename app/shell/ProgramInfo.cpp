#include "app/shell/ProgramInfo.h"

#include <cstdio>

#include "core/UtilitiesNumberText.h"

std::wstring NewProjectTitle(int year, int month, int day, int hour, int minute) {
  wchar_t stamp[32];
  std::swprintf(stamp, 32, L"%04d%02d%02d%02d%02d", year, month, day, hour, minute);
  return std::wstring(L"VarkelProject") + stamp;
}

AboutTexts MakeAboutTexts(long long processors, std::uint64_t totalBytes) {
  AboutTexts t;
  t.makerLine = L"Strategy building by genetic programming";
  t.version = L"Version " + FormatVersionDigits(kProgramVersionNumber, 4, 0);
  const long long cores = (processors < 1 || processors > 2147483646LL) ? 1 : processors;
  t.cores = std::to_wstring(cores);
  // The program runs on 64-bit Linux; naming another system here would be wrong.
  t.system = L"Linux 64-bit Edition";
  t.memory = std::to_wstring(static_cast<long long>(totalBytes / 1024 / 1024));
  // No web address is known for the maker: the link names it without a target.
  t.linkTarget = L"";
  return t;
}
