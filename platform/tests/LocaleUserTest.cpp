/*
 * Maps POSIX locale names to Windows locale identifiers: an encoding or modifier suffix does not
 * change the result, and names without a known language and territory fall back to 1033.
 */
#include <gtest/gtest.h>

#include "platform/LocaleUser.h"

namespace {

using platform::LocaleIdFromPosixName;

TEST(LocaleUser, PosixNamesGiveWindowsLocaleIds) {
  const struct {
    const char* name;
    std::uint32_t lcid;
  } cases[] = {
      {"de_DE.UTF-8", 1031}, {"fr_FR@euro", 1036}, {"en_GB", 2057}, {"en_US.ISO-8859-1", 1033},
      {"C", 1033},           {"POSIX", 1033},      {"C.UTF-8", 1033}, {"", 1033},
      {"de", 1033},  // a language alone names no Windows locale
      {"xx_YY", 1033},
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleIdFromPosixName(c.name), c.lcid) << c.name;
}

}  // namespace
