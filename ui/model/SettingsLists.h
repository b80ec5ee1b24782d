#pragma once
// Lists kept as one binary settings value.

#include <cstdint>
#include <string>
#include <vector>

// The settings' archive forms: a 16-bit element count (0xFFFF and a 32-bit count
// beyond it), then the elements. Damaged bytes give an empty list.
std::vector<std::uint8_t> ArchiveIntList(const std::vector<std::int32_t>& values);
std::vector<std::int32_t> ReadIntList(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ArchiveStringList(const std::vector<std::wstring>& values);
std::vector<std::wstring> ReadStringList(const std::vector<std::uint8_t>& bytes);
