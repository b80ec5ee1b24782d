#include "core/FloatSave.h"

#include "platform/Archive.h"

void FloatSave::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteInt32(values.count);
    for (std::int32_t i = 0; i < values.count; ++i) archive.WriteFloat(values.items[i]);
    return;
  }
  const std::int32_t n = archive.ReadInt32();
  values.RemoveAll();
  // A count beyond the data left is a damaged file: fail before sizing storage by it.
  archive.RequireItems(n, sizeof(float));
  values.SetSize(n);
  for (std::int32_t i = 0; i < values.count; ++i) values.items[i] = archive.ReadFloat();
}
