#include <vector>

#include "data/SymbolLib.h"

// Each item is remapped at most once, even when a new id equals an old id still
// to come. A reference that no category or subcategory claims becomes 0 rather
// than keeping its old number, which after renumbering may name another entry.
void SymbolLib::Renumber() {
  for (std::int32_t i = 0; i < Symbols.count; ++i) Symbols.items[i].SymbolId = i + 1;
  SymbolCounter = Symbols.count;

  std::vector<bool> symbolDone(static_cast<std::size_t>(Symbols.count), false);
  std::vector<bool> subDone(static_cast<std::size_t>(Subcategories.count), false);
  for (std::int32_t c = 0; c < Categories.count; ++c) {
    const std::int32_t oldId = Categories.items[c].Id;
    const std::int32_t newId = c + 1;
    Categories.items[c].Id = newId;
    for (std::int32_t s = 0; s < Symbols.count; ++s) {
      if (symbolDone[s] || Symbols.items[s].CategoryId != oldId) continue;
      Symbols.items[s].CategoryId = newId;
      symbolDone[s] = true;
    }
    for (std::int32_t s = 0; s < Subcategories.count; ++s) {
      if (subDone[s] || Subcategories.items[s].CategoryId != oldId) continue;
      Subcategories.items[s].CategoryId = newId;
      subDone[s] = true;
    }
  }
  for (std::int32_t s = 0; s < Symbols.count; ++s)
    if (!symbolDone[s]) Symbols.items[s].CategoryId = 0;
  for (std::int32_t s = 0; s < Subcategories.count; ++s)
    if (!subDone[s]) Subcategories.items[s].CategoryId = 0;
  CategoryCounter = Categories.count;

  symbolDone.assign(symbolDone.size(), false);
  for (std::int32_t b = 0; b < Subcategories.count; ++b) {
    const std::int32_t oldId = Subcategories.items[b].Id;
    const std::int32_t newId = b + 1;
    Subcategories.items[b].Id = newId;
    for (std::int32_t s = 0; s < Symbols.count; ++s) {
      if (symbolDone[s] || Symbols.items[s].SubcategoryId != oldId) continue;
      Symbols.items[s].SubcategoryId = newId;
      symbolDone[s] = true;
    }
  }
  for (std::int32_t s = 0; s < Symbols.count; ++s)
    if (!symbolDone[s]) Symbols.items[s].SubcategoryId = 0;
  SubcategoryCounter = Subcategories.count;
}
