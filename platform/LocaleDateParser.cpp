/*
 * Reads a date, a time or both from text written in a locale's manner. The text is normalised and
 * cut into tokens of numbers, month names, AM/PM designators and separators; then TakeTime claims
 * the tokens of the time and TakeDate reads the date from those left over. That order matters,
 * because the `used` marks set by the first are what keep the hour and minute out of the second.
 * The locale's words and the working buffers live per thread, so parsing takes no lock here except
 * inside GetLocaleData when the locale changes.
 */
#include "platform/LocaleDateParser.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocaleData.h"
#include "platform/LocaleIcuText.h"

namespace platform {
namespace {

enum class Kind { Number, Month, AmPm, Separator };

struct Token {
  Kind kind;
  int value = 0;    // number; month 1..12; AmPm 0 AM, 1 PM; separator character
  int digits = 0;   // numbers only
  // Set by TakeTime for the tokens of the time, designator and blanks between included; TakeDate
  // skips them.
  bool used = false;
};

struct Word {
  std::wstring text;  // case-folded
  Kind kind;
  int value;
};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsLetter(wchar_t c) { return u_isalpha(static_cast<UChar32>(c)) != 0; }

// Blanks of every kind become ' '; bidi marks go; case is folded (plain ASCII
// text, the usual date, without a trip through ICU). The result goes to `plain`,
// whose storage is reused.
void Normalize(std::wstring_view text, std::wstring& plain) {
  plain.clear();
  bool ascii = true;
  for (wchar_t c : text) {
    if (c == 0x200E || c == 0x200F || c == 0x061C) continue;
    plain.push_back(c == L'\t' || c == 0x00A0 || c == 0x202F || c == 0x2009 ? L' ' : c);
    ascii = ascii && static_cast<std::uint32_t>(c) < 0x80;
  }
  if (!ascii) {
    // Folding can change the length of the text, so positions in `plain` need not match positions
    // in the original.
    plain = FoldCase(plain);
    return;
  }
  for (wchar_t& c : plain)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
}

std::wstring Normalize(std::wstring_view text) {
  std::wstring plain;
  Normalize(text, plain);
  return plain;
}

std::vector<Word> WordsOf(const LocaleData& data) {
  std::vector<Word> words;
  // Words go through the same normalisation as the input, otherwise the plain comparison in
  // Tokenize would miss them. Empty spellings, such as the placeholders in otherMonthSpellings,
  // are skipped.
  auto add = [&](const std::wstring& text, Kind kind, int value) {
    if (text.empty()) return;
    std::wstring folded = Normalize(text);
    words.push_back({folded, kind, value});
    // "jan." is also stored as "jan", so the full stop may be left out of the input.
    if (folded.size() > 1 && folded.back() == L'.') words.push_back({folded.substr(0, folded.size() - 1), kind, value});
  };
  for (int m = 0; m < 12; ++m) {
    add(data.monthNames[m], Kind::Month, m + 1);
    add(data.monthAbbreviations[m], Kind::Month, m + 1);
  }
  for (std::size_t i = 0; i < data.otherMonthSpellings.size(); ++i)
    add(data.otherMonthSpellings[i], Kind::Month, static_cast<int>(i % 12) + 1);
  add(data.amDesignator, Kind::AmPm, 0);
  add(data.pmDesignator, Kind::AmPm, 1);
  // Longest first, so "june" wins over "jun".
  std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.text.size() > b.text.size(); });
  return words;
}

bool IsSeparatorChar(wchar_t c, const LocaleData& data) {
  if (c == L' ' || c == L'/' || c == L'-' || c == L'.' || c == L',' || c == L':') return true;
  return data.dateSeparator.find(c) != std::wstring::npos || data.timeSeparator.find(c) != std::wstring::npos;
}

