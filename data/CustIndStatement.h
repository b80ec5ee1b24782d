#pragma once
// The one form a custom indicator's code statement may take. The statement is
// pasted as it stands into generated strategy code and can come from a data
// file's heading or a shared format file, so anything beyond a plain call of a
// named indicator (quotes, semicolons, braces, comments, line breaks...) is refused.

#include <string_view>

// True for an empty statement and for a call of a named indicator: an identifier,
// optionally followed by a parenthesised, comma-separated list of numbers and
// identifiers; spaces may separate the parts. Examples: "MyInd", "MyInd(14, Close)".
bool IsIndicatorCallStatement(std::wstring_view statement);
