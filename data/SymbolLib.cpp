/*
 * Moves and deletes branches of the symbol library, whose entries belong together by id and not by
 * nesting. The extract methods copy a branch into a part and leave the source as it is. Inserting
 * and pasting store the category or subcategory first and its symbols after, so a refused entry
 * leaves no symbols pointing at it.
 */
#include "data/SymbolLib.h"

namespace {

// Removes in one pass every element for which `drop` holds, keeping the order of the rest.
template <class T, class Pred>
void RemoveWhere(GPArray<T>& array, Pred drop) {
  // kept is the next slot to fill and never passes i. Dropping B from A B C D moves C to slot 1
  // and D to slot 2, clears slot 3 and leaves a count of 3.
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < array.count; ++i) {
    if (drop(array.items[i])) continue;
    if (kept != i) array.items[kept] = std::move(array.items[i]);
    ++kept;
  }
  for (std::int32_t i = kept; i < array.count; ++i) array.items[i] = T();  // release what was dropped
  array.count = kept;
}

// Replaces `to` by the elements of `from` for which `take` holds (only the first when firstOnly).
template <class T, class Pred>
void CopyWhere(GPArray<T>& to, const GPArray<T>& from, Pred take, bool firstOnly = false) {
  // The two arrays must be different ones, since this empties the target before the source is
  // read.
  to.RemoveAll();
  for (const T& item : from) {
    if (!take(item)) continue;
    to.Add(item);
    if (firstOnly) return;
  }
}

template <class T>
void AppendAll(GPArray<T>& to, const GPArray<T>& from) {
  for (const T& item : from) to.Add(item);
}

}  // namespace

void SymbolLib::ExtractCategory(const SymbolLib& source, std::int32_t categoryId) {
  CopyWhere(Categories, source.Categories, [categoryId](const SymCat& c) { return c.Id == categoryId; }, true);
  CopyWhere(Subcategories, source.Subcategories, [categoryId](const SymSub& s) { return s.CategoryId == categoryId; });
  CopyWhere(Symbols, source.Symbols, [categoryId](const SymbolData& s) { return s.CategoryId == categoryId; });
}

void SymbolLib::ExtractSubcategory(const SymbolLib& source, std::int32_t subcategoryId) {
  Categories.RemoveAll();
  CopyWhere(Subcategories, source.Subcategories, [subcategoryId](const SymSub& s) { return s.Id == subcategoryId; },
            true);
  CopyWhere(Symbols, source.Symbols, [subcategoryId](const SymbolData& s) { return s.SubcategoryId == subcategoryId; });
}

void SymbolLib::InsertCategoryPart(const SymbolLib& part, std::int32_t position) {
  // Ids are kept, so a branch still present in this library must be deleted first, or its ids
  // would occur twice.
  if (part.Categories.count > 0 && Categories.InsertAt(position, part.Categories.items[0]) < 0) return;
  AppendAll(Subcategories, part.Subcategories);
  AppendAll(Symbols, part.Symbols);
}

void SymbolLib::PastePart(SymbolLib& part, std::int32_t categoryId, std::int32_t position) {
  if (categoryId != 0) {
    if (part.Subcategories.count > 0) {
      SymSub& sub = part.Subcategories.items[0];
      // The subcategory keeps its Id, so the symbols' SubcategoryId still fits and only CategoryId
      // has to change.
      sub.CategoryId = categoryId;
      if (Subcategories.InsertAt(position, sub) < 0) return;  // refused storage: attach no symbols
      for (SymbolData& symbol : part.Symbols) {
        symbol.CategoryId = categoryId;
        Symbols.Add(symbol);
      }
      return;
    }
    if (part.Categories.count == 0) return;
    SymSub sub;
    sub.CategoryId = categoryId;
    sub.Id = ++SubcategoryCounter;
    sub.Name = part.Categories.items[0].Name;
    part.Categories.RemoveAll();
    part.Subcategories.RemoveAll();
    part.Subcategories.Add(sub);
    if (Subcategories.InsertAt(position, sub) < 0) return;
    for (SymbolData& symbol : part.Symbols) {
      symbol.CategoryId = categoryId;
      symbol.SubcategoryId = sub.Id;
      Symbols.Add(symbol);
    }
    return;
  }

  if (part.Subcategories.count == 0) return;
  SymCat category;
  category.Id = ++CategoryCounter;
  // The name is taken before RemoveAll empties the array. With CategoryCounter at 4 the new
  // category gets Id 5, and its symbols get CategoryId 5 and SubcategoryId 0.
  category.Name = part.Subcategories.items[0].Name;
  part.Subcategories.RemoveAll();
  if (Categories.InsertAt(position, category) < 0) return;
  for (SymbolData& symbol : part.Symbols) {
    symbol.CategoryId = category.Id;
    symbol.SubcategoryId = 0;
    Symbols.Add(symbol);
  }
}

void SymbolLib::DeleteCategory(std::int32_t id) {
  for (std::int32_t i = 0; i < Categories.count; ++i) {
    if (Categories.items[i].Id == id) {
      Categories.RemoveAt(i);
      break;
    }
  }
  RemoveWhere(Subcategories, [id](const SymSub& sub) { return sub.CategoryId == id; });
  // Symbols within the category's subcategories carry its CategoryId too, so one test finds them
  // all. An id of 0 would match every symbol that has no category.
  RemoveWhere(Symbols, [id](const SymbolData& symbol) { return symbol.CategoryId == id; });
}

void SymbolLib::DeleteSubcategory(std::int32_t id) {
  for (std::int32_t i = 0; i < Subcategories.count; ++i) {
    if (Subcategories.items[i].Id == id) {
      Subcategories.RemoveAt(i);
      break;
    }
  }
  // The id must not be 0, which is what symbols placed directly in a category hold here.
  RemoveWhere(Symbols, [id](const SymbolData& symbol) { return symbol.SubcategoryId == id; });
}