// The locale's time separator counts as one only when it cannot be a date separator.
bool IsTimeSeparator(int c, const LocaleData& data) {
  if (c == L':') return true;
  // These stay date separators even where the locale writes its times with one of them, so "10.30"
  // is not taken for a time.
  if (c == L' ' || c == L'/' || c == L'-' || c == L'.' || c == L',') return false;
  return data.timeSeparator.find(static_cast<wchar_t>(c)) != std::wstring::npos &&
         data.dateSeparator.find(static_cast<wchar_t>(c)) == std::wstring::npos;
}

// The locale's data and words, kept per thread: a price file asks for the same
// locale on every line.
struct ParserLocale {
  std::uint32_t lcid = 0;
  std::shared_ptr<const LocaleData> data;
  std::vector<Word> words;
};

// Returns the calling thread's single cached entry. The pointer stays good, but its content is
// replaced when the same thread asks for another known id; an unknown id returns null and leaves
// the entry alone.
const ParserLocale* LocaleFor(std::uint32_t lcid) {
  thread_local ParserLocale cached;
  if (cached.data == nullptr || cached.lcid != lcid) {
    auto data = GetLocaleData(lcid);
    if (data == nullptr) return nullptr;
    // The words are built before the move below empties `data`.
    cached.words = WordsOf(*data);
    cached.data = std::move(data);
    cached.lcid = lcid;
  }
  return &cached;
}

// The tokens of the text into `tokens`, whose storage is reused; false when a
// character belongs to none.
bool Tokenize(std::wstring_view text, const ParserLocale& locale, std::vector<Token>& tokens) {
  const LocaleData& data = *locale.data;
  tokens.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const Word* match = nullptr;
    // Words are tried before digits and separators, so a designator or month containing a full
    // stop or blank is matched whole instead of being split at it.
    for (const Word& word : locale.words) {
      if (word.text[0] != text[i] || text.compare(i, word.text.size(), word.text) != 0) continue;
      const std::size_t end = i + word.text.size();
      // "mar" is not found inside "march" or "marble", but a digit may follow directly:
      // "5june2020" gives 5, June, 2020. A word ending in something other than a letter needs no
      // such check.
      if (end < text.size() && IsLetter(text[end]) && IsLetter(word.text.back())) continue;  // part of a longer word
      match = &word;
      break;
    }
    if (match != nullptr) {
      tokens.push_back({match->kind, match->value});
      i += match->text.size();
    } else if (IsDigit(text[i])) {
      Token number{Kind::Number};
      for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Nine digits at most, so the value stays within an int; a longer run makes the whole text
        // unreadable.
        if (++number.digits > 9) return false;
        number.value = number.value * 10 + (text[i] - L'0');
      }
      tokens.push_back(number);
    } else if (IsSeparatorChar(text[i], data)) {
      tokens.push_back({Kind::Separator, static_cast<int>(text[i])});
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0;
};

bool IsBlank(const Token& t) { return t.kind == Kind::Separator && t.value == L' '; }

