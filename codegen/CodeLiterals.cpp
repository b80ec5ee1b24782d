#include "codegen/CodeLiterals.h"

#include "platform/WideString.h"
#include "rules/CodeTypeQueries.h"

namespace {

// Characters that end a line somewhere: the ASCII and C1 controls, and the line
// and paragraph separators, which C# takes as line ends inside comments and strings.
bool IsControl(wchar_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Backslashes and quotes escaped; what `control` makes of a control character.
template <class Control>
std::wstring QuotedText(const std::wstring& text, Control control) {
  std::wstring result;
  for (wchar_t c : text) {
    if (IsControl(c)) {
      result += control(c);
      continue;
    }
    if (c == L'\\' || c == L'"') result += L'\\';
    result += c;
  }
  return result;
}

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
  return QuotedText(text, [](wchar_t c) { return platform::FormatW(L"\\u%04X", static_cast<unsigned>(c)); });
}

std::wstring EasyLanguageStringText(const std::wstring& text) {
  std::wstring result;
  for (wchar_t c : text)
    if (!IsControl(c) && c != L'"') result += c;
  return result;
}

std::wstring AflStringText(const std::wstring& text) {
  return QuotedText(text, [](wchar_t) { return std::wstring(); });
}

std::string CodeFileBytes(const std::wstring& code) { return platform::ToUtf8(code); }
