#include "data/DataLine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "data/DataTextLines.h"
#include "platform/WideString.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool IsDelimiter(char c, const char* delimiters) {
  for (const char* d = delimiters; *d != '\0'; ++d) {
    if (*d == c) return true;
  }
  return false;
}

bool IsTrimmed(char c) {
  return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A set of bytes: those below 64, where every delimiter and line-end byte lies,
// in one word; any others in the delimiter string, which is searched for them.
class ByteSet {
 public:
  explicit ByteSet(const char* bytes) : others_(bytes) {
    for (const char* b = bytes; *b != '\0'; ++b) {
      if (Low(*b))
        low_ |= Bit(*b);
      else
        anyOther_ = true;
    }
  }
  ByteSet With(std::uint64_t lowBits) const {
    ByteSet set = *this;
    set.low_ |= lowBits;
    return set;
  }
  bool Has(char c) const { return Low(c) ? (low_ & Bit(c)) != 0 : anyOther_ && IsDelimiter(c, others_); }
  static std::uint64_t Bit(char c) { return std::uint64_t{1} << static_cast<unsigned char>(c); }

 private:
  static bool Low(char c) { return static_cast<unsigned char>(c) < 64; }
  std::uint64_t low_ = 0;
  const char* others_;
  bool anyOther_ = false;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The characters of the 256 Windows-1252 bytes, looked up per byte.
const std::array<wchar_t, 256>& CharactersOf1252() {
  static const std::array<wchar_t, 256> table = [] {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    const std::wstring text = platform::FromWindows1252(bytes);
    std::array<wchar_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = text[b];
    return t;
  }();
  return table;
}

}  // namespace

const char* NextDataField(const char* delimiters, const char* position, const char* lineLimit) {
  // The limit is the start of the line after lineLimit's line (or the final NUL).
  // When lineLimit is the position itself, that is the end of the first line-end
  // run met from here, found on the way rather than by a scan ahead: a reader that
  // passes each field's own position scans each line once.
  const char* limit = nullptr;
  if (lineLimit != position) {
    limit = lineLimit + std::strcspn(lineLimit, "\r\n");
    while (IsLineEnd(*limit)) ++limit;
  }

  const ByteSet delimiterSet(delimiters);
  if (position != limit && delimiterSet.Has(*position)) return position + 1;  // empty field
  if (position != limit && IsLineEnd(*position)) {
    // An empty field at the line end. The whole CR LF run is one line end, so that
    // CRLF, LF and CR files give the same fields.
    while (position != limit && IsLineEnd(*position)) ++position;
    return position;
  }

  // Bytes that may end the field or open a quote; all others are plain text.
  const ByteSet special =
      delimiterSet.With(ByteSet::Bit('\0') | ByteSet::Bit('"') | ByteSet::Bit('\r') | ByteSet::Bit('\n'));
  bool quoted = false;
  for (; position != limit; ++position) {
    const char c = *position;
    if (!quoted && !special.Has(c)) continue;
    if (c == '\0') break;
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (limit == nullptr && IsLineEnd(c)) {
        break;  // quotes run on to the limit: the end of this run
      }
    } else if (c == '"') {
      quoted = true;
    } else if (IsLineEnd(c) || delimiterSet.Has(c)) {
      break;
    }
  }
  if (position != limit && *position != '\0' && delimiterSet.Has(*position)) return position + 1;
  while (position != limit && IsLineEnd(*position)) ++position;
  return position;
}

const char* DataLineTokenizer(const ParseSettings& settings, const char* position, std::wstring& field) {
  field.clear();
  if (position == nullptr) return nullptr;
  const char* const next = NextDataField(settings.delimiters, position, position);
  if (*position == '\0' || IsLineEnd(*position) || IsDelimiter(*position, settings.delimiters)) return next;
  const char* end = next;
  if (*end == '\0' || IsLineEnd(*end)) {
    while (end > position && IsLineEnd(end[-1])) --end;
  } else {
    --end;  // the delimiter, or the line end before the next line
  }
  const char* begin = position;
  while (begin < end && IsTrimmed(*begin)) ++begin;
  while (end > begin && IsTrimmed(end[-1])) --end;
  if (begin == end) return next;

  const std::array<wchar_t, 256>& chars = CharactersOf1252();
  // Text in quotes that holds a letter (a heading such as "Close") keeps all but its quotes.
  const bool quotedText = *begin == '"' && std::any_of(begin, end, IsAsciiLetter);
  const char group = settings.groupSeparator[0];
  const bool dropGroup = group != '\0' && !(settings.decimalSymbol.size() == 1 &&
                                            settings.decimalSymbol[0] == chars[static_cast<unsigned char>(group)]);
  field.resize(static_cast<std::size_t>(end - begin));  // reuses the caller's storage
  wchar_t* const out = field.data();
  std::size_t n = 0;
  for (const char* p = begin; p != end; ++p) {
    char c = *p;
    if (c == '"') continue;
    if (!quotedText) {
      if (dropGroup && c == group) continue;
      if (c == '%' || c == ')') continue;
      if (c == '(') c = '-';
    }
    out[n++] = chars[static_cast<unsigned char>(c)];
  }
  field.resize(n);
  return next;
}

PlainFieldBytes::PlainFieldBytes(const ParseSettings& settings) {
  for (int c = '!'; c <= '~'; ++c) plain_[c] = true;
  for (const char c : {'"', '%', '(', ')', ',', ';'}) plain_[static_cast<unsigned char>(c)] = false;
  plain_[static_cast<unsigned char>(settings.groupSeparator[0])] = false;
  for (const char* d = settings.delimiters; *d != '\0'; ++d) {
    plain_[static_cast<unsigned char>(*d)] = false;
    delimiter_[static_cast<unsigned char>(*d)] = true;
  }
}

const char* PlainFieldBytes::Take(const char* position, std::string_view& text) const {
  const char* end = position;
  while (plain_[static_cast<unsigned char>(*end)]) ++end;
  if (end == position) return nullptr;
  const char stop = *end;
  const char* next = end;
  if (delimiter_[static_cast<unsigned char>(stop)]) {
    next = end + 1;
  } else if (IsLineEnd(stop)) {
    while (IsLineEnd(*next)) ++next;  // the whole run is one line end
  } else if (stop != '\0') {
    return nullptr;  // a quote or a character the tokenizer cleans
  }
  text = std::string_view(position, static_cast<std::size_t>(end - position));
  return next;
}

void FieldBytes(const std::wstring& field, std::string& bytes) {
  bytes.resize(field.size());
  const wchar_t* const in = field.data();
  char* const out = bytes.data();
  for (std::size_t i = 0; i < field.size(); ++i) out[i] = static_cast<char>(in[i] & 0xFF);
}

const char* LineFields::NextLine() const { return done_ ? position_ : ::NextLine(position_); }
