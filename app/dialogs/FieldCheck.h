#pragma once
// The checks of a dialog's edit boxes, with the prompts a failing box brings:
// "Enter an integer.", "Enter a number.", "Enter an integer between %1 and %2."
// and "Enter a number between %1 and %2.". An empty prompt means the text passed
// and the value was set; otherwise the value is left alone.

#include <climits>
#include <string>

std::wstring CheckInteger(const std::wstring& text, int& value, int min = INT_MIN, int max = INT_MAX);
std::wstring CheckNumber(const std::wstring& text, double& value, double min, double max);
std::wstring CheckNumber(const std::wstring& text, double& value);

// A real as a C library atof reads it in the standard C locale: the longest
// leading number, 0 when there is none.
double ReadRealLikeAtof(const std::wstring& text);

// The shortest text that reads back as the same real, with "." as the point.
std::wstring ShortestRealText(double value);
