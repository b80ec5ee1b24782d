#pragma once
// The binary archive through which every data class stores and loads itself.
//
// Byte layout is little-endian, as the original files: 8/16/32/64-bit integers,
// IEEE floats and doubles, the framework's wide-string record and date-times as a
// 32-bit status followed by a double. The outermost caller sets the schema number
// to the file's version; nested records read it without consuming it.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ArchiveException.h"

namespace platform {

class AtomicFileWriter;
class DateTime;

class Archive {
 public:
  // Loading. Throws ArchiveException(OpenFailed) when the file cannot be opened.
  static Archive OpenForLoad(const std::filesystem::path& path);
  static Archive LoadFromMemory(std::vector<std::uint8_t> bytes, std::wstring name = {});
  // Storing. A file archive writes beside the target and replaces it on Commit();
  // destroyed without Commit, it leaves the previous file untouched.
  static Archive CreateForStore(const std::filesystem::path& path);
  static Archive StoreToMemory(std::wstring name = {});

  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;
  ~Archive();

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }
  const std::wstring& FileName() const { return name_; }

  // The file version, set by the outermost caller; -1 until set.
  int GetSchema() const { return schema_; }
  void SetSchema(int schema) { schema_ = schema; }

  // Storing.
  void Write(const void* data, std::size_t size);
  void WriteInt8(std::int8_t v) { Write(&v, 1); }
  void WriteUInt8(std::uint8_t v) { Write(&v, 1); }
  void WriteInt16(std::int16_t v) { WriteLE(v); }
  void WriteUInt16(std::uint16_t v) { WriteLE(v); }
  void WriteInt32(std::int32_t v) { WriteLE(v); }
  void WriteUInt32(std::uint32_t v) { WriteLE(v); }
  void WriteInt64(std::int64_t v) { WriteLE(v); }
  void WriteUInt64(std::uint64_t v) { WriteLE(v); }
  void WriteFloat(float v) { WriteLE(v); }
  void WriteDouble(double v) { WriteLE(v); }
  void WriteString(std::wstring_view text);
  void WriteDateTime(const DateTime& value);
  void Flush();
  void Commit();                            // file stores: make the file final
  std::vector<std::uint8_t> TakeBytes();    // memory stores: the bytes written

  // Loading. Running out of data throws ArchiveException(EndOfFile).
  void Read(void* data, std::size_t size);
  std::int8_t ReadInt8() { return ReadLE<std::int8_t>(); }
  std::uint8_t ReadUInt8() { return ReadLE<std::uint8_t>(); }
  std::int16_t ReadInt16() { return ReadLE<std::int16_t>(); }
  std::uint16_t ReadUInt16() { return ReadLE<std::uint16_t>(); }
  std::int32_t ReadInt32() { return ReadLE<std::int32_t>(); }
  std::uint32_t ReadUInt32() { return ReadLE<std::uint32_t>(); }
  std::int64_t ReadInt64() { return ReadLE<std::int64_t>(); }
  std::uint64_t ReadUInt64() { return ReadLE<std::uint64_t>(); }
  float ReadFloat() { return ReadLE<float>(); }
  double ReadDouble() { return ReadLE<double>(); }
  std::wstring ReadString();
  DateTime ReadDateTime();

  // Bytes not yet read (loading).
  std::uint64_t BytesLeft() const;
  // Throws EndOfFile unless count items of at least bytesEach bytes can still follow;
  // so a count read from a damaged file never sizes a huge allocation.
  void RequireItems(std::int64_t count, std::size_t bytesEach) const;
  // Reads a 32-bit count of items that follow: a negative count, or one whose
  // items cannot fit in the bytes left, is damage (BadData / EndOfFile).
  std::int32_t ReadCount(std::size_t bytesEach);
  [[noreturn]] void Fail(ArchiveException::Cause cause, const std::string& detail = {}) const;

  // Stream forms for the fixed-size types.
  Archive& operator<<(std::int8_t v) { WriteInt8(v); return *this; }
  Archive& operator<<(std::uint8_t v) { WriteUInt8(v); return *this; }
  Archive& operator<<(std::int16_t v) { WriteInt16(v); return *this; }
  Archive& operator<<(std::uint16_t v) { WriteUInt16(v); return *this; }
  Archive& operator<<(std::int32_t v) { WriteInt32(v); return *this; }
  Archive& operator<<(std::uint32_t v) { WriteUInt32(v); return *this; }
  Archive& operator<<(std::int64_t v) { WriteInt64(v); return *this; }
  Archive& operator<<(std::uint64_t v) { WriteUInt64(v); return *this; }
  Archive& operator<<(float v) { WriteFloat(v); return *this; }
  Archive& operator<<(double v) { WriteDouble(v); return *this; }
  Archive& operator<<(const std::wstring& v) { WriteString(v); return *this; }
  Archive& operator<<(const DateTime& v) { WriteDateTime(v); return *this; }
  Archive& operator>>(std::int8_t& v) { v = ReadInt8(); return *this; }
  Archive& operator>>(std::uint8_t& v) { v = ReadUInt8(); return *this; }
  Archive& operator>>(std::int16_t& v) { v = ReadInt16(); return *this; }
  Archive& operator>>(std::uint16_t& v) { v = ReadUInt16(); return *this; }
  Archive& operator>>(std::int32_t& v) { v = ReadInt32(); return *this; }
  Archive& operator>>(std::uint32_t& v) { v = ReadUInt32(); return *this; }
  Archive& operator>>(std::int64_t& v) { v = ReadInt64(); return *this; }
  Archive& operator>>(std::uint64_t& v) { v = ReadUInt64(); return *this; }
  Archive& operator>>(float& v) { v = ReadFloat(); return *this; }
  Archive& operator>>(double& v) { v = ReadDouble(); return *this; }
  Archive& operator>>(std::wstring& v) { v = ReadString(); return *this; }
  Archive& operator>>(DateTime& v);

 private:
  Archive(bool storing, std::wstring name);

  template <class V>
  void WriteLE(V v) {  // the machine is little-endian, as the file format
    static_assert(std::endian::native == std::endian::little);
    Write(&v, sizeof v);
  }
  template <class V>
  V ReadLE() {
    V v;
    Read(&v, sizeof v);
    return v;
  }
  bool Refill();
  void FlushBuffer();

  bool storing_;
  std::wstring name_;
  int schema_ = -1;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;  // loading: next byte in buffer_
  std::size_t end_ = 0;  // loading: bytes valid in buffer_
  std::FILE* in_ = nullptr;
  std::uint64_t fileLeft_ = 0;  // loading from a file: bytes not yet in the buffer
  std::unique_ptr<AtomicFileWriter> out_;
};

}  // namespace platform
