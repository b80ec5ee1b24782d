#pragma once
// The stand-in for Windows' enumeration of installed locales: every locale id that
// ICU maps to a locale with a country counts as installed.

#include <functional>

namespace platform {

// Calls `visit` once per locale id, in increasing order, with the id written as
// Windows writes it to its callback: eight upper-case hexadecimal digits
// ("00000409"). Stops early when `visit` returns false.
void EnumerateSystemLocales(const std::function<bool(const wchar_t* idText)>& visit);

}  // namespace platform
