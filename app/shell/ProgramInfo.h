#pragma once
// The program's names, version texts and the About box's contents.

#include <cstdint>
#include <string>

inline constexpr const wchar_t* kProductTitle = L"Quenlor Varkel";
inline constexpr const wchar_t* kCompanyName = L"Quenlor Software";
inline constexpr const wchar_t* kApplicationName = L"Varkel";
inline constexpr int kProgramVersionNumber = 50100;
inline constexpr const wchar_t* kStartupCaption = L"Program Startup";

// "VarkelProject" followed by the local time as "%Y%m%d%H%M".
std::wstring NewProjectTitle(int year, int month, int day, int hour, int minute);

// What the About box shows.
struct AboutTexts {
  std::wstring title = L"About Varkel";
  std::wstring product = L"Quenlor Varkel";
  std::wstring makerLine;
  std::wstring version;             // "Version 5.0.1.0"
  std::wstring company = L"Quenlor Software";
  std::wstring helpHint = L"For help using this program, press F1";
  std::wstring coresLabel = L"Number of CPU cores: ";
  std::wstring cores;
  std::wstring system;
  std::wstring memoryLabel = L"Installed memory (MB):";
  std::wstring memory;
  std::wstring linkText = L"Quenlor Software";
  std::wstring linkTooltip = L"Visit Quenlor Software";
  std::wstring linkTarget;
};

// `processors` as the system reports it (below 1 or above 2147483646 shows 1);
// `totalBytes` the installed physical memory.
AboutTexts MakeAboutTexts(long long processors, std::uint64_t totalBytes);
