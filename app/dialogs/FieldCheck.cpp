/*
 * Parses the text of edit boxes and words the prompt for a text that fails. Each parse goes
 * through Narrow and then std::from_chars, which ignores the locale and takes no leading "+",
 * hence the erasing of that sign beforehand. The checks demand that the whole text is a number and
 * assign the result last, while ReadRealLikeAtof accepts a number followed by other text.
 */
#include "app/dialogs/FieldCheck.h"

#include <charconv>
#include <cstdlib>
#include <cwctype>
#include <string_view>

namespace {

// Trims white space at both ends and turns each character outside ASCII into "?", which no number
// contains, so parsing stops there.
std::string Narrow(const std::wstring& text) {
  std::string out;
  std::size_t b = 0, e = text.size();
  while (b < e && std::iswspace(text[b])) ++b;
  while (e > b && std::iswspace(text[e - 1])) --e;
  for (std::size_t i = b; i < e; ++i) out += text[i] < 128 ? static_cast<char>(text[i]) : '?';
  return out;
}

std::wstring Widen(std::string_view text) { return std::wstring(text.begin(), text.end()); }

std::wstring Between(const wchar_t* kind, const std::wstring& min, const std::wstring& max) {
  return std::wstring(L"Enter ") + kind + L" between " + min + L" and " + max + L".";
}

// A whole text that is a decimal number; an initial "+" is allowed.
bool ParseReal(const std::wstring& text, double& value) {
  std::string s = Narrow(text);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Comparing the end rejects trailing text: "1.5x" parses as 1.5 but stops at the "x".
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::wstring ShortestRealText(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? Widen(std::string_view(buffer, end - buffer)) : L"0";
}

std::wstring CheckInteger(const std::wstring& text, int& value, int min, int max) {
  std::string s = Narrow(text);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  // The wider type lets 3000000000 parse, so it fails the range test below instead of the parse.
  long long number = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    // Beyond the range of any integer still names the range when there is one.
    if (ec == std::errc::result_out_of_range && (min != INT_MIN || max != INT_MAX))
      return Between(L"an integer", std::to_wstring(min), std::to_wstring(max));
    return L"Enter an integer.";
  }
  if (number < min || number > max) return Between(L"an integer", std::to_wstring(min), std::to_wstring(max));
  value = static_cast<int>(number);
  return {};
}

std::wstring CheckNumber(const std::wstring& text, double& value) {
  double number = 0.0;
  if (!ParseReal(text, number)) return L"Enter a number.";
  value = number;
  return {};
}

std::wstring CheckNumber(const std::wstring& text, double& value, double min, double max) {
  double number = 0.0;
  if (!ParseReal(text, number)) return L"Enter a number.";
  // Written as a negated "inside" test so that a NaN, which from_chars accepts as "nan", is
  // refused too.
  if (!(number >= min && number <= max)) return Between(L"a number", ShortestRealText(min), ShortestRealText(max));
  value = number;
  return {};
}

double ReadRealLikeAtof(const std::wstring& text) {
  std::string s = Narrow(text);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end is not compared, so "3.5 pts" reads 3.5; a number out of range reads 0.
  return ec == std::errc() ? value : 0.0;
}
