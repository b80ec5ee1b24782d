#pragma once
// Base of every data class that an archive can store and create by class name.

namespace platform {

class Archive;

class Serializable {
 public:
  virtual ~Serializable() = default;
  virtual void Serialize(Archive&) {}
  virtual const char* ClassName() const = 0;
};

}  // namespace platform
