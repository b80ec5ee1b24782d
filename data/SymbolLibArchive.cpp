/*
 * Writes a symbol library to an archive and reads it back, turning load failures into a LoadResult
 * and a message. Serialize picks the direction; Load wraps ReadAll, which settles the version and
 * then reads the counters and the three lists in the order Store writes them. The caller must set
 * the archive's schema before a load, because it decides whether a leading version is read.
 */
#include "data/SymbolLib.h"

#include "core/CountedArrayArchive.h"
#include "platform/Archive.h"

namespace {

using platform::ArchiveException;

// The oldest layout has no leading version; later files carry one.
constexpr std::int32_t kOldestVersion = 20100;
constexpr std::int32_t kNewestReadable = 99999;

constexpr std::size_t kMinCategoryBytes = 4 + 1;     // id, empty name
constexpr std::size_t kMinSubcategoryBytes = 8 + 1;  // category id, id, empty name

// Refused storage fails the load: a list that cannot be held cannot be read
// past either.
constexpr RefusedStorage kRefused{"storage refused"};

}  // namespace

std::wstring SymbolLib::IncompatibleText(const std::wstring& fileName) {
  return L"Data not read from symbol library (" + fileName + L"). Incompatible file or version.";
}

std::wstring SymbolLib::DamagedText(const std::wstring& fileName) {
  return L"Problem reading symbol library (" + fileName + L"). Check library for possible errors.";
}

// The result of Load is dropped here, so a caller loading this way learns of a failure from
// LoadMessage, which stays empty after a full load.
void SymbolLib::Serialize(platform::Archive& archive) {
  if (archive.IsStoring())
    Store(archive);
  else
    Load(archive);
}

void SymbolLib::Store(platform::Archive& archive) {
  archive.WriteInt32(kSymbolLibVersion);
  // Set before the symbols are stored, since each writes itself through the same archive.
  archive.SetSchema(kSymbolLibVersion);
  archive.WriteInt32(CategoryCounter);
  archive.WriteInt32(SubcategoryCounter);
  archive.WriteInt32(SymbolCounter);
  StoreCountedArray(archive, Symbols, [&](SymbolData& symbol) { symbol.Serialize(archive); });
  StoreCountedArray(archive, Categories, [&](const SymCat& category) {
    archive.WriteInt32(category.Id);
    archive.WriteString(category.Name);
  });
  StoreCountedArray(archive, Subcategories, [&](const SymSub& sub) {
    archive.WriteInt32(sub.CategoryId);
    archive.WriteInt32(sub.Id);
    archive.WriteString(sub.Name);
  });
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
    // Covers what is not an archive error, such as a failed allocation.
    result = LoadResult::Damaged;
  }

  switch (result) {
    case LoadResult::Loaded:
      break;
    case LoadResult::BadVersion:
    case LoadResult::FileFailure:
      LoadMessage = IncompatibleText(archive.FileName());
      // Returns before Renumber, so whatever was read keeps its stored ids.
      return result;
    case LoadResult::Damaged:
      LoadMessage = DamagedText(archive.FileName());
      break;
  }
  // Damaged lists are renumbered too: when a new library breaks off among its symbols, no category
  // has been read, and their category ids become 0.
  Renumber();
  return result;
}

void SymbolLib::ReadAll(platform::Archive& archive) {
  std::int32_t version = archive.GetSchema();
  // Under schema 25000 a file starting with the counter 12 gives version 12, which is refused as
  // BadSchema. Under 20100 nothing is read here, and the 12 goes to CategoryCounter.
  if (version > kOldestVersion) version = archive.ReadInt32();
  if (version < kOldestVersion || version > kNewestReadable)
    archive.Fail(ArchiveException::Cause::BadSchema, "symbol library version " + std::to_string(version));
  archive.SetSchema(version);  // each symbol record reads under it

  // These must be read to reach the lists, but Renumber replaces all three with the list counts.
  CategoryCounter = archive.ReadInt32();
  SubcategoryCounter = archive.ReadInt32();
  SymbolCounter = archive.ReadInt32();

  // A damaged library keeps the lists, and the part of a list, read before the damage.
  LoadCountedArrayInPlace(archive, Symbols, SymbolData::kMinStoredBytes, kRefused,
                          [&](SymbolData& symbol) { symbol.Serialize(archive); });
  LoadCountedArrayInPlace(archive, Categories, kMinCategoryBytes, kRefused, [&](SymCat& category) {
    category.Id = archive.ReadInt32();
    category.Name = archive.ReadString();
  });
  LoadCountedArrayInPlace(archive, Subcategories, kMinSubcategoryBytes, kRefused, [&](SymSub& sub) {
    sub.CategoryId = archive.ReadInt32();
    sub.Id = archive.ReadInt32();
    sub.Name = archive.ReadString();
  });
}
