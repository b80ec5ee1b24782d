/*
 * Converts a settings document to text and back. Parsing works line by line: headings go through
 * SectionName, entries are split by FindSeparator and decoded by Unescape and ParseValue. Writing
 * mirrors this with Escape and WriteValue. Line breaks, '=' and brackets are escaped within names
 * and strings, so the structure of a line can be found before its parts are unescaped. A line that
 * cannot be decoded marks the result damaged and is skipped, while the others are still read.
 */
#include "platform/SettingsText.h"

#include <charconv>
#include <optional>

#include "platform/WideString.h"

namespace platform::settings {
namespace {

// False for control characters, DEL, surrogates and values beyond Unicode, which Escape then
// writes as hex digits. A negative wchar_t becomes a huge unsigned value and fails the upper
// bound.
bool IsText(wchar_t c) {
  const auto v = static_cast<std::uint32_t>(c);
  return v >= 0x20 && v != 0x7F && !(v >= 0xD800 && v <= 0xDFFF) && v <= 0x10FFFF;
}

std::wstring Escape(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'\\': out += L"\\\\"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      case L'\t': out += L"\\t"; break;
      case L'=': out += L"\\="; break;
      case L'[': out += L"\\["; break;
      case L']': out += L"\\]"; break;
      default:
        if (IsText(c)) out += c;
        else out += FormatW(L"\\u{%X}", static_cast<unsigned>(c));
    }
  }
  return out;
}

std::optional<std::wstring> Unescape(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end has nothing to escape, so the text is rejected.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case L'n': out += L'\n'; break;
      case L'r': out += L'\r'; break;
      case L't': out += L'\t'; break;
      case L'\\': case L'=': case L'[': case L']': out += text[i]; break;
      case L'u': {
        const std::size_t close = text.find(L'}', i);
        if (i + 1 >= text.size() || text[i + 1] != L'{' || close == std::wstring_view::npos) return std::nullopt;
        const std::string digits = ToUtf8(text.substr(i + 2, close - i - 2));
        std::uint32_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        out += static_cast<wchar_t>(value);
        // The loop's own increment then steps past the closing brace.
        i = close;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

// Position of the first '=' that is not escaped.
std::size_t FindSeparator(std::wstring_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Skips the escaped character: in a\=b=int:1 the '=' at 2 is passed over and 4 is returned.
    if (line[i] == L'\\') ++i;
    else if (line[i] == L'=') return i;
  }
  return std::wstring_view::npos;
}

// The section name of a "[name]" line.
std::optional<std::wstring> SectionName(std::wstring_view line) {
  if (line.size() < 2 || line.front() != L'[') return std::nullopt;
  for (std::size_t i = 1; i < line.size(); ++i) {
    // The first unescaped ']' must end the line, so "[a]x" is refused, while "[]" gives an empty
    // name.
    if (line[i] == L'\\') ++i;
    else if (line[i] == L']') return i + 1 == line.size() ? Unescape(line.substr(1, i - 1)) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<Value> ParseValue(std::wstring_view text) {
  Value value;
  // Each tag is four characters long; shorter text gets an empty body and matches none of them.
  const std::wstring_view body = text.size() >= 4 ? text.substr(4) : std::wstring_view();
  if (text.starts_with(L"int:")) {
    const std::string digits = ToUtf8(body);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value.number);
    // The whole body must be one number that fits an int: "8x", an empty body and 99999999999 are
    // all refused.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    value.kind = Value::Kind::Int;
  } else if (text.starts_with(L"str:")) {
    auto unescaped = Unescape(body);
    if (!unescaped) return std::nullopt;
    value.kind = Value::Kind::String;
    value.text = std::move(*unescaped);
  } else if (text.starts_with(L"hex:")) {
    if (body.size() % 2 != 0) return std::nullopt;
    value.kind = Value::Kind::Binary;
    value.bytes.reserve(body.size() / 2);
    for (std::size_t i = 0; i < body.size(); i += 2) {
      const char pair[2] = {static_cast<char>(body[i]), static_cast<char>(body[i + 1])};
      // Without this test a wide character could pass as a digit after narrowing: 0x130 would
      // become 0x30, which is '0'.
      if (body[i] > 0x7F || body[i + 1] > 0x7F) return std::nullopt;
      std::uint8_t byte = 0;
      const auto [end, ec] = std::from_chars(pair, pair + 2, byte, 16);
      if (ec != std::errc() || end != pair + 2) return std::nullopt;
      value.bytes.push_back(byte);
    }
  } else {
    return std::nullopt;
  }
  return value;
}

std::wstring WriteValue(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Int: return L"int:" + std::to_wstring(value.number);
    case Value::Kind::String: return L"str:" + Escape(value.text);
    case Value::Kind::Binary: {
      std::wstring out = L"hex:";
      // Two digits per byte, 10 as "0a", because the parser cuts the text into pairs.
      for (std::uint8_t b : value.bytes) out += FormatW(L"%02x", b);
      return out;
    }
  }
  return {};
}

}  // namespace

bool NoCaseLess::operator()(std::wstring_view a, std::wstring_view b) const { return CompareNoCaseW(a, b) < 0; }

ParsedSettings ParseSettings(std::string_view utf8) {
  ParsedSettings parsed;
  // A byte order mark left in place would hide the '[' of the first heading.
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  const std::wstring text = FromUtf8(utf8);
  // A replacement character alone proves nothing, since the file may really contain one. Only if
  // converting back gives different bytes is the text marked damaged.
  if (text.find(L'\uFFFD') != std::wstring::npos && ToUtf8(text) != utf8) parsed.damaged = true;
  Section* section = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == L'[') {
      const auto name = SectionName(line);
      // After a bad heading the pointer is null, so the entries below it count as damaged instead
      // of landing in the previous section. A repeated heading reopens its section.
      section = name ? &parsed.document[*name] : nullptr;
      if (!name) parsed.damaged = true;
      continue;
    }
    const std::size_t separator = FindSeparator(line);
    std::optional<std::wstring> name;
    std::optional<Value> value;
    if (section != nullptr && separator != std::wstring_view::npos) {
      name = Unescape(line.substr(0, separator));
      value = ParseValue(line.substr(separator + 1));
    }
    // The last duplicate wins: A=int:1 followed by a=int:2 leaves 2 under the name A.
    if (name && value) (*section)[*name] = std::move(*value);
    else parsed.damaged = true;
  }
  return parsed;
}

std::string WriteSettings(const Document& document) {
  std::wstring text;
  for (const auto& [sectionName, section] : document) {
    // A section without values leaves no heading, so it does not survive a round trip.
    if (section.empty()) continue;
    if (!text.empty()) text += L'\n';
    text += L"[" + Escape(sectionName) + L"]\n";
    for (const auto& [name, value] : section) text += Escape(name) + L"=" + WriteValue(value) + L"\n";
  }
  return ToUtf8(text);
}

}  // namespace platform::settings
