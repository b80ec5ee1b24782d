/*
 * Turns the environment's locale name into a locale id that GetLocaleData knows, and keeps the
 * first answer, so later changes to the environment have no effect.
 */
#include "platform/LocaleUser.h"

#include <unicode/uloc.h>

#include <cstdlib>
#include <string>

#include "platform/LocaleData.h"

namespace platform {

std::uint32_t LocaleIdFromPosixName(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return kFallbackLocaleId;
  const std::uint32_t lcid = uloc_getLCID(std::string(name).c_str());
  return lcid != 0 && GetLocaleData(lcid) != nullptr ? lcid : kFallbackLocaleId;
}

std::uint32_t UserDefaultLocaleId() {
  static const std::uint32_t lcid = [] {
    const char* name = std::getenv("LC_ALL");
    // An empty LC_ALL counts as unset, so LANG decides.
    if (name == nullptr || name[0] == '\0') name = std::getenv("LANG");
    return LocaleIdFromPosixName(name != nullptr ? name : "");
  }();
  return lcid;
}

}  // namespace platform
