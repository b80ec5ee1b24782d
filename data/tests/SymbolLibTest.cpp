/*
 * Checks a library of symbols grouped into categories and subcategories: loading and storing it,
 * renumbering its ids, and moving branches between places. Loading ends in a renumbering, so ids
 * in a loaded library follow list order from 1, and references to missing groups become 0.
 * Branches move by extracting a part, deleting the original and pasting the part back. The fixture
 * tests at the end go through real files, where a failed load keeps the old library, while Load on
 * an archive may leave a mix of old and new.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/SymbolLib.h"
#include "data/SymbolLibFile.h"
#include "data/tests/ArchiveBytes.h"
#include "data/tests/OlderSymbolRecord.h"
#include "platform/Archive.h"
#include "testsupport/ScratchFolder.h"

namespace {

using platform::Archive;

// Subcategory 0 means the symbol sits directly in its category, and category 0 means it has none.
SymbolData MakeSymbol(const std::wstring& name, std::int32_t category, std::int32_t subcategory = 0) {
  SymbolData s;
  s.Symbol = name;
  s.CategoryId = category;
  s.SubcategoryId = subcategory;
  return s;
}

SymCat Cat(std::int32_t id, const std::wstring& name) { return SymCat{id, name}; }
SymSub Sub(std::int32_t category, std::int32_t id, const std::wstring& name) { return SymSub{category, id, name}; }

// Loads into an existing library, so a test can see what a failed load leaves behind. Failures
// come back as a result, not an exception, and the archive name ends up in LoadMessage.
SymbolLib::LoadResult LoadInto(SymbolLib& lib, Bytes bytes, std::int32_t schema, const std::wstring& name = L"lib") {
  Archive archive = Archive::LoadFromMemory(std::move(bytes), name);
  archive.SetSchema(schema);
  return lib.Load(archive);
}

// Works on its own copy of the library, since storing can change the records in it.
SymbolLib Reloaded(SymbolLib lib) {
  SymbolLib back;
  EXPECT_EQ(LoadInto(back, Stored(lib, 50100), 50100), SymbolLib::LoadResult::Loaded);
  EXPECT_EQ(back.LoadMessage, L"");
  return back;
}

std::vector<std::int32_t> CategoryIdsOf(const SymbolLib& lib) {
  std::vector<std::int32_t> ids;
  for (const SymbolData& s : lib.Symbols) ids.push_back(s.CategoryId);
  return ids;
}

using Ids = std::vector<std::int32_t>;

// Categories 5 and 9 become 1 and 2 by position, so A moves from 9 to 2. B and C name categories
// that do not exist and drop to 0. C shows that references must be matched against the old ids:
// looked up after the renumbering, its 1 would wrongly find the former category 5.
TEST(SymbolLib, LoadRenumbersCategoriesAndDropsOrphans) {
  SymbolLib lib;
  lib.Categories.Add(Cat(5, L"Five"));
  lib.Categories.Add(Cat(9, L"Nine"));
  lib.Symbols.Add(MakeSymbol(L"A", 9));
  lib.Symbols.Add(MakeSymbol(L"B", 7));  // no category 7
  lib.Symbols.Add(MakeSymbol(L"C", 1));  // no category 1, although one gets id 1
  lib.Symbols.Add(MakeSymbol(L"D", 0));
  const SymbolLib back = Reloaded(lib);
  EXPECT_EQ(back.Categories[0].Id, 1);
  EXPECT_EQ(back.Categories[1].Id, 2);
  EXPECT_EQ(CategoryIdsOf(back), (Ids{2, 0, 0, 0}));
  // The counters end at the number of items, and each symbol's id is its place in the list,
  // counted from 1.
  EXPECT_EQ(back.CategoryCounter, 2);
  EXPECT_EQ(back.SymbolCounter, 4);
  EXPECT_EQ(back.Symbols[3].SymbolId, 4);
}

// The ids 2 and 1 swap. Changing references in place, one category after another, would turn A's 2
// into 1 and then back into 2. Subcategories 8, 3 and 1 become 1, 2 and 3 in the same way, so A's
// 3 becomes 2 and B's 8 becomes 1.
TEST(SymbolLib, RenumberMovesEachItemOnce) {
  SymbolLib lib;
  lib.Categories.Add(Cat(2, L"Two"));
  lib.Categories.Add(Cat(1, L"One"));
  lib.Subcategories.Add(Sub(1, 8, L"in one"));
  lib.Subcategories.Add(Sub(2, 3, L"in two"));
  lib.Subcategories.Add(Sub(4, 1, L"orphan"));
  lib.Symbols.Add(MakeSymbol(L"A", 2, 3));
  lib.Symbols.Add(MakeSymbol(L"B", 1, 8));
  lib.Symbols.Add(MakeSymbol(L"C", 1, -1));
  lib.Symbols.Add(MakeSymbol(L"D", 2, 2));  // no subcategory 2, although one gets id 2
  lib.Renumber();
  EXPECT_EQ(CategoryIdsOf(lib), (Ids{1, 2, 2, 1}));
  EXPECT_EQ(lib.Subcategories[0].CategoryId, 2);
  EXPECT_EQ(lib.Subcategories[1].CategoryId, 1);
  // An orphan subcategory stays in the list under category 0 and still takes a number, which is
  // why the counter below reaches 3.
  EXPECT_EQ(lib.Subcategories[2].CategoryId, 0);
  Ids subs;
  for (const SymbolData& s : lib.Symbols) subs.push_back(s.SubcategoryId);
  EXPECT_EQ(subs, (Ids{2, 1, 0, 0}));
  EXPECT_EQ(lib.SubcategoryCounter, 3);
}

// A library with two categories; category 4 holds subcategory 6.
SymbolLib TwoCategories() {
  SymbolLib lib;
  lib.Categories.Add(Cat(4, L"Futures"));
  lib.Categories.Add(Cat(5, L"Stocks"));
  lib.Subcategories.Add(Sub(4, 6, L"Indices"));
  lib.Symbols.Add(MakeSymbol(L"ES", 4, 6));
  lib.Symbols.Add(MakeSymbol(L"CL", 4));
  lib.Symbols.Add(MakeSymbol(L"IBM", 5));
  lib.Symbols.Add(MakeSymbol(L"AAPL", 5));
  // Adding to the lists directly does not move the counters, so they are set to the highest ids in
  // use. A paste that needs a new id counts on from here.
  lib.CategoryCounter = 5;
  lib.SubcategoryCounter = 6;
  return lib;
}

// A category pasted under another becomes a subcategory and needs an id from the subcategory
// counter: 6 is the last used, so it gets 7. The part is extracted before the delete, which
// removes the symbols from the library.
TEST(SymbolLib, CategoryPastedIntoCategoryBecomesSubcategory) {
  for (std::int32_t position : {-1, 0}) {
    SymbolLib lib = TwoCategories();
    SymbolLib part;
    part.ExtractCategory(lib, 5);
    ASSERT_EQ(part.Symbols.count, 2);
    lib.DeleteCategory(5);
    lib.PastePart(part, 4, position);

    // Position names the item to insert after, so -1 puts the new one first and 0 puts it second.
    const std::int32_t at = position + 1;
    ASSERT_EQ(lib.Subcategories.count, 2);
    EXPECT_EQ(lib.Subcategories[at].Id, 7);
    EXPECT_EQ(lib.Subcategories[at].CategoryId, 4);
    EXPECT_EQ(lib.Subcategories[at].Name, L"Stocks");
    EXPECT_EQ(lib.SubcategoryCounter, 7);
    ASSERT_EQ(lib.Symbols.count, 4);
    // Pasted symbols go to the end of the list, behind ES and CL.
    EXPECT_EQ(lib.Symbols[2].Symbol, L"IBM");
    EXPECT_EQ(lib.Symbols[3].CategoryId, 4);
    EXPECT_EQ(lib.Symbols[3].SubcategoryId, 7);
    // Pasting converts the part itself too: its category has become a subcategory with the new id.
    EXPECT_EQ(part.Categories.count, 0);
    ASSERT_EQ(part.Subcategories.count, 1);
    EXPECT_EQ(part.Subcategories[0].Id, 7);
  }
}

TEST(SymbolLib, SubcategoryPastedAtTopBecomesCategory) {
  SymbolLib lib = TwoCategories();
  SymbolLib part;
  part.ExtractSubcategory(lib, 6);
  lib.DeleteSubcategory(6);
  EXPECT_EQ(lib.Symbols.count, 3);  // its symbol went with it
  // Target category 0 means the top level, and position 99 lies past the end, so the branch is
  // added last. Its new category id 6 is one past the category counter of 5.
  lib.PastePart(part, 0, 99);

  ASSERT_EQ(lib.Categories.count, 3);
  EXPECT_EQ(lib.Categories[2].Id, 6);
  EXPECT_EQ(lib.Categories[2].Name, L"Indices");
  EXPECT_EQ(lib.Subcategories.count, 0);
  EXPECT_EQ(lib.Symbols[3].Symbol, L"ES");
  EXPECT_EQ(lib.Symbols[3].CategoryId, 6);
  EXPECT_EQ(lib.Symbols[3].SubcategoryId, 0);
  EXPECT_EQ(part.Subcategories.count, 0);
}

// Moving to another category does not change what the branch is, so id 6 stays and the counter
// does not move. The delete has emptied the subcategory list, and position -5 is accepted all the
// same.
TEST(SymbolLib, SubcategoryMovesKeepingItsId) {
  SymbolLib lib = TwoCategories();
  SymbolLib part;
  part.ExtractSubcategory(lib, 6);
  lib.DeleteSubcategory(6);
  lib.PastePart(part, 5, -5);
  ASSERT_EQ(lib.Subcategories.count, 1);
  EXPECT_EQ(lib.Subcategories[0].Id, 6);
  EXPECT_EQ(lib.Subcategories[0].CategoryId, 5);
  EXPECT_EQ(lib.Symbols[3].CategoryId, 5);
  EXPECT_EQ(lib.Symbols[3].SubcategoryId, 6);
  EXPECT_EQ(lib.SubcategoryCounter, 6);
}

// Extracting or deleting a category takes its subcategories and symbols along. Inserted again
// after index 0, it gets its old id 4 back, and its symbols come last.
TEST(SymbolLib, CategoryMovesWithItsBranch) {
  SymbolLib lib = TwoCategories();
  SymbolLib part;
  part.ExtractCategory(lib, 4);
  EXPECT_EQ(part.Subcategories.count, 1);
  lib.DeleteCategory(4);
  EXPECT_EQ(lib.Categories.count, 1);
  EXPECT_EQ(lib.Subcategories.count, 0);
  EXPECT_EQ(CategoryIdsOf(lib), (Ids{5, 5}));
  lib.InsertCategoryPart(part, 0);
  EXPECT_EQ(lib.Categories[1].Id, 4);
  EXPECT_EQ(lib.Subcategories.count, 1);
  EXPECT_EQ(CategoryIdsOf(lib), (Ids{5, 5, 4, 4}));
}

// Ids run from 1 in list order and the counters match, so renumbering on load changes nothing and
// the stored bytes can be compared.
SymbolLib HundredSymbols() {
  SymbolLib lib;
  for (int c = 1; c <= 5; ++c) lib.Categories.Add(Cat(c, L"Category " + std::to_wstring(c)));
  for (int s = 1; s <= 10; ++s) lib.Subcategories.Add(Sub((s - 1) / 2 + 1, s, L"Sub " + std::to_wstring(s)));
  for (int i = 1; i <= 100; ++i) {
    // Category and subcategory are picked separately and need not belong together: symbol 7 has
    // category 2 but subcategory 7, which sits under category 4. Both survive a load, so each id
    // is matched by itself.
    SymbolData s = MakeSymbol(L"S" + std::to_wstring(i), (i - 1) % 5 + 1, i % 3 == 0 ? 0 : (i - 1) % 10 + 1);
    s.SymbolId = i;
    s.PointValue = i * 0.5;
    s.FileName = L"S" + std::to_wstring(i) + L".txt";
    // A loaded record holds its session times of day, or invalid ones where it had none.
    s.SessionStart = i % 2 ? platform::DateTime(1899, 12, 30, 9, i % 60, 0)
                           : platform::DateTime(0.0, platform::DateTime::Invalid);
    s.SessionEnd = platform::DateTime(0.0, platform::DateTime::Invalid);
    lib.Symbols.Add(s);
  }
  lib.CategoryCounter = 5;
  lib.SubcategoryCounter = 10;
  lib.SymbolCounter = 100;
  return lib;
}

// Compares bytes rather than records, because symbols with invalid session times would not equal
// even their own copies.
TEST(SymbolLib, LibrariesRoundTripByteForByte) {
  for (SymbolLib lib : {SymbolLib(), HundredSymbols()}) {
    const Bytes first = Stored(lib, 50100);
    SymbolLib back;
    ASSERT_EQ(LoadInto(back, first, 50100), SymbolLib::LoadResult::Loaded);
    EXPECT_EQ(Stored(back, 50100), first);
  }
  const Bytes empty = Stored(SymbolLib(), 50100);
  // Seven ints: the version, three counters, then the counts of symbols, categories and
  // subcategories.
  EXPECT_EQ(empty, ByteWriter().Int(50100).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).bytes);
}

TEST(SymbolLib, VersionDecidesTheLayout) {
  // A file whose first int is 12000: no version this program reads...
  const Bytes bytes = ByteWriter().Int(12000).Int(0).Int(0).Int(0).Int(0).Int(0).bytes;
  // Both schemas expect a leading version. Since 12000 is none of those read, the load stops
  // before it touches the library.
  for (std::int32_t schema : {50100, 25000}) {
    SymbolLib lib = TwoCategories();
    EXPECT_EQ(LoadInto(lib, bytes, schema, L"C:\\x.symlib"), SymbolLib::LoadResult::BadVersion);
    EXPECT_EQ(lib.LoadMessage, L"Data not read from symbol library (C:\\x.symlib). Incompatible file or version.");
    EXPECT_EQ(lib.Categories[0].Id, 4);  // not renumbered
  }
  // ...but in the oldest layout it is the category counter.
  SymbolLib old;
  EXPECT_EQ(LoadInto(old, bytes, 20100), SymbolLib::LoadResult::Loaded);
  EXPECT_EQ(old.CategoryCounter, 0);  // renumbered to the (empty) category list
}

// A broken archive is not rolled back at this level: lists already read replace the old ones, the
// rest stay, and the mix is renumbered.
TEST(SymbolLib, DamagedFileKeepsWhatWasReadAndRenumbers) {
  SymbolLib lib = HundredSymbols();
  const Bytes full = Stored(lib, 50100);
  // The subcategory list takes 226 bytes; cutting 236 ends inside the last category.
  const Bytes cut(full.begin(), full.end() - 236);
  SymbolLib back = TwoCategories();
  EXPECT_EQ(LoadInto(back, cut, 50100, L"lib.symlib"), SymbolLib::LoadResult::Damaged);
  EXPECT_EQ(back.LoadMessage, L"Problem reading symbol library (lib.symlib). Check library for possible errors.");
  EXPECT_EQ(back.Symbols.count, 100);
  // Five, although the fifth is incomplete: it takes 28 bytes, of which 10 are cut off. The list
  // has its full length before its items are read.
  ASSERT_EQ(back.Categories.count, 5);
  EXPECT_EQ(back.Categories[3].Name, L"Category 4");
  ASSERT_EQ(back.Subcategories.count, 1);  // the old list, never reached
  EXPECT_EQ(back.Subcategories[0].Id, 1);  // renumbered
}

// The huge number stands where the symbol count belongs, right after the version and the counters.
TEST(SymbolLib, HugeCountIsDamageNotAnAllocation) {
  const Bytes bytes = ByteWriter().Int(50100).Int(0).Int(0).Int(0).Int(0x7FFFFFFF).bytes;
  platform::ScopedAllocationRule refuseBig(platform::ScopedAllocationRule::RefuseAtLeast(1 << 20));
  SymbolLib lib;
  EXPECT_EQ(LoadInto(lib, bytes, 50100), SymbolLib::LoadResult::Damaged);
  EXPECT_EQ(lib.Symbols.count, 0);
}

// Gives each test a folder of its own, with no library file in it until the test writes one.
class SymbolLibFileTest : public ::testing::Test {
 protected:
  // Must stay ahead of path, whose initializer uses it; members are initialized in the order they
  // are declared.
  ScratchFolder folder;
  std::filesystem::path path = folder.path() / "QV_SymbolLibrary.symlib";

  void Write(const Bytes& bytes) {
    // Binary mode keeps the bytes unchanged on every platform. The stream closes at the end of the
    // function, so the data is written out before a test loads it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(SymbolLibFileTest, SavesAndLoads) {
  SymbolLib lib = HundredSymbols();
  SaveSymbolLibraryFile(lib, path);
  SymbolLib back;
  // A successful load must clear the message of an earlier failure.
  back.LoadMessage = L"old failure";
  ASSERT_TRUE(LoadSymbolLibraryFile(back, path));
  EXPECT_EQ(back.LoadMessage, L"");
  EXPECT_EQ(Stored(back, 50100), Stored(lib, 50100));
}

// Unlike Load on an archive, the file function keeps the current library whole when the file
// breaks off, and just sets the message.
TEST_F(SymbolLibFileTest, DamagedFileLeavesTheLibraryAsItWas) {
  SymbolLib lib = HundredSymbols();
  const Bytes full = Stored(lib, 50100);
  Write(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2)));

  SymbolLib current = TwoCategories();
  const Bytes before = Stored(current, 50100);
  EXPECT_FALSE(LoadSymbolLibraryFile(current, path));
  EXPECT_NE(current.LoadMessage.find(L"Problem reading symbol library ("), std::wstring::npos);
  current.LoadMessage.clear();
  EXPECT_EQ(Stored(current, 50100), before);
}

TEST_F(SymbolLibFileTest, DamagedNewestFileIsNotRetriedAsAnOlderLayout) {
  // Ends before the subcategory count; read without its version it would pass
  // for a whole (empty) library of the oldest layout.
  Write(ByteWriter().Int(50100).Int(0).Int(0).Int(0).Int(0).Int(0).bytes);
  SymbolLib current = TwoCategories();
  EXPECT_FALSE(LoadSymbolLibraryFile(current, path));
  EXPECT_NE(current.LoadMessage.find(L"Problem reading symbol library ("), std::wstring::npos);
  // The four symbols of TwoCategories. Had the file been accepted as an older layout, there would
  // be none.
  EXPECT_EQ(current.Symbols.count, 4);
}

TEST_F(SymbolLibFileTest, OldestLayoutIsReadAtTheRetry) {
  // No leading version: the counters come first.
  ByteWriter w;
  // Category, subcategory and symbol counters, then a symbol count of 1 and its record. The
  // leading 1 is not a known version, which is what leads to the retry.
  w.Int(1).Int(0).Int(1).Int(1).Raw(OlderRecord(MakeSymbol(L"OLD", 1), 20100, 0));
  // One category with id 1 and its name, then no subcategories.
  w.Int(1).Int(1).Str(L"Old category").Int(0);
  Write(w.bytes);
  SymbolLib lib;
  ASSERT_TRUE(LoadSymbolLibraryFile(lib, path));
  ASSERT_EQ(lib.Symbols.count, 1);
  EXPECT_EQ(lib.Symbols[0].Symbol, L"OLD");
  EXPECT_EQ(lib.Categories[0].Name, L"Old category");
}

// A file that is not there gives the same message as one with an unknown version, and the library
// stays as it was.
TEST_F(SymbolLibFileTest, MissingFileIsReported) {
  SymbolLib lib = TwoCategories();
  EXPECT_FALSE(LoadSymbolLibraryFile(lib, path));
  EXPECT_NE(lib.LoadMessage.find(L"Incompatible file or version."), std::wstring::npos);
  EXPECT_EQ(lib.Symbols.count, 4);
}

}  // namespace
