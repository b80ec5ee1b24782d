/*
 * Pins the first and last names, two positions between them and the count of distinct names, so a
 * duplicate or shifted entry shows.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/CodeVocabulary.h"

TEST(CodeVocabulary, ThirtyNineDistinctNamesInTableOrder) {
  EXPECT_EQ(CodeVocabulary::kTable.front(), L"BTAdjust");
  EXPECT_EQ(CodeVocabulary::kTable[28], L"of Data");
  EXPECT_EQ(CodeVocabulary::kTable[34], L"DNNInit");
  EXPECT_EQ(CodeVocabulary::kTable.back(), L"C:\\Program Files\\Quenlor Software\\bin\\");
  EXPECT_EQ(std::set<std::wstring_view>(CodeVocabulary::kTable.begin(), CodeVocabulary::kTable.end()).size(), 39u);
}
