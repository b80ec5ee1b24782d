#pragma once
// The text form of the settings file: UTF-8, INI style.
//
//   [Settings501]
//   MaxProcesses=int:8
//   LastOpenDoc=str:C:\\Projects\\a.gpstrat
//   FolderPaths=hex:0100...
//
// Section names, value names and strings escape '\\', newlines, tabs, '=', '[' and ']'
// with a backslash, and characters that are not text as \u{HEX}, so that any value
// round-trips. Names compare without regard to case, as in the registry.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::settings {

struct Value {
  enum class Kind { Int, String, Binary };
  Kind kind = Kind::Int;
  int number = 0;
  std::wstring text;
  std::vector<std::uint8_t> bytes;
};

struct NoCaseLess {
  bool operator()(std::wstring_view a, std::wstring_view b) const;
  using is_transparent = void;
};

using Section = std::map<std::wstring, Value, NoCaseLess>;
using Document = std::map<std::wstring, Section, NoCaseLess>;

struct ParsedSettings {
  Document document;
  bool damaged = false;  // some of the text was not understood and was left out
};

ParsedSettings ParseSettings(std::string_view utf8);
std::string WriteSettings(const Document& document);

}  // namespace platform::settings
