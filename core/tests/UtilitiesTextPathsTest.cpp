/*
 * Checks the text and path helpers: reading a fixed-size character buffer into a string, appending
 * zero-terminated lines to a list, and splitting paths. Buffers that are empty or lack a
 * terminator give marker words instead of text. A line that cannot be stored leaves the list as it
 * was, which is tested by having allocations refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/UtilitiesPaths.h"
#include "core/UtilitiesText.h"
#include "platform/Allocation.h"

namespace {

TEST(WideBufferToString, StopsAtTheFirstZeroWithinN) {
  std::wstring text;
  // All 30 places are filled, so there is no terminator within n.
  const wchar_t full[30] = {L'a', L'b', L'c', L'd', L'e', L'f', L'g', L'h', L'i', L'j', L'k', L'l', L'm', L'n', L'o',
                            L'p', L'q', L'r', L's', L't', L'u', L'v', L'w', L'x', L'y', L'z', L'1', L'2', L'3', L'4'};
  WideBufferToString(full, 30, text);
  EXPECT_EQ(text, L"invalid_string");
  const wchar_t empty[4] = {0, L'x', 0, 0};
  WideBufferToString(empty, 4, text);
  EXPECT_EQ(text, L"undefined");
  const wchar_t word[6] = {L'1', L',', L'5', 0, L'x', 0};
  WideBufferToString(word, 6, text);
  EXPECT_EQ(text, L"1,5");
  WideBufferToString(word, 3, text);  // the zero lies beyond n
  EXPECT_EQ(text, L"invalid_string");
}

TEST(AppendTextLine, EachLineIsZeroTerminatedAndOwnsItsStorage) {
  GPArray<GPArrayF<wchar_t>> lines;
  AppendTextLine(L"Net Profit", lines);
  AppendTextLine(L"", lines);
  ASSERT_EQ(lines.count, 2);
  EXPECT_EQ(std::wstring(lines[0].items), L"Net Profit");
  // The count includes the terminator: ten characters plus the zero, and 1 for an empty line.
  EXPECT_EQ(lines[0].count, 11);
  EXPECT_EQ(lines[1].count, 1);
  EXPECT_EQ(lines[1].items[0], L'\0');
  EXPECT_NE(lines[0].items, lines[1].items);
}

TEST(AppendTextLine, RefusedStorageAppendsNothing) {
  GPArray<GPArrayF<wchar_t>> lines;
  // One line is stored before allocations are refused, so the failed appends can be seen to leave
  // it intact.
  AppendTextLine(L"kept", lines);
  {
    // Every request is refused: the line's own storage fails.
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
    AppendTextLine(L"lost", lines);
  }
  {
    // The line's block is granted, its copy inside the list is not.
    platform::ScopedAllocationRule copyRefused(platform::ScopedAllocationRule::RefuseAfter(1));
    AppendTextLine(L"lost too", lines);
  }
  ASSERT_EQ(lines.count, 1);
  EXPECT_EQ(std::wstring(lines[0].items), L"kept");
}

TEST(PathPieces, BothSeparatorsAndTheWholePathExtension) {
  struct Case {
    const wchar_t* path;
    const wchar_t* name;
    const wchar_t* folder;
    const wchar_t* extension;
    const wchar_t* title;
  };
  // The extension is what follows the last point of the whole path, so a point in a folder name
  // counts: C:\a.b\file gives b\file. The title is cut from the file name alone and stays file.
  const Case cases[] = {
      {L"C:\\data\\es.min.txt", L"es.min.txt", L"C:\\data\\", L"txt", L"es.min"},
      {L"C:\\a.b\\file", L"file", L"C:\\a.b\\", L"b\\file", L"file"},
      {L"/home/u/QV_SymbolLibrary.symlib", L"QV_SymbolLibrary.symlib", L"/home/u/", L"symlib", L"QV_SymbolLibrary"},
      {L"C:\\mixed/dir\\x.csv", L"x.csv", L"C:\\mixed/dir\\", L"csv", L"x"},
      {L"plain", L"plain", L"", L"", L"plain"},
      {L"dir\\", L"", L"dir\\", L"", L""},
      {L"", L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
    EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
    EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(GetFileTitleFromPath(c.path), c.title) << c.path;
  }
}

}  // namespace
