#pragma once
// The lines of the Messages pane: each text with the time it was shown.

#include <string>
#include <string_view>
#include <vector>

// "[" + stamp + "]  " + text.
std::wstring FormatMessageLine(std::wstring_view stamp, std::wstring_view text);

// The current local date and time in the user's locale's short date and time form.
std::wstring MessageTimeStamp();

// The selected lines in list order, each followed by "\r\n", for the clipboard.
std::wstring CopyTextOfLines(const std::vector<std::wstring>& lines);

// The first line to show so that the last one is in view: count minus the lines
// that fit, or 0.
int TopIndexForLastLine(int count, int clientHeight, int itemHeight);
