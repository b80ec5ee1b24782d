#include <vector>

#include "data/SymbolLib.h"

namespace {

// Gives every item not yet remapped whose id field holds oldId the new id; each
// item is remapped at most once, even when a new id equals an old id still to come.
template <class T>
void Remap(GPArray<T>& items, std::vector<bool>& done, std::int32_t T::*id, std::int32_t oldId,
           std::int32_t newId) {
  for (std::int32_t i = 0; i < items.count; ++i) {
    if (done[i] || items.items[i].*id != oldId) continue;
    items.items[i].*id = newId;
    done[i] = true;
  }
}

// A reference that nothing claimed becomes 0 rather than keeping its old number,
// which after renumbering may name another entry.
template <class T>
void ClearUnmapped(GPArray<T>& items, const std::vector<bool>& done, std::int32_t T::*id) {
  for (std::int32_t i = 0; i < items.count; ++i)
    if (!done[i]) items.items[i].*id = 0;
}

}  // namespace

void SymbolLib::Renumber() {
  for (std::int32_t i = 0; i < Symbols.count; ++i) Symbols.items[i].SymbolId = i + 1;
  SymbolCounter = Symbols.count;

  std::vector<bool> symbolDone(static_cast<std::size_t>(Symbols.count), false);
  std::vector<bool> subDone(static_cast<std::size_t>(Subcategories.count), false);
  for (std::int32_t c = 0; c < Categories.count; ++c) {
    const std::int32_t oldId = Categories.items[c].Id;
    Categories.items[c].Id = c + 1;
    Remap(Symbols, symbolDone, &SymbolData::CategoryId, oldId, c + 1);
    Remap(Subcategories, subDone, &SymSub::CategoryId, oldId, c + 1);
  }
  ClearUnmapped(Symbols, symbolDone, &SymbolData::CategoryId);
  ClearUnmapped(Subcategories, subDone, &SymSub::CategoryId);
  CategoryCounter = Categories.count;

  symbolDone.assign(symbolDone.size(), false);
  for (std::int32_t s = 0; s < Subcategories.count; ++s) {
    const std::int32_t oldId = Subcategories.items[s].Id;
    Subcategories.items[s].Id = s + 1;
    Remap(Symbols, symbolDone, &SymbolData::SubcategoryId, oldId, s + 1);
  }
  ClearUnmapped(Symbols, symbolDone, &SymbolData::SubcategoryId);
  SubcategoryCounter = Subcategories.count;
}
