#pragma once
// Text conversions and small wide-string helpers.
//
// Text lives in memory as std::wstring (UTF-32 on Linux). Files written on Windows
// hold UTF-16LE or single-byte Windows-1252 text; Linux interfaces speak UTF-8.

#include <cstdarg>
#include <string>
#include <string_view>

namespace platform {

// UTF-32 <-> UTF-16. Astral characters become surrogate pairs and back; an unpaired
// surrogate is kept as its own code unit value, so UTF-16 text survives a round trip.
// A wchar_t above U+10FFFF has no UTF-16 form and becomes U+FFFD.
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);

// Windows-1252, the ANSI code page of the files. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the character of the same value.
// Characters the code page cannot hold are written as '?'.
std::wstring FromWindows1252(std::string_view bytes);
std::string ToWindows1252(std::wstring_view text);

// UTF-8. Invalid input (bytes, surrogates, values above U+10FFFF) becomes U+FFFD,
// one per maximal invalid sequence.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

// printf-style formatting with the conventions of the Windows wide build:
//   %s %c           wide string / wide character (wchar_t*, wchar_t)
//   %S %C %hs %hc   narrow string / character, taken as UTF-8
//   %ls %lc %ws %wc wide
//   %I64d %I64u %I64x  64-bit integers; %I32d 32-bit; %Id %Iu size-sized
// A null string argument prints "(null)". %n writes nothing (its pointer is skipped).
// The result may be of any length.
std::wstring FormatW(const wchar_t* format, ...);
std::wstring VFormatW(const wchar_t* format, va_list args);

// Removes leading and trailing spaces, tabs, CR, LF, VT and FF.
std::wstring TrimW(std::wstring_view text);

// Case mapping of ASCII, Latin-1 and the letters of Windows-1252 (Š Œ Ž Ÿ);
// other characters are left as they are.
std::wstring ToUpperW(std::wstring_view text);
std::wstring ToLowerW(std::wstring_view text);

// Compares as lower case: negative, 0 or positive.
int CompareNoCaseW(std::wstring_view a, std::wstring_view b);

// Every occurrence of `from`, left to right and not overlapping, replaced by `to`.
// An empty `from` leaves the text unchanged.
std::wstring ReplaceAllW(std::wstring_view text, std::wstring_view from, std::wstring_view to);

}  // namespace platform
