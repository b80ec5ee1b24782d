#pragma once
// A serialisable array of 32-bit floats: the whole body of a network weight file
// (a 32-bit count followed by the values, no header, no class tag).

#include "core/GPArray.h"
#include "platform/Serializable.h"

class FloatSave : public platform::Serializable {
 public:
  GPArrayF<float> values;

  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "FloatSave"; }
};
