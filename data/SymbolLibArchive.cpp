#include "data/SymbolLib.h"
#include "platform/Archive.h"

namespace {

using platform::ArchiveException;

// The oldest layout has no leading version; later files carry one.
constexpr std::int32_t kOldestVersion = 20100;
constexpr std::int32_t kNewestReadable = 99999;

constexpr std::size_t kMinCategoryBytes = 4 + 1;     // id, empty name
constexpr std::size_t kMinSubcategoryBytes = 8 + 1;  // category id, id, empty name

// Storage for n elements, or an archive failure when it is refused: a list
// that cannot be held cannot be read past either.
template <class T>
void AllocateOrFail(platform::Archive& archive, GPArray<T>& array, std::int32_t n) {
  array.Allocate(n);
  if (n > 0 && array.items == nullptr) archive.Fail(ArchiveException::Cause::BadData, "storage refused");
  array.count = n;
}

}  // namespace

std::wstring SymbolLib::IncompatibleText(const std::wstring& fileName) {
  return L"Data not read from symbol library (" + fileName + L"). Incompatible file or version.";
}

std::wstring SymbolLib::DamagedText(const std::wstring& fileName) {
  return L"Problem reading symbol library (" + fileName + L"). Check library for possible errors.";
}

void SymbolLib::Serialize(platform::Archive& archive) {
  if (archive.IsStoring())
    Store(archive);
  else
    Load(archive);
}

void SymbolLib::Store(platform::Archive& archive) {
  archive.WriteInt32(kSymbolLibVersion);
  archive.SetSchema(kSymbolLibVersion);
  archive.WriteInt32(CategoryCounter);
  archive.WriteInt32(SubcategoryCounter);
  archive.WriteInt32(SymbolCounter);
  archive.WriteInt32(Symbols.count);
  for (SymbolData& symbol : Symbols) symbol.Serialize(archive);
  archive.WriteInt32(Categories.count);
  for (const SymCat& category : Categories) {
    archive.WriteInt32(category.Id);
    archive.WriteString(category.Name);
  }
  archive.WriteInt32(Subcategories.count);
  for (const SymSub& sub : Subcategories) {
    archive.WriteInt32(sub.CategoryId);
    archive.WriteInt32(sub.Id);
    archive.WriteString(sub.Name);
  }
}

SymbolLib::LoadResult SymbolLib::Load(platform::Archive& archive) {
  LoadMessage.clear();
  LoadResult result = LoadResult::Loaded;
  try {
    ReadAll(archive);
  } catch (const ArchiveException& e) {
    switch (e.cause()) {
      case ArchiveException::Cause::BadSchema:
        result = LoadResult::BadVersion;
        break;
      case ArchiveException::Cause::OpenFailed:
      case ArchiveException::Cause::ReadFailed:
        result = LoadResult::FileFailure;
        break;
      default:
        result = LoadResult::Damaged;
        break;
    }
  } catch (const std::exception&) {
    result = LoadResult::Damaged;
  }

  switch (result) {
    case LoadResult::Loaded:
      break;
    case LoadResult::BadVersion:
    case LoadResult::FileFailure:
      LoadMessage = IncompatibleText(archive.FileName());
      return result;
    case LoadResult::Damaged:
      LoadMessage = DamagedText(archive.FileName());
      break;
  }
  Renumber();
  return result;
}

void SymbolLib::ReadAll(platform::Archive& archive) {
  std::int32_t version = archive.GetSchema();
  if (version > kOldestVersion) version = archive.ReadInt32();
  if (version < kOldestVersion || version > kNewestReadable)
    archive.Fail(ArchiveException::Cause::BadSchema, "symbol library version " + std::to_string(version));
  archive.SetSchema(version);  // each symbol record reads under it

  CategoryCounter = archive.ReadInt32();
  SubcategoryCounter = archive.ReadInt32();
  SymbolCounter = archive.ReadInt32();

  const std::int32_t n = archive.ReadCount(SymbolData::kMinStoredBytes);
  Symbols.RemoveAll();
  AllocateOrFail(archive, Symbols, n);
  for (SymbolData& symbol : Symbols) symbol.Serialize(archive);

  const std::int32_t c = archive.ReadCount(kMinCategoryBytes);
  Categories.RemoveAll();
  AllocateOrFail(archive, Categories, c);
  for (SymCat& category : Categories) {
    category.Id = archive.ReadInt32();
    category.Name = archive.ReadString();
  }

  const std::int32_t s = archive.ReadCount(kMinSubcategoryBytes);
  Subcategories.RemoveAll();
  AllocateOrFail(archive, Subcategories, s);
  for (SymSub& sub : Subcategories) {
    sub.CategoryId = archive.ReadInt32();
    sub.Id = archive.ReadInt32();
    sub.Name = archive.ReadString();
  }
}
