/*
 * Prepares text for HTML by escaping markup characters, and for CSV by putting an apostrophe
 * before cells that would be read as formulas and quoting those that hold separators.
 */
#include "core/CellQuoting.h"

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A signed number or amount ("-12.5", "-$1,234.00", "-5.000%") is data, not a formula.
bool LooksNumeric(std::wstring_view cell) {
  // A lone sign is no number, so "-" still gets the apostrophe.
  if (cell.size() < 2 || (cell[0] != L'-' && cell[0] != L'+')) return false;
  const wchar_t next = cell[1];
  return IsDigit(next) || next == L'.' || next == L'$' || next == L'(' || next > 0x7F;
}

}  // namespace

std::wstring EscapeHtml(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'"': out += L"&quot;"; break;
      default: out.push_back(c); break;
    }
  }
  return out;
}

std::wstring CsvCell(std::wstring_view cell) {
  std::wstring text(cell);
  if (!text.empty() && (text[0] == L'=' || text[0] == L'+' || text[0] == L'-' || text[0] == L'@') &&
      !LooksNumeric(text))
    text.insert(text.begin(), L'\'');
  // Checked after the apostrophe is added, so that it ends up inside the quotes: =A1,B1 becomes
  // "'=A1,B1".
  if (text.find_first_of(L",\"\r\n") == std::wstring::npos) return text;
  std::wstring quoted = L"\"";
  for (wchar_t c : text) {
    if (c == L'"') quoted += L'"';
    quoted += c;
  }
  return quoted + L"\"";
}
