// DateTime::Format: strftime codes over the value's calendar fields, C locale.

#include <cwchar>

#include "platform/DateTime.h"

namespace platform {
namespace {

// Indexed by dayOfWeek - 1, so Sunday must stay first. The short names are the first three letters
// of these.
constexpr const wchar_t* kDayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                        L"Thursday", L"Friday", L"Saturday"};
constexpr const wchar_t* kMonthNames[] = {L"January", L"February", L"March",     L"April",
                                          L"May",     L"June",     L"July",      L"August",
                                          L"September", L"October", L"November", L"December"};

// Dropping zeros just lowers the minimum width to 1: 5 with width 2 gives "05", or "5" when
// dropZeros is set. The buffer has room for any 32-bit int.
void AppendNumber(std::wstring& out, int value, int width, bool dropZeros) {
  wchar_t buffer[16];
  std::swprintf(buffer, 16, L"%0*d", dropZeros ? 1 : width, value);
  out += buffer;
}

// The composite codes call this function again for their parts with alternate off, so the day in a
// long date keeps its zero, as in "March 04".
void AppendCode(std::wstring& out, wchar_t code, bool alternate, const DateTime::Fields& f) {
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  switch (code) {
    case L'a': out.append(kDayNames[f.dayOfWeek - 1], 3); break;
    case L'A': out += kDayNames[f.dayOfWeek - 1]; break;
    case L'b': out.append(kMonthNames[f.month - 1], 3); break;
    case L'B': out += kMonthNames[f.month - 1]; break;
    case L'd': AppendNumber(out, f.day, 2, alternate); break;
    case L'H': AppendNumber(out, f.hour, 2, alternate); break;
    case L'I': AppendNumber(out, hour12, 2, alternate); break;
    case L'j': AppendNumber(out, f.dayOfYear, 3, alternate); break;
    case L'm': AppendNumber(out, f.month, 2, alternate); break;
    case L'M': AppendNumber(out, f.minute, 2, alternate); break;
    case L'p': out += f.hour < 12 ? L"AM" : L"PM"; break;
    case L'S': AppendNumber(out, f.second, 2, alternate); break;
    case L'w': AppendNumber(out, f.dayOfWeek - 1, 1, alternate); break;
    case L'y': AppendNumber(out, f.year % 100, 2, alternate); break;
    // Width 1 means that years below 1000 are not padded: year 100 gives "100".
    case L'Y': AppendNumber(out, f.year, 1, alternate); break;
    case L'%': out += L'%'; break;
    // Both codes write the date the same way; %c then adds a separator and the time through %X, as
    // in "03/14/95 09:05:07".
    case L'x':
    case L'c':
      if (alternate) {  // long form: Tuesday, March 14, 1995
        AppendCode(out, L'A', false, f);
        out += L", ";
        AppendCode(out, L'B', false, f);
        out += L' ';
        AppendCode(out, L'd', false, f);
        out += L", ";
        AppendCode(out, L'Y', false, f);
        if (code == L'c') out += L", ";
      } else {  // short form: 03/14/95
        AppendCode(out, L'm', false, f);
        out += L'/';
        AppendCode(out, L'd', false, f);
        out += L'/';
        AppendCode(out, L'y', false, f);
        if (code == L'c') out += L' ';
      }
      if (code == L'c') AppendCode(out, L'X', false, f);
      break;
    case L'X':
      AppendCode(out, L'H', false, f);
      out += L':';
      AppendCode(out, L'M', false, f);
      out += L':';
      AppendCode(out, L'S', false, f);
      break;
    default:
      // The '#' was skipped by the caller, so it is put back here to copy an unknown code whole.
      out += L'%';
      if (alternate) out += L'#';
      out += code;
      break;
  }
}

}  // namespace

std::wstring DateTime::Format(const wchar_t* format) const {
  // Null is tested before GetFields, which fails for null as well and would turn the empty text
  // into "Invalid DateTime".
  if (status_ == Null) return L"";
  Fields fields;
  if (!GetFields(fields)) return L"Invalid DateTime";
  std::wstring out;
  if (format == nullptr) return out;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    if (*p != L'%') {
      out += *p;
      continue;
    }
    // Reading p[1] stays within the text, since *p is '%' and the terminator is at worst the next
    // character.
    const bool alternate = p[1] == L'#';
    if (alternate) ++p;
    if (p[1] == L'\0') {  // a lone '%' at the end is kept as text
      out += alternate ? L"%#" : L"%";
      break;
    }
    // Leaves p on the code character, and the loop's own step moves past it. In "%#d" p goes from
    // '%' to '#' above and to 'd' here.
    AppendCode(out, *++p, alternate, fields);
  }
  return out;
}

}  // namespace platform
