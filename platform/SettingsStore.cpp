/*
 * Turns every get or write into an operation on the whole settings file, with no document kept
 * between calls. The getters go through Read, which loads and parses the file and copies one value
 * out. The writers and RemoveValue go through Modify, which loads, changes and replaces the file
 * under a single lock. Load's two flags decide what Modify may do with a file it could not fully
 * use.
 */
#include "platform/SettingsStore.h"

#include <cerrno>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/ArchiveException.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"
#include "platform/SettingsText.h"
#include "platform/UserFolders.h"

namespace platform {
namespace {

using settings::Document;
using settings::Value;

// Guards every settings file of the process and the location override.
std::mutex storeMutex;
// Empty means no override, and FilePath then uses the configuration folder.
std::filesystem::path locationOverride;

// A real settings file is a few kilobytes; anything far larger is damage, not settings.
constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

// A company or application name used as one path component.
std::wstring FileNamePart(std::wstring_view name) {
  std::wstring out(name);
  for (wchar_t& c : out) {
    if (IsPathSeparator(c) || c == L'\0') c = L'_';
  }
  // An empty name would add no component, and "." or ".." would lead to the same or the parent
  // folder, so all three become "_".
  if (out.empty() || out == L"." || out == L"..") out = L"_";
  return out;
}

// What Load found. A missing file counts as readable and undamaged with an empty document, so the
// first write can create it.
struct LoadedFile {
  bool readable = true;  // false: it exists but could not be read
  bool damaged = false;
  Document document;
};

LoadedFile Load(const std::filesystem::path& path) {
  LoadedFile loaded;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    // A missing file may show up as ENOENT or as a plain not-found status without an error. Any
    // other error marks the file unreadable, which makes Modify refuse to replace it.
    loaded.readable = ec.value() == ENOENT || ec.value() == 0;
    return loaded;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) {
    loaded.readable = false;
    return loaded;
  }
  // The size is tested before reading, so an oversized file is never pulled into memory. It yields
  // an empty document, and a later write keeps the original as ".bad".
  if (size > kMaxFileBytes) {
    loaded.damaged = true;
    return loaded;
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  // For an empty file this sets the fail bit of the string stream, not of the file, so the test
  // below passes and an empty document results.
  bytes << file.rdbuf();
  if (!file || file.bad()) {
    loaded.readable = false;
    return loaded;
  }
  auto parsed = settings::ParseSettings(bytes.str());
  loaded.damaged = parsed.damaged;
  loaded.document = std::move(parsed.document);
  return loaded;
}

// Replaces the file through a temporary file beside it, so a failed write leaves it as it was.
bool ReplaceFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  // The error code is not examined; success is decided by whether the writer throws.
  std::filesystem::create_directories(path.parent_path(), ec);
  try {
    AtomicFileWriter writer(path);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
    return true;
  } catch (const ArchiveException&) {
    return false;
  }
}

// NoCaseLess is transparent, so the lookups take the views directly without building key strings,
// and they ignore case.
std::optional<Value> Find(const Document& document, std::wstring_view section, std::wstring_view name) {
  const auto s = document.find(section);
  if (s == document.end()) return std::nullopt;
  const auto v = s->second.find(name);
  if (v == s->second.end()) return std::nullopt;
  return v->second;
}

}  // namespace

SettingsStore::SettingsStore(std::wstring company, std::wstring application)
    : company_(std::move(company)), application_(std::move(application)) {}

void SettingsStore::SetLocationOverride(std::filesystem::path folder) {
  std::lock_guard lock(storeMutex);
  locationOverride = std::move(folder);
}

std::filesystem::path SettingsStore::FilePath() const {
  std::filesystem::path folder;
  {
    // Held just for the copy. Read and Modify lock the same non-recursive mutex afterwards, so
    // keeping it longer would deadlock.
    std::lock_guard lock(storeMutex);
    folder = locationOverride;
  }
  if (folder.empty()) folder = ToNativePath(ConfigFolder());
  return folder / ToNativePath(FileNamePart(company_)) / ToNativePath(FileNamePart(application_) + L".ini");
}

