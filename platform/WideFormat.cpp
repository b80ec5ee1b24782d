// printf-style wide formatting with the argument conventions of the Windows wide build.
//
// Each conversion is handled on its own: strings and characters here (so that a
// narrow argument is read as UTF-8 whatever the C locale, and a precision bounds
// the read), numbers by swprintf with a single conversion and a buffer sized for it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "platform/WideString.h"

namespace platform {
namespace {

enum class Size { None, Char, Short, Long, LongLong, LongDouble, SizeT, IntMax, PtrDiff, Int32, Narrow, Wide };

struct Spec {
  std::wstring flags;
  bool leftAlign = false;
  long long width = -1;      // -1: none
  long long precision = -1;  // -1: none
  Size size = Size::None;
  wchar_t conversion = 0;
};

bool IsFlag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

long long ReadNumber(const wchar_t*& p) {
  long long value = 0;
  for (; IsDigit(*p); ++p) {
    if (value <= INT32_MAX / 10) value = value * 10 + (*p - L'0');  // printf widths are ints
  }
  return value;
}

Size ReadSize(const wchar_t*& p) {
  auto take = [&p](const wchar_t* text) {
    const std::size_t n = std::wcslen(text);
    if (std::wcsncmp(p, text, n) != 0) return false;
    p += n;
    return true;
  };
  if (take(L"I64") || take(L"ll") || take(L"q")) return Size::LongLong;
  if (take(L"I32")) return Size::Int32;
  if (take(L"hh")) return Size::Char;
  if (take(L"h")) return Size::Short;
  if (take(L"l")) return Size::Long;
  if (take(L"w")) return Size::Wide;
  if (take(L"L")) return Size::LongDouble;
  if (take(L"I") || take(L"z")) return Size::SizeT;
  if (take(L"j")) return Size::IntMax;
  if (take(L"t")) return Size::PtrDiff;
  return Size::None;
}

void Pad(std::wstring& out, const Spec& spec, std::wstring_view body) {
  const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  const std::size_t fill = width > body.size() ? width - body.size() : 0;
  if (!spec.leftAlign) out.append(fill, L' ');
  out.append(body);
  if (spec.leftAlign) out.append(fill, L' ');
}

// Whether a %s or %c conversion takes a narrow argument.
bool TakesNarrow(const Spec& spec) {
  const bool upper = spec.conversion == L'S' || spec.conversion == L'C';
  if (spec.size == Size::Short) return true;
  if (spec.size == Size::Long || spec.size == Size::Wide) return false;
  return upper;
}

void FormatString(std::wstring& out, const Spec& spec, va_list& args) {
  const std::size_t limit = spec.precision >= 0 ? static_cast<std::size_t>(spec.precision) : SIZE_MAX;
  if (TakesNarrow(spec)) {
    const char* text = va_arg(args, const char*);
    if (text == nullptr) text = "(null)";
    std::size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    std::wstring wide = FromUtf8(std::string_view(text, n));
    if (wide.size() > limit) wide.resize(limit);
    Pad(out, spec, wide);
  } else {
    const wchar_t* text = va_arg(args, const wchar_t*);
    if (text == nullptr) text = L"(null)";
    std::size_t n = 0;
    while (n < limit && text[n] != L'\0') ++n;
    Pad(out, spec, std::wstring_view(text, n));
  }
}

void FormatChar(std::wstring& out, const Spec& spec, va_list& args) {
  if (TakesNarrow(spec)) {
    const char byte = static_cast<char>(va_arg(args, int));
    Pad(out, spec, FromUtf8(std::string_view(&byte, 1)));
  } else {
    const wchar_t c = static_cast<wchar_t>(va_arg(args, wint_t));
    Pad(out, spec, std::wstring_view(&c, 1));
  }
}

// The single-conversion format handed to swprintf, width and precision written out.
std::wstring NumberFormat(const Spec& spec, const wchar_t* length) {
  std::wstring f = L"%" + spec.flags;
  if (spec.leftAlign && spec.flags.find(L'-') == std::wstring::npos) f += L'-';
  if (spec.width >= 0) f += std::to_wstring(spec.width);
  if (spec.precision >= 0) f += L"." + std::to_wstring(spec.precision);
  f += length;
  f += spec.conversion;
  return f;
}

template <class T>
void FormatNumber(std::wstring& out, const Spec& spec, const wchar_t* length, T value) {
  const std::wstring format = NumberFormat(spec, length);
  // Nearly every number fits a small buffer on the stack; swprintf refuses
  // (negative) what does not fit, and only then is the widest buffer made.
  wchar_t small[128];
  int written = std::swprintf(small, std::size(small), format.c_str(), value);
  if (written >= 0) {
    out.append(small, static_cast<std::size_t>(written));
    return;
  }
  // Widest output: the width, the precision's digits and the integer part of the
  // largest long double (4933 digits) with sign, point, exponent and grouping.
  std::size_t bound = 5000;
  if (spec.width > 0) bound += static_cast<std::size_t>(spec.width);
  if (spec.precision > 0) bound += static_cast<std::size_t>(spec.precision);
  std::vector<wchar_t> buffer(bound);
  written = std::swprintf(buffer.data(), buffer.size(), format.c_str(), value);
  if (written > 0) out.append(buffer.data(), static_cast<std::size_t>(written));
}

void FormatSigned(std::wstring& out, const Spec& spec, va_list& args) {
  long long v = 0;
  switch (spec.size) {
    case Size::Char: v = static_cast<signed char>(va_arg(args, int)); break;
    case Size::Short: v = static_cast<short>(va_arg(args, int)); break;
    case Size::Long: v = va_arg(args, long); break;
    case Size::LongLong: v = va_arg(args, long long); break;
    case Size::SizeT:
    case Size::PtrDiff: v = va_arg(args, std::ptrdiff_t); break;
    case Size::IntMax: v = va_arg(args, std::intmax_t); break;
    default: v = va_arg(args, int); break;
  }
  FormatNumber(out, spec, L"ll", v);
}

void FormatUnsigned(std::wstring& out, const Spec& spec, va_list& args) {
  unsigned long long v = 0;
  switch (spec.size) {
    case Size::Char: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
    case Size::Short: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
    case Size::Long: v = va_arg(args, unsigned long); break;
    case Size::LongLong: v = va_arg(args, unsigned long long); break;
    case Size::SizeT:
    case Size::PtrDiff: v = va_arg(args, std::size_t); break;
    case Size::IntMax: v = va_arg(args, std::uintmax_t); break;
    default: v = va_arg(args, unsigned); break;
  }
  FormatNumber(out, spec, L"ll", v);
}

// Reads one conversion after its '%'; returns false when the format ends inside it.
bool ReadSpec(const wchar_t*& p, Spec& spec, va_list& args) {
  for (; IsFlag(*p); ++p) {
    if (*p == L'-') spec.leftAlign = true;
    else spec.flags += *p;
  }
  if (*p == L'*') {
    ++p;
    const long long w = va_arg(args, int);
    if (w < 0) spec.leftAlign = true;
    spec.width = w < 0 ? -w : w;
  } else if (IsDigit(*p)) {
    spec.width = ReadNumber(p);
  }
  if (*p == L'.') {
    ++p;
    if (*p == L'*') {
      ++p;
      const int prec = va_arg(args, int);
      spec.precision = prec < 0 ? -1 : prec;
    } else {
      spec.precision = ReadNumber(p);
    }
  }
  spec.size = ReadSize(p);
  if (*p == L'\0') return false;
  spec.conversion = *p++;
  return true;
}

}  // namespace

std::wstring VFormatW(const wchar_t* format, va_list args) {
  std::wstring out;
  if (format == nullptr) return out;
  va_list ap;
  va_copy(ap, args);
  for (const wchar_t* p = format; *p != L'\0';) {
    if (*p != L'%') {
      out += *p++;
      continue;
    }
    const wchar_t* start = p++;
    if (*p == L'%') {
      out += L'%';
      ++p;
      continue;
    }
    Spec spec;
    if (!ReadSpec(p, spec, ap)) {
      out.append(start);
      break;
    }
    switch (spec.conversion) {
      case L's':
      case L'S': FormatString(out, spec, ap); break;
      case L'c':
      case L'C': FormatChar(out, spec, ap); break;
      case L'd':
      case L'i': FormatSigned(out, spec, ap); break;
      case L'o':
      case L'u':
      case L'x':
      case L'X': FormatUnsigned(out, spec, ap); break;
      case L'e': case L'E': case L'f': case L'F':
      case L'g': case L'G': case L'a': case L'A':
        if (spec.size == Size::LongDouble) FormatNumber(out, spec, L"L", va_arg(ap, long double));
        else FormatNumber(out, spec, L"", va_arg(ap, double));
        break;
      case L'p': FormatNumber(out, spec, L"", va_arg(ap, void*)); break;
      case L'n': (void)va_arg(ap, void*); break;  // never writes through a pointer
      default: out.append(start, p); break;        // unknown: shown as written
    }
  }
  va_end(ap);
  return out;
}

std::wstring FormatW(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring out = VFormatW(format, args);
  va_end(args);
  return out;
}

}  // namespace platform
