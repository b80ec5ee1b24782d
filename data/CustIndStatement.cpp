/*
 * Checks a statement by walking it once from left to right with a scanner that holds the text and
 * a position. A scanner step that matches moves the position past what it recognised; one that
 * fails leaves it where it was. The check runs these steps in the order of the call's parts and
 * accepts only when the position has reached the end.
 */
#include "data/CustIndStatement.h"

#include <cstddef>

namespace {

class StatementScanner {
 public:
  explicit StatementScanner(std::wstring_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }

  void SkipSpaces() {
    while (pos_ < text_.size() && text_[pos_] == L' ') ++pos_;
  }

  bool Take(wchar_t c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool Identifier() {
    if (pos_ >= text_.size() || !(IsLetter(text_[pos_]) || text_[pos_] == L'_')) return false;
    while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]) || text_[pos_] == L'_')) ++pos_;
    return true;
  }

  // [+-] then digits with an optional fraction, or a fraction alone (".5").
  bool Number() {
    const std::size_t start = pos_;
    if (!Take(L'+')) Take(L'-');
    const std::size_t whole = Digits();
    std::size_t fraction = 0;
    if (Take(L'.')) fraction = Digits();
    // A digit on either side of the point is enough, so "5." and ".5" pass, while "-" or "." alone
    // puts the position back.
    if (whole + fraction == 0) {
      pos_ = start;
      return false;
    }
    return true;
  }

  bool Argument() { return Identifier() || Number(); }

 private:
  static bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
  static bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

  std::size_t Digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    return pos_ - start;
  }

  // Only a view is held, so the caller's text must outlive the scanner.
  std::wstring_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

bool IsIndicatorCallStatement(std::wstring_view statement) {
  if (statement.empty()) return true;
  StatementScanner scan(statement);
  scan.SkipSpaces();
  if (!scan.Identifier()) return false;
  scan.SkipSpaces();
  if (scan.Take(L'(')) {
    scan.SkipSpaces();
    // "MyInd()" is accepted, but "MyInd(14,)" is refused because a comma must be followed by
    // another argument.
    if (!scan.Take(L')')) {
      do {
        scan.SkipSpaces();
        if (!scan.Argument()) return false;
        scan.SkipSpaces();
      } while (scan.Take(L','));
      if (!scan.Take(L')')) return false;
    }
    scan.SkipSpaces();
  }
  // Tabs and line breaks are never skipped, so they stop the scan short of the end.
  return scan.AtEnd();
}
