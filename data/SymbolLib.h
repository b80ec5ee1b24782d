#pragma once
// The user's library of market symbols, grouped in categories and subcategories.
//
// A symbol's place is its own CategoryId and SubcategoryId (0: none). Ids are
// library-wide and handed out from the counters, so an id is never reused while
// the program runs; after a load they are renumbered densely (position + 1).
// A "part" is a second library holding one category or one subcategory with its
// symbols; the symbol tree moves branches through parts.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "data/SymbolData.h"
#include "platform/Serializable.h"

struct SymCat {
  std::int32_t Id = 0;
  std::wstring Name;
};

struct SymSub {
  std::int32_t CategoryId = 0;
  std::int32_t Id = 0;
  std::wstring Name;
};

// The library version this program writes.
inline constexpr std::int32_t kSymbolLibVersion = 50100;

class SymbolLib : public platform::Serializable {
 public:
  // How a load ended; the texts in LoadMessage say the same to the user.
  enum class LoadResult {
    Loaded,
    BadVersion,   // the stored version lies outside what this program reads
    FileFailure,  // the system failed to read the file
    Damaged,      // the data ended early or holds impossible values
  };

  std::int32_t CategoryCounter = 0;
  std::int32_t SubcategoryCounter = 0;
  std::int32_t SymbolCounter = 0;
  GPArray<SymbolData> Symbols;
  GPArray<SymCat> Categories;
  GPArray<SymSub> Subcategories;
  std::wstring LoadMessage;  // text of the last failed load; empty after a successful one

  SymbolLib() = default;
  SymbolLib(const SymbolLib&) = default;  // deep, counters and LoadMessage included
  SymbolLib(SymbolLib&&) = default;
  SymbolLib& operator=(const SymbolLib&) = default;
  SymbolLib& operator=(SymbolLib&&) = default;
  ~SymbolLib() override = default;

  // Called on a part: fill it with one branch of `source`.
  void ExtractCategory(const SymbolLib& source, std::int32_t categoryId);
  void ExtractSubcategory(const SymbolLib& source, std::int32_t subcategoryId);

  // Inserts the part's category after `position` and appends its subcategories
  // and symbols; no id changes. Nothing is appended when the category cannot be stored.
  void InsertCategoryPart(const SymbolLib& part, std::int32_t position);
  // Pastes a part holding one subcategory, or one category without subcategories,
  // as a subcategory of `categoryId`, or (categoryId 0) a subcategory as a new
  // category. The part's symbols take their new ids; a category pasted as a
  // subcategory leaves the part holding that subcategory. Nothing is attached
  // when the new entry cannot be stored.
  void PastePart(SymbolLib& part, std::int32_t categoryId, std::int32_t position);

  void DeleteCategory(std::int32_t id);     // with its subcategories and symbols
  void DeleteSubcategory(std::int32_t id);  // with its symbols

  // Ids become positions + 1; references to ids that no longer exist become 0.
  void Renumber();

  // Loading never throws; see Load.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "SymbolLib"; }

  // Reads the library under the archive's schema number into this object. On
  // failure LoadMessage says why and what was read so far stays (arrays not yet
  // reached keep their contents); load into a scratch library to keep a good one.
  LoadResult Load(platform::Archive& archive);

  // The failure texts, naming the library file.
  static std::wstring IncompatibleText(const std::wstring& fileName);
  static std::wstring DamagedText(const std::wstring& fileName);

 private:
  void Store(platform::Archive& archive);
  void ReadAll(platform::Archive& archive);
};