// Finds the time, marks its tokens used. Nothing found is not an error; a malformed
// time is.
bool TakeTime(std::vector<Token>& tokens, const LocaleData& data, std::optional<TimeOfDay>& time) {
  const std::size_t n = tokens.size();
  // n stands for "no time found", since it is not a valid token index.
  std::size_t first = n, last = n;  // the time's tokens, first..last inclusive
  int parts[3] = {0, 0, 0};
  int count = 0;
  for (std::size_t i = 0; i + 2 < n && first == n; ++i) {
    if (tokens[i].kind != Kind::Number || tokens[i + 1].kind != Kind::Separator ||
        !IsTimeSeparator(tokens[i + 1].value, data) || tokens[i + 2].kind != Kind::Number)
      continue;
    first = i;
    last = i;
    // Steps from number to number over the separators; a fourth part or a part of more than two
    // digits makes the time malformed.
    for (std::size_t j = i; j < n && tokens[j].kind == Kind::Number; j += 2) {
      if (count == 3 || tokens[j].digits > 2) return false;
      parts[count++] = tokens[j].value;
      last = j;
      if (j + 1 >= n || tokens[j + 1].kind != Kind::Separator || !IsTimeSeparator(tokens[j + 1].value, data)) break;
    }
  }
  // An AM or PM designator right after the time (or after an hour alone), or right before it.
  std::optional<int> pm;
  for (std::size_t i = 0; i < n; ++i) {
    if (tokens[i].kind != Kind::AmPm) continue;
    // A second designator is an error even when both say the same.
    if (pm.has_value()) return false;
    std::size_t before = i;
    while (before > 0 && IsBlank(tokens[before - 1])) --before;
    std::size_t after = i + 1;
    while (after < n && IsBlank(tokens[after])) ++after;
    // Without a colon form, the number just before the designator becomes the hour, if it has at
    // most two digits. This sets `last` to that number, so the next test then takes in the
    // designator as well.
    if (first == n && before > 0 && tokens[before - 1].kind == Kind::Number && tokens[before - 1].digits <= 2) {
      first = last = before - 1;  // "9 AM"
      parts[count++] = tokens[first].value;
    }
    if (first == n) return false;
    // `before - 1` is the nearest token to the left that is not a blank and `after` the nearest to
    // the right. The designator must touch the time on one side, or the text is refused.
    if (before > 0 && before - 1 == last) {
      last = i;
    } else if (after == first) {
      first = i;
    } else {
      return false;
    }
    pm = tokens[i].value;
  }
  if (first == n) return true;
  if (count < 2 && !pm.has_value()) return false;
  for (std::size_t i = first; i <= last; ++i) tokens[i].used = true;

  TimeOfDay value{parts[0], parts[1], parts[2]};
  if (value.minute > 59 || value.second > 59) return false;
  if (pm.has_value()) {
    if (value.hour > 12) return false;
    // On the twelve-hour clock 12 AM is hour 0 and 12 PM stays 12, while 1 PM becomes 13.
    if (*pm == 0 && value.hour == 12) value.hour = 0;
    if (*pm == 1 && value.hour < 12) value.hour += 12;
  } else if (value.hour > 23) {
    return false;
  }
  // The time must stand at one end of the text, apart from separators.
  bool dateBefore = false, dateAfter = false;
  for (std::size_t i = 0; i < n; ++i)
    if (!tokens[i].used && tokens[i].kind != Kind::Separator) (i < first ? dateBefore : dateAfter) = true;
  if (dateBefore && dateAfter) return false;
  time = value;
  return true;
}

int FullYear(const Token& t) {
  // The count of digits decides, not the value: "29" is 2029 and "30" is 1930, but "0029" stays
  // year 29.
  if (t.digits > 2) return t.value;
  return t.value < 30 ? 2000 + t.value : 1900 + t.value;
}

struct CalendarDate {
  int year, month, day;
};

