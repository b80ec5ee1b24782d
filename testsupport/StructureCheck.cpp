/*
 * Checks generated code as text, without parsing it: comments and string contents are taken out
 * first, then brackets are matched, then the rest is split into statements whose shape shows a
 * list or block closed in the wrong place. The order matters, since a bracket or semicolon inside
 * a comment or string would mislead the later steps, and splitting relies on balanced brackets.
 * Both checkers stop at the first fault and return its text, or an empty text when none is found.
 */
#include "testsupport/StructureCheck.h"

#include <cwctype>
#include <vector>


namespace codegen_test {
namespace {

std::wstring Trim(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// The code with comments blanked out and string contents replaced by "s", so
// that the checks see only code; `error` tells of an unclosed comment or string.
std::wstring CodeOnly(const std::wstring& code, bool easyLanguage, std::wstring& error) {
  // On failure the comma expressions below set error and return the output so far, so callers must
  // test error before using the result.
  std::wstring out;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const wchar_t c = code[i];
    if (easyLanguage && c == L'{') {
      const std::size_t end = code.find(L'}', i);
      if (end == std::wstring::npos) return error = L"comment not closed", out;
      // The space keeps words on either side of the comment apart: "a{x}b" becomes "a b", not
      // "ab".
      out += L' ';
      i = end;
    } else if (c == L'/' && i + 1 < code.size() && code[i + 1] == L'/') {
      while (i < code.size() && code[i] != L'\n') ++i;
      // The loop above stops on the newline and the for step skips it, so it is put back here;
      // CheckAfl works line by line and needs it.
      out += L'\n';
    } else if (!easyLanguage && c == L'/' && i + 1 < code.size() && code[i + 1] == L'*') {
      const std::size_t end = code.find(L"*/", i + 2);
      if (end == std::wstring::npos) return error = L"comment not closed", out;
      out += L' ';
      i = end + 1;
    } else if (c == L'"') {
      const std::size_t end = code.find(L'"', i + 1);
      // A string must close on its own line. With no newline left, find gives npos, which is never
      // below end, so the last line passes.
      if (end == std::wstring::npos || code.find(L'\n', i) < end) return error = L"string not closed", out;
      out += L"\"s\"";
      i = end;
    } else {
      out += c;
    }
  }
  return out;
}

// Keeps a stack of open brackets, each closer having to match the latest one: "(]" gives
// "unbalanced ]", while "([" gives "unclosed [", the innermost one left.
std::wstring Balance(const std::wstring& code) {
  std::vector<wchar_t> open;
  for (wchar_t c : code) {
    if (c == L'(' || c == L'[' || c == L'{') open.push_back(c);
    if (c == L')' || c == L']' || c == L'}') {
      const wchar_t expected = c == L')' ? L'(' : c == L']' ? L'[' : L'{';
      if (open.empty() || open.back() != expected) return std::wstring(L"unbalanced ") + c;
      open.pop_back();
    }
  }
  return open.empty() ? L"" : std::wstring(L"unclosed ") + open.back();
}

// The statements of the code: split at ";" outside brackets.
std::vector<std::wstring> Statements(const std::wstring& code) {
  std::vector<std::wstring> statements;
  std::wstring current;
  int depth = 0;
  for (wchar_t c : code) {
    if (c == L'(' || c == L'[') ++depth;
    if (c == L')' || c == L']') --depth;
    // Braces do not count towards depth, so statements inside an AFL block are split as well, and
    // a brace stays in the text of the statement beside it.
    if (c == L';' && depth == 0) {
      statements.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // Text after the last semicolon counts as a statement unless it is blank.
  if (!Trim(current).empty()) statements.push_back(Trim(current));
  return statements;
}

// Commas between call arguments or subscripts lie at depth 1 or more and are passed over: "f(a,
// b)" gives false, "a(0), b(1)" gives true.
bool HasTopLevelComma(const std::wstring& statement) {
  int depth = 0;
  for (wchar_t c : statement) {
    if (c == L'(' || c == L'[') ++depth;
    if (c == L')' || c == L']') --depth;
    if (c == L',' && depth == 0) return true;
  }
  return false;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return Lower(text).rfind(prefix, 0) == 0; }

std::vector<std::wstring> Words(const std::wstring& code) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (wchar_t c : code) {
    if (std::iswalnum(c) || c == L'_') {
      word += static_cast<wchar_t>(std::towlower(c));
    } else {
      if (!word.empty()) words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

std::wstring CheckEasyLanguage(const std::wstring& code) {
  std::wstring error;
  const std::wstring plain = CodeOnly(code, true, error);
  if (!error.empty()) return error;
  if (std::wstring balance = Balance(plain); !balance.empty()) return balance;
  int blocks = 0;
  for (const std::wstring& word : Words(plain)) {
    if (word == L"begin") ++blocks;
    // Counting down at once catches an "end" ahead of its "begin", which the totals alone would
    // miss.
    if (word == L"end" && --blocks < 0) return L"end without begin";
  }
  if (blocks != 0) return L"begin without end";
  int inputs = 0;
  for (const std::wstring& statement : Statements(plain)) {
    // "if x then y = 1; else y = 2;" splits before the else, so a statement starting with it shows
    // the stray semicolon.
    if (StartsWith(statement, L"else")) return L"\";\" before else";
    const bool declaration = StartsWith(statement, L"inputs:") || StartsWith(statement, L"var:") ||
                             StartsWith(statement, L"vars:") || StartsWith(statement, L"external:");
    if (StartsWith(statement, L"inputs:") && ++inputs > 1) return L"a second Inputs list";
    // A list closed early leaves its remaining items as a statement of their own.
    if (!declaration && HasTopLevelComma(statement)) return L"declaration items after a closed list: " + statement;
  }
  return {};
}

std::wstring CheckAfl(const std::wstring& code) {
  std::wstring error;
  const std::wstring plain = CodeOnly(code, false, error);
  if (!error.empty()) return error;
  if (std::wstring balance = Balance(plain); !balance.empty()) return balance;
  std::wstring body;
  for (std::size_t start = 0; start < plain.size();) {
    std::size_t end = plain.find(L'\n', start);
    if (end == std::wstring::npos) end = plain.size();
    const std::wstring line = Trim(plain.substr(start, end - start));
    // Include lines carry no semicolon and would otherwise run into the statement after them.
    if (line.rfind(L"#include", 0) != 0) body += line + L"\n";
    start = end + 1;
  }
  const std::wstring trimmed = Trim(body);
  if (!trimmed.empty() && trimmed.back() != L';' && trimmed.back() != L'}') return L"last statement not closed";
  for (const std::wstring& statement : Statements(body)) {
    // For "if (a) { x = 1; } y = 2;" the second piece is "} y = 2", of which only "y = 2" is
    // tested.
    std::wstring s = statement;
    // Blocks end statements too: look at what follows the last brace.
    if (const std::size_t brace = s.find_last_of(L"{}"); brace != std::wstring::npos) s = s.substr(brace + 1);
    if (HasTopLevelComma(s)) return L"items after a closed statement: " + statement;
    // AFL, like C, ends the statement of an if with ";" before its else.
  }
  return {};
}

}  // namespace codegen_test
