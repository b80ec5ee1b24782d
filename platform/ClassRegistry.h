#pragma once
// Dynamic creation of serialisable classes by name. The program registers its
// data classes during start-up; archives create objects through the registry.

#include <deque>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Serializable.h"

namespace platform {

struct ClassInfo {
  std::string name;
  // A versionable class accepts stored objects of any schema number and reads
  // by the version that the enclosing document sets on the archive.
  int schema = 1;
  bool versionable = true;
  std::function<std::unique_ptr<Serializable>()> create;
};

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  // False, and nothing changes, when the name is empty, has no create function
  // or is registered already.
  bool Register(ClassInfo info);
  // A new default object of the named class, or null when the name is unknown.
  std::unique_ptr<Serializable> Create(std::string_view name) const;
  // The registration record, valid for the life of the registry; null when unknown.
  const ClassInfo* Find(std::string_view name) const;
  // Registered names in registration order.
  std::vector<std::string> Names() const;

 private:
  mutable std::shared_mutex mutex_;
  std::deque<ClassInfo> classes_;  // a deque keeps Find's pointers valid as it grows
  std::unordered_map<std::string_view, const ClassInfo*> byName_;  // views into classes_
};

}  // namespace platform