// Accepts three numbers, or a month name with two numbers. When nothing but separators is left it
// returns true with `date` empty, so the caller can tell a missing date from a malformed one,
// which returns false.
bool TakeDate(const std::vector<Token>& tokens, const LocaleData& data, std::optional<CalendarDate>& date) {
  // Only dates of two or three numbers read: the first three are kept, the rest counted.
  const Token* numbers[3] = {};
  std::size_t numberCount = 0;
  const Token* month = nullptr;
  bool seenElement = false;
  for (const Token& t : tokens) {
    if (t.used) continue;
    if (t.kind == Kind::Separator) {
      if (t.value == L':') return false;  // a time separator outside the time
      continue;
    }
    if (t.kind == Kind::AmPm) return false;
    seenElement = true;
    if (t.kind == Kind::Number) {
      // The pointers refer into `tokens`, which must not change while they are in use.
      if (numberCount < 3) numbers[numberCount] = &t;
      ++numberCount;
    } else {
      if (month != nullptr) return false;
      month = &t;
    }
  }
  if (!seenElement) return true;

  CalendarDate value{};
  if (month == nullptr && numberCount == 3) {
    // A first number of three or more digits can only be the year, so "2024-01-05" reads as year,
    // month, day in every locale. Otherwise the locale decides: "01/05/24" is 5 January or 1 May.
    const DateOrder order = numbers[0]->digits >= 3 ? DateOrder::YearMonthDay : data.dateOrder;
    const Token *y, *m, *d;
    switch (order) {
      case DateOrder::YearMonthDay: y = numbers[0], m = numbers[1], d = numbers[2]; break;
      case DateOrder::DayMonthYear: d = numbers[0], m = numbers[1], y = numbers[2]; break;
      default: m = numbers[0], d = numbers[1], y = numbers[2]; break;
    }
    if (m->digits > 2 || d->digits > 2) return false;
    value = {FullYear(*y), m->value, d->value};
  } else if (month != nullptr && numberCount == 2) {
    const bool firstLong = numbers[0]->digits > 2, secondLong = numbers[1]->digits > 2;
    if (firstLong && secondLong) return false;
    // With a month name the longer number is the year, wherever it stands. When both are short the
    // locale decides: "20 june 5" is 5 June 2020 where the year comes first, and 20 June 2005
    // elsewhere.
    bool yearFirst = firstLong || (!secondLong && data.dateOrder == DateOrder::YearMonthDay);
    const Token* y = yearFirst ? numbers[0] : numbers[1];
    const Token* d = yearFirst ? numbers[1] : numbers[0];
    if (d->digits > 2) return false;
    value = {FullYear(*y), month->value, d->value};
  } else {
    return false;
  }
  // Month and day have so far been limited only to two digits, so 99 gets this far; the DateTime
  // status decides whether the day exists.
  if (DateTime(value.year, value.month, value.day).GetStatus() != DateTime::Valid) return false;
  date = value;
  return true;
}

}  // namespace

// Returns false without touching `result` when the flags conflict, the locale is unknown or the
// text cannot be read. Only the last check, on the finished DateTime, can return false after
// `result` has been written.
bool ParseLocaleDateTime(std::wstring_view text, std::uint32_t lcid, std::uint32_t flags, DateTime& result) {
  if ((flags & kVarTimeValueOnly) != 0 && (flags & kVarDateValueOnly) != 0) return false;
  const ParserLocale* locale = LocaleFor(lcid);
  if (locale == nullptr) return false;
  const LocaleData& data = *locale->data;
  // Storage kept per thread: a price file has the parser read every line.
  thread_local std::wstring normalized;
  thread_local std::vector<Token> tokens;
  Normalize(text, normalized);
  // Tabs and the special blanks are already plain spaces here, so trimming needs to look for just
  // one character.
  const std::size_t begin = normalized.find_first_not_of(L' ');
  if (begin == std::wstring::npos) return false;
  // A view into `normalized`, which must stay unchanged until Tokenize is done; the tokens
  // themselves hold numbers and no text.
  const std::wstring_view trimmed =
      std::wstring_view(normalized).substr(begin, normalized.find_last_not_of(L' ') - begin + 1);

  if (!Tokenize(trimmed, *locale, tokens)) return false;
  std::optional<TimeOfDay> time;
  std::optional<CalendarDate> date;
  if (!TakeTime(tokens, data, time) || !TakeDate(tokens, data, date)) return false;
  if (!time && !date) return false;

  // A missing date becomes 30 December 1899, day zero of OLE Automation dates, so "10:30" alone is
  // that day at 10:30. A missing time is midnight.
  const CalendarDate day = date.value_or(CalendarDate{1899, 12, 30});
  const TimeOfDay clock = (flags & kVarDateValueOnly) != 0 ? TimeOfDay{} : time.value_or(TimeOfDay{});
  // The date in the text is dropped here but was still parsed, so a malformed one fails even when
  // only the time is wanted.
  if ((flags & kVarTimeValueOnly) != 0) {
    result = DateTime(1899, 12, 30, clock.hour, clock.minute, clock.second);
  } else {
    result = DateTime(day.year, day.month, day.day, clock.hour, clock.minute, clock.second);
  }
  return result.GetStatus() == DateTime::Valid;
}

}  // namespace platform
