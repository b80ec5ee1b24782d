#pragma once
// Stand-in for Windows' user default locale (GetUserDefaultLCID): the locale that
// the environment chooses for the user's formats, as a Windows locale id.

#include <cstdint>
#include <string_view>

namespace platform {

// English (United States), the locale of a user who has chosen none.
inline constexpr std::uint32_t kFallbackLocaleId = 1033;

// The locale id of a POSIX locale name such as "de_DE.UTF-8" or "fr_FR@euro"; the
// code set and modifier are ignored. "C", "POSIX", an empty name and a name the
// locale layer does not know (or that names no country) give kFallbackLocaleId.
std::uint32_t LocaleIdFromPosixName(std::string_view name);

// The locale id of LC_ALL, or of LANG when LC_ALL is not set, read once per process.
std::uint32_t UserDefaultLocaleId();

}  // namespace platform
