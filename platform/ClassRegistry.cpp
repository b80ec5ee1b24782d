/*
 * Keeps the registration records in a deque and an index of views of their names. Registering
 * takes the mutex exclusively, while lookups and listings share it.
 */
#include "platform/ClassRegistry.h"

#include <mutex>
#include <utility>

namespace platform {

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

bool ClassRegistry::Register(ClassInfo info) {
  if (info.name.empty() || !info.create) return false;
  std::unique_lock lock(mutex_);
  if (byName_.contains(info.name)) return false;
  const ClassInfo& stored = classes_.emplace_back(std::move(info));
  // The key views the stored record's name, not info's, since info has been moved from and ends
  // with the call.
  byName_.emplace(stored.name, &stored);
  return true;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  std::shared_lock lock(mutex_);
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::unique_ptr<Serializable> ClassRegistry::Create(std::string_view name) const {
  // Find has released the mutex by the time create runs, so a create function may use the registry
  // itself.
  const ClassInfo* info = Find(name);
  return info == nullptr ? nullptr : info->create();
}

std::vector<std::string> ClassRegistry::Names() const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> names;
  names.reserve(classes_.size());
  for (const ClassInfo& info : classes_) names.push_back(info.name);
  return names;
}

}  // namespace platform
