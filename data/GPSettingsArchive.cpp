#include "data/GPSettingsArchive.h"

#include <utility>

#include "data/GPSettings.h"
#include "platform/Archive.h"

void GPSettings::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    StoreSettingsBlock(*this, archive);
    return;
  }
  // Read into a fresh object so that a damaged block leaves these settings as they were.
  GPSettings loaded;
  LoadSettingsBlock(loaded, archive);
  *this = std::move(loaded);
}
