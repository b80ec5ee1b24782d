#include "results/SymbolName.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_set>

namespace {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
};

struct NameTable {
  std::mutex lock;
  std::unordered_set<std::wstring, TextHash, std::equal_to<>> names;  // nodes never move: handles point into them
};

// Never destroyed: handles held by static objects may be read while the program ends.
NameTable& Names() {
  static NameTable* const table = new NameTable;
  return *table;
}

}  // namespace

SymbolName::SymbolName(std::wstring_view text) {
  if (text.empty()) return;
  NameTable& table = Names();
  const std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.names.find(text);
  if (found == table.names.end()) found = table.names.emplace(text).first;
  name_ = &*found;
}

const std::wstring& SymbolName::Empty() {
  static const std::wstring* const empty = new std::wstring;
  return *empty;
}
