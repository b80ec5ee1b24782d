#pragma once
// Texts from fixed wide buffers, and lines of report text.

#include <string>
#include <string_view>

#include "core/GPArray.h"

// The characters of `buffer` up to its first zero, reading at most n: "undefined"
// when the buffer starts with a zero, "invalid_string" when none of the n is zero.
void WideBufferToString(const wchar_t* buffer, int n, std::wstring& text);

// Appends the text as a zero-terminated line of its own; nothing is appended when
// the line's storage cannot be had.
void AppendTextLine(std::wstring_view text, GPArray<GPArrayF<wchar_t>>& lines);
