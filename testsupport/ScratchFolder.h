/*
 * Gives a test its own directory for the object's lifetime, named from the process id and a
 * per-process counter.
 */
#pragma once
// A fresh, empty folder under the system temp folder, removed with its contents at the end.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("varkel-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left by an earlier process with the same id is cleared first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    // Owner rights come back first, since removal needs them; errors go to ec because a destructor
    // must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
