#pragma once
// Splitting the lines of a delimited text file into fields. The file is held whole
// in memory as single-byte text ended by a NUL and scanned in place: the scanner
// only moves a pointer, and the tokenizer writes the cleaned text of one field into
// a string the caller keeps, so reading a file costs no allocation per field.
//
// A line ends at CR, LF or the final NUL; a run of CR and LF is one line end.
// Every delimiter ends a field (two in a row enclose an empty one), and a double
// quote opens a stretch, closed by the next one, in which delimiters are text.

#include <cstdint>
#include <string>
#include <string_view>

class DataFormat;

struct ParseSettings {
  char delimiters[5] = {};      // tab, comma, blank, semicolon as switched on; NUL-ended
  char groupSeparator[5] = {};  // the locale's digit-grouping symbol as file bytes; may be empty
  std::wstring decimalSymbol;   // the DataFormat's decimal symbol
};

// groupSeparator is the digit-grouping symbol of the locale id (empty for an unknown
// id). A character that the file's single-byte code page cannot hold can never occur
// in the file, so such a symbol leaves groupSeparator empty rather than standing for
// some unrelated byte.
ParseSettings BuildParseSettings(bool tab, bool comma, bool blank, bool semicolon,
                                 const DataFormat& format, std::uint32_t lcid);

// The start of the field after the one at position; never beyond the start of the
// line that follows lineLimit's line. At the end of a line that is where it stops,
// so a caller walking one line stops when the result reaches the next line.
const char* NextDataField(const char* delimiters, const char* position, const char* lineLimit);

// The cleaned text of the field that starts at position (empty for a null position
// or one at a line end or delimiter), written into field, whose storage is reused.
// Returns where the next field starts, as NextDataField(delimiters, position,
// position) gives it (null for a null position), so a reader walking a line scans
// each field once.
// Bytes are read as Windows-1252. The text is trimmed of ", ; blank tab CR LF" and
// loses its double quotes; unless it began with a quote and holds a letter, it also
// loses the grouping symbol (kept when it is the decimal symbol), '%' and ')', and
// '(' becomes '-', so (1,234.50) reads -1234.50.
const char* DataLineTokenizer(const ParseSettings& settings, const char* position, std::wstring& field);

// The field text as the single bytes the value readers take: each character's
// low byte, into bytes, whose storage is reused.
void FieldBytes(const std::wstring& field, std::string& bytes);

// The bytes that the tokenizer passes on unchanged under some settings: printable
// ASCII other than quotes, delimiters, trimmed characters, the grouping symbol and
// the characters it drops or changes. A field of such bytes alone, ended by a
// delimiter, a line end or the end of the text, is its own cleaned text, so a
// reader can take it in place: the common case of dates, times and prices.
class PlainFieldBytes {
 public:
  explicit PlainFieldBytes(const ParseSettings& settings);

  // The field at position when it is plain and not empty: its text, in place,
  // and the start of the next field as DataLineTokenizer gives it. Null for any
  // other field, which then needs the tokenizer.
  const char* Take(const char* position, std::string_view& text) const;

 private:
  bool plain_[256] = {};
  bool delimiter_[256] = {};
};

// A walk over the fields of one line, each field scanned once. Past the line's
// last field every field reads as empty, never as the next line's.
class LineFields {
 public:
  LineFields(const ParseSettings& settings, const char* line) : settings_(settings), position_(line) {}

  // The cleaned text of the next field, as DataLineTokenizer gives it.
  void Next(std::wstring& field) {
    if (done_) {
      field.clear();
      return;
    }
    position_ = DataLineTokenizer(settings_, position_, field);
    done_ = *position_ == '\0' || position_[-1] == '\r' || position_[-1] == '\n';
  }
  // The next field as the single bytes the value readers take (see FieldBytes):
  // in place when it is plain, else through the tokenizer into field and bytes,
  // whose storage is reused. `plain` says which.
  std::string_view NextBytes(const PlainFieldBytes& plainBytes, std::wstring& field, std::string& bytes,
                             bool& plain) {
    plain = false;
    if (!done_) {
      std::string_view text;
      if (const char* next = plainBytes.Take(position_, text)) {
        position_ = next;
        done_ = *position_ == '\0' || position_[-1] == '\r' || position_[-1] == '\n';
        plain = true;
        return text;
      }
    }
    Next(field);
    FieldBytes(field, bytes);
    return bytes;
  }
  // The start of the line after this one.
  const char* NextLine() const;

 private:
  const ParseSettings& settings_;
  const char* position_;  // the next field, or the next line once done
  bool done_ = false;
};
