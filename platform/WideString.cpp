/*
 * Converts text between wide strings and UTF-16, Windows-1252 or UTF-8, and trims, case-maps,
 * compares and replaces within wide strings. Each function reads a view and returns a new string
 * or a number, with no state shared between calls. A wchar_t is treated as one whole code point,
 * so characters above U+FFFF need a 32-bit wchar_t. CharOf1252 serves both directions of the code
 * page, so one table decides what is read and what is written. Comparison folds with the same
 * mapping as ToLowerW, so the two agree on which letters match.
 */
#include "platform/WideString.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters of Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes,
// which map to the character of their own value.
constexpr std::array<char16_t, 32> kHighControls1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// Outside 0x80..0x9F the byte is its own character code, so the table index stays within 0..31.
// Byte 0x8A, for example, reads entry 10 and gives U+0160.
wchar_t CharOf1252(unsigned char byte) {
  if (byte < 0x80 || byte > 0x9F) return static_cast<wchar_t>(byte);
  const char16_t mapped = kHighControls1252[byte - 0x80];
  return static_cast<wchar_t>(mapped != 0 ? mapped : byte);
}

void AppendUtf8(std::string& out, char32_t c) {
  // The replacement comes before the length is chosen, so a bad value takes the three-byte branch
  // and is written as EF BF BD.
  if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC takes this branch: its top 4 bits give E2, the middle 6 give 82 and the low 6 give
    // AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsAsciiSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

wchar_t UpperOf(wchar_t c) {
  if (c >= L'a' && c <= L'z') return c - 0x20;
  // 0xF7 is the division sign; subtracting 0x20 would turn it into the multiplication sign 0xD7.
  // 0xDF (sharp s) lies below the range and stays as it is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  // These capitals do not lie 0x20 below their small letters, so each pair is listed. ToLowerChar
  // must hold the same pairs the other way round.
  switch (c) {
    case 0xFF: return 0x178;
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    default: return c;
  }
}

wchar_t ToLowerChar(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x178: return 0xFF;
    case 0x160: return 0x161;
    case 0x152: return 0x153;
    case 0x17D: return 0x17E;
    default: return c;
  }
}

}  // namespace

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    const auto c = static_cast<char32_t>(wc);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else if (c <= 0x10FFFF) {
      // U+1F600 leaves v = 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200, give
      // DE00.
      const char32_t v = c - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(kReplacement);
    }
  }
  return out;
}

std::wstring FromUtf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    // The length test must come before text[i + 1] is read. A high surrogate at the end, or one
    // without a low surrogate after it, falls to the else branch and is kept.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t low = text[++i];
      out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

std::wstring FromWindows1252(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  // The cast matters where char is signed: byte 0x80 would otherwise arrive as a negative number.
  for (char b : bytes) out += CharOf1252(static_cast<unsigned char>(b));
  return out;
}

std::string ToWindows1252(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    // U+0080..U+009F must not be copied straight, since those bytes mean other characters. They go
    // through the search: U+0081 finds byte 0x81, while U+0080 finds none, because byte 0x80 is
    // the euro sign, and becomes '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char byte = '?';
    for (unsigned b = 0x80; b <= 0x9F; ++b) {
      if (CharOf1252(static_cast<unsigned char>(b)) == c) {
        byte = static_cast<char>(b);
        break;
      }
    }
    out += byte;
  }
  return out;
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) AppendUtf8(out, static_cast<char32_t>(c));
  return out;
}

std::wstring FromUtf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    // Length and the valid range of the second byte (which rules out overlong
    // forms, surrogates and values above U+10FFFF).
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out += static_cast<wchar_t>(kReplacement);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t c = lead & (0xFF >> (length + 1));
    std::size_t j = i + 1;
    bool complete = true;
    for (int k = 1; k < length; ++k, ++j) {
      const auto b = j < n ? static_cast<unsigned char>(bytes[j]) : 0;
      const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
      if (j >= n || b < lo || b > hi) {
        complete = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    out += static_cast<wchar_t>(complete ? c : kReplacement);
    // On failure j rests on the byte that did not fit, which is then read again as a lead: E2 82
    // 41 gives U+FFFD and then 'A'. As j is at least i + 1, the loop moves forward even on bad
    // input.
    i = j;
  }
  return out;
}

std::wstring TrimW(std::wstring_view text) {
  // `last` is one past the end. On blank text the first loop brings `first` up to it, so the
  // result is empty.
  std::size_t first = 0, last = text.size();
  while (first < last && IsAsciiSpace(text[first])) ++first;
  while (last > first && IsAsciiSpace(text[last - 1])) --last;
  return std::wstring(text.substr(first, last - first));
}

std::wstring ToUpperW(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = UpperOf(c);
  return out;
}

std::wstring ToLowerW(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = ToLowerChar(c);
  return out;
}

int CompareNoCaseW(std::wstring_view a, std::wstring_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Folding to lower case also fixes the order: '_' (0x5F) sorts before 'A', which is compared
    // as 0x61.
    const auto ca = static_cast<std::uint32_t>(ToLowerChar(a[i]));
    const auto cb = static_cast<std::uint32_t>(ToLowerChar(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // The common part is equal here, so the shorter text sorts first: "ab" before "ABC".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::wstring ReplaceAllW(std::wstring_view text, std::wstring_view from, std::wstring_view to) {
  // An empty `from` would be found at `pos` again and again without moving it, and the loop would
  // not end.
  if (from.empty()) return std::wstring(text);
  std::wstring out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // The search runs over the source, not the output, so inserted text is not searched again and
  // "a" can become "aa". Replacing "aa" by "b" in "aaa" gives "ba".
  for (std::size_t hit; (hit = text.find(from, pos)) != std::wstring_view::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace platform
