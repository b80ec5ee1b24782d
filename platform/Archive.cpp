/*
 * Moves typed values between callers and a byte buffer, which stands before a file or is itself
 * the whole data. When storing, values gather in the buffer, and a file archive hands it to its
 * writer once it is full; the target changes only at Commit. When loading, Read drains the buffer
 * between pos_ and end_ and Refill loads the next block, while fileLeft_ counts what the file
 * still holds. Strings, counts and date-times are built on these two paths, and lengths are
 * checked against the remaining bytes before memory is sized by them.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/AtomicFileWriter.h"
#include "platform/DateTime.h"
#include "platform/WideString.h"

namespace platform {
namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

Archive::Archive(bool storing, std::wstring name) : storing_(storing), name_(std::move(name)) {}

Archive::Archive(Archive&& other) noexcept
    : storing_(other.storing_),
      name_(std::move(other.name_)),
      schema_(other.schema_),
      buffer_(std::move(other.buffer_)),
      pos_(other.pos_),
      end_(other.end_),
      in_(std::exchange(other.in_, nullptr)),
      fileLeft_(other.fileLeft_),
      out_(std::move(other.out_)) {}

Archive& Archive::operator=(Archive&& other) noexcept {
  if (this != &other) {
    // The file held so far must be closed before in_ is overwritten, or its handle would leak. The
    // self-assignment test keeps this from closing the very file being moved.
    if (in_ != nullptr) std::fclose(in_);
    storing_ = other.storing_;
    name_ = std::move(other.name_);
    schema_ = other.schema_;
    buffer_ = std::move(other.buffer_);
    pos_ = other.pos_;
    end_ = other.end_;
    // Leaves the source with null, so that only one of the two destructors closes the file.
    in_ = std::exchange(other.in_, nullptr);
    fileLeft_ = other.fileLeft_;
    // Destroys any writer held before, which discards its temporary file if that was never
    // committed.
    out_ = std::move(other.out_);
  }
  return *this;
}

Archive::~Archive() {
  if (in_ != nullptr) std::fclose(in_);
}

Archive Archive::OpenForLoad(const std::filesystem::path& path) {
  Archive archive(false, FromUtf8(path.string()));
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  archive.in_ = error ? nullptr : std::fopen(path.c_str(), "rb");
  if (archive.in_ == nullptr)
    archive.Fail(ArchiveException::Cause::OpenFailed, error ? error.message() : std::strerror(errno));
  archive.fileLeft_ = size;
  // This size stays fixed while loading, since Refill takes it as the most to read at once. A
  // 10-byte file gets 10 bytes, an empty one none.
  archive.buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kBufferSize)));
  return archive;
}

Archive Archive::LoadFromMemory(std::vector<std::uint8_t> bytes, std::wstring name) {
  Archive archive(false, std::move(name));
  // Taken before the move below, which gives the bytes away. With in_ null, the end of this buffer
  // is the end of the data.
  archive.end_ = bytes.size();
  archive.buffer_ = std::move(bytes);
  return archive;
}

Archive Archive::CreateForStore(const std::filesystem::path& path) {
  Archive archive(true, FromUtf8(path.string()));
  archive.out_ = std::make_unique<AtomicFileWriter>(path);
  archive.buffer_.reserve(kBufferSize);
  return archive;
}

Archive Archive::StoreToMemory(std::wstring name) { return Archive(true, std::move(name)); }

void Archive::Fail(ArchiveException::Cause cause, const std::string& detail) const {
  throw ArchiveException(cause, name_, detail);
}

// ---- storing ----

void Archive::Write(const void* data, std::size_t size) {
  if (!storing_) Fail(ArchiveException::Cause::WriteFailed, "archive is loading");
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The whole block is appended before the size test, so the buffer may pass kBufferSize by one
  // write. Without a writer it just grows, as it is the result itself.
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  if (out_ && buffer_.size() >= kBufferSize) FlushBuffer();
}

void Archive::FlushBuffer() {
  if (!out_ || buffer_.empty()) return;
  out_->Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void Archive::Flush() { FlushBuffer(); }

void Archive::Commit() {
  if (!out_) Fail(ArchiveException::Cause::WriteFailed, "not a file archive");
  FlushBuffer();
  out_->Commit();
  // Without a writer, a second Commit fails instead of renaming again.
  out_.reset();
}

std::vector<std::uint8_t> Archive::TakeBytes() {
  std::vector<std::uint8_t> bytes = std::move(buffer_);
  // A moved-from vector has no promised content; clearing it makes the archive start empty again.
  buffer_.clear();
  return bytes;
}

void Archive::WriteString(std::wstring_view text) {
  const std::u16string units = ToUtf16(text);
  const std::size_t length = units.size();
  WriteUInt8(0xFF);
  WriteUInt16(0xFFFE);  // marks the characters as UTF-16
  if (length < 0xFF) {
    WriteUInt8(static_cast<std::uint8_t>(length));
  } else {
    WriteUInt8(0xFF);
    // 0xFFFE is the marker's value, so the 16-bit form stops at 65533 and a length of 65534 takes
    // the 32-bit form. A text of 300 units starts FF FE FF FF 2C 01.
    if (length < 0xFFFE) {
      WriteUInt16(static_cast<std::uint16_t>(length));
    } else {
      WriteUInt16(0xFFFF);
      WriteUInt32(static_cast<std::uint32_t>(length));
    }
  }
  for (char16_t unit : units) WriteUInt16(static_cast<std::uint16_t>(unit));
}

void Archive::WriteDateTime(const DateTime& value) {
  WriteInt32(static_cast<std::int32_t>(value.GetStatus()));
  WriteDouble(value.Value());
}

// ---- loading ----

bool Archive::Refill() {
  // Overwrites the buffer from its start, so call it only when pos_ has reached end_.
  if (in_ == nullptr || fileLeft_ == 0) return false;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(fileLeft_, buffer_.size()));
  const std::size_t got = std::fread(buffer_.data(), 1, want, in_);
  if (got == 0) {
    if (std::ferror(in_)) Fail(ArchiveException::Cause::ReadFailed, std::strerror(errno));
    fileLeft_ = 0;  // the file shrank while open
    return false;
  }
  fileLeft_ -= got;
  pos_ = 0;
  end_ = got;
  return true;
}

void Archive::Read(void* data, std::size_t size) {
  if (storing_) Fail(ArchiveException::Cause::ReadFailed, "archive is storing");
  auto* out = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    // A value may straddle two blocks: with 3 bytes left, an 8-byte double takes those 3, refills,
    // then takes 5 more.
    if (pos_ == end_ && !Refill()) Fail(ArchiveException::Cause::EndOfFile);
    const std::size_t n = std::min(size, end_ - pos_);
    std::memcpy(out, buffer_.data() + pos_, n);
    pos_ += n;
    out += n;
    size -= n;
  }
}

std::uint64_t Archive::BytesLeft() const { return storing_ ? 0 : (end_ - pos_) + fileLeft_; }

void Archive::RequireItems(std::int64_t count, std::size_t bytesEach) const {
  if (count <= 0) return;
  // Dividing avoids the overflow that count times bytesEach could cause, and the minimum of 1
  // avoids division by zero. With 10 bytes left and 4 each, 2 items pass and 3 fail.
  if (static_cast<std::uint64_t>(count) > BytesLeft() / std::max<std::size_t>(bytesEach, 1))
    Fail(ArchiveException::Cause::EndOfFile, "count exceeds the data left");
}

std::int32_t Archive::ReadCount(std::size_t bytesEach) {
  const std::int32_t count = ReadInt32();
  // Tested here because RequireItems lets a negative count through.
  if (count < 0) Fail(ArchiveException::Cause::BadData, "negative count");
  RequireItems(count, bytesEach);
  return count;
}

std::wstring Archive::ReadString() {
  // The record: [0xFF 0xFFFE] marks UTF-16 text; the length follows as one byte
  // below 0xFF, else 0xFF and 16 bits below 0xFFFF, else 0xFFFF and 32 bits.
  // Without the marker the characters are 8-bit Windows-1252.
  bool wide = false;
  std::uint64_t length = ReadUInt8();
  if (length == 0xFF) {
    length = ReadUInt16();
    if (length == 0xFFFE) {
      wide = true;
      length = ReadUInt8();
      if (length == 0xFF) length = ReadUInt16();
    }
    if (length == 0xFFFF) {
      length = ReadUInt32();
      if (length == 0xFFFFFFFFu) length = ReadUInt64();
    }
  }
  // Capped because a 64-bit length above INT64_MAX would turn negative in the cast and pass the
  // check.
  RequireItems(static_cast<std::int64_t>(std::min<std::uint64_t>(length, INT64_MAX)), wide ? 2 : 1);
  if (wide) {
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (auto& unit : units) unit = static_cast<char16_t>(ReadUInt16());
    return FromUtf16(units);
  }
  std::string bytes(static_cast<std::size_t>(length), '\0');
  Read(bytes.data(), bytes.size());
  return FromWindows1252(bytes);
}

DateTime Archive::ReadDateTime() {
  const std::int32_t status = ReadInt32();
  const double value = ReadDouble();
  DateTime result(value);
  // A status no writer produces marks a damaged value: it reads as invalid.
  result.SetStatus(status >= DateTime::Valid && status <= DateTime::Null ? static_cast<DateTime::Status>(status)
                                                                          : DateTime::Invalid);
  return result;
}

Archive& Archive::operator>>(DateTime& v) {
  v = ReadDateTime();
  return *this;
}

}  // namespace platform
