#include "codegen/CodeLiterals.h"

#include "rules/CodeTypeQueries.h"

namespace {

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::wstring CommentSafeText(const std::wstring& text, std::int32_t codeType) {
  std::wstring result;
  for (wchar_t c : text) {
    if (IsControl(c)) c = L' ';
    if (IsEasyLanguageCode(codeType) && (c == L'{' || c == L'}')) continue;
    result += c;
    // Dropping "*/" can join a new one ("**//"), so the test follows each character.
    while (!IsEasyLanguageCode(codeType) && result.size() >= 2 && result.compare(result.size() - 2, 2, L"*/") == 0)
      result.resize(result.size() - 2);
  }
  return result;
}

std::wstring CSharpStringText(const std::wstring& text) {
  std::wstring result;
  for (wchar_t c : text) {
    if (IsControl(c)) continue;
    if (c == L'\\' || c == L'"') result += L'\\';
    result += c;
  }
  return result;
}

std::wstring EasyLanguageStringText(const std::wstring& text) {
  std::wstring result;
  for (wchar_t c : text)
    if (!IsControl(c) && c != L'"') result += c;
  return result;
}

std::wstring AflStringText(const std::wstring& text) {
  // AFL strings take the same backslash escapes as C#.
  return CSharpStringText(text);
}