namespace {

std::optional<Value> Read(const std::filesystem::path& path, std::wstring_view section, std::wstring_view name) {
  std::lock_guard lock(storeMutex);
  // The damaged flag is ignored here: entries that could be parsed are still served. The value is
  // copied out because the document is a temporary.
  return Find(Load(path).document, section, name);
}

// Applies `change` to the file's document and writes it back. A damaged file is kept
// as "<file>.bad" first; a file that cannot be read is left alone.
template <class Change>
bool Modify(const std::filesystem::path& path, Change change) {
  // The lock spans load, change and replace. Otherwise two threads could start from the same text
  // and the later write would drop the earlier one's value.
  std::lock_guard lock(storeMutex);
  LoadedFile loaded = Load(path);
  if (!loaded.readable) return false;
  // This comes before the damage check, so a call that changes nothing leaves a damaged file in
  // place and makes no copy.
  if (!change(loaded.document)) return true;  // nothing to change
  if (loaded.damaged) {
    std::error_code ec;
    // The rewrite holds just what was parsed, so without this copy the lines left out would be
    // lost. An earlier ".bad" file is overwritten.
    std::filesystem::copy_file(path, std::filesystem::path(path.native() + ".bad"),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  return ReplaceFile(path, settings::WriteSettings(loaded.document));
}

bool Store(const std::filesystem::path& path, std::wstring_view section, std::wstring_view name, Value value) {
  return Modify(path, [&](Document& document) {
    // Creates the section or entry when missing. A name that differs only in case hits the
    // existing entry, which keeps its old spelling. Moving the value is fine because Modify runs
    // the change at most once.
    document[std::wstring(section)][std::wstring(name)] = std::move(value);
    return true;
  });
}

}  // namespace

int SettingsStore::GetInt(std::wstring_view section, std::wstring_view name, int def) const {
  const auto value = Read(FilePath(), section, name);
  // Kinds are not converted: a string "8" read as an int gives the default.
  return value && value->kind == Value::Kind::Int ? value->number : def;
}

std::wstring SettingsStore::GetString(std::wstring_view section, std::wstring_view name,
                                      std::wstring_view def) const {
  const auto value = Read(FilePath(), section, name);
  return value && value->kind == Value::Kind::String ? value->text : std::wstring(def);
}

std::vector<std::uint8_t> SettingsStore::GetBinary(std::wstring_view section, std::wstring_view name) const {
  const auto value = Read(FilePath(), section, name);
  return value && value->kind == Value::Kind::Binary ? value->bytes : std::vector<std::uint8_t>();
}

bool SettingsStore::HasValue(std::wstring_view section, std::wstring_view name) const {
  return Read(FilePath(), section, name).has_value();
}

bool SettingsStore::WriteInt(std::wstring_view section, std::wstring_view name, int value) {
  Value v;
  v.kind = Value::Kind::Int;
  v.number = value;
  return Store(FilePath(), section, name, std::move(v));
}

bool SettingsStore::WriteString(std::wstring_view section, std::wstring_view name, std::wstring_view value) {
  Value v;
  v.kind = Value::Kind::String;
  v.text = value;
  return Store(FilePath(), section, name, std::move(v));
}

bool SettingsStore::WriteBinary(std::wstring_view section, std::wstring_view name,
                                std::span<const std::uint8_t> value) {
  Value v;
  v.kind = Value::Kind::Binary;
  v.bytes.assign(value.begin(), value.end());
  return Store(FilePath(), section, name, std::move(v));
}

bool SettingsStore::RemoveValue(std::wstring_view section, std::wstring_view name) {
  return Modify(FilePath(), [&](Document& document) {
    const auto s = document.find(section);
    // Returning false tells Modify that nothing changed, so removing an absent value succeeds
    // without rewriting the file.
    if (s == document.end() || s->second.erase(std::wstring(name)) == 0) return false;
    if (s->second.empty()) document.erase(s);
    return true;
  });
}

}  // namespace platform
