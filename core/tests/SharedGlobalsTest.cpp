/*
 * Checks that loading the run limits gives defaults for an empty store and picks up stored values
 * on the next load.
 */
#include <gtest/gtest.h>

#include "core/SharedGlobals.h"
#include "platform/SettingsStore.h"
#include "platform/Thread.h"
#include "testsupport/ScratchFolder.h"

TEST(SharedGlobals, RunLimitsDefaultWithEmptySettingsAndFollowStoredValues) {
  ScratchFolder scratch;
  platform::SettingsStore::SetLocationOverride(scratch.path());
  platform::SettingsStore settings(L"Quenlor Software", L"Varkel");
  LoadRunLimits(settings);
  EXPECT_EQ(MaxProcesses.load(), static_cast<int>(platform::Thread::HardwareConcurrency()));
  EXPECT_EQ(MaxWaitTime.load(), 20000);
  EXPECT_EQ(MaxBuildTries.load(), 5);

  settings.WriteInt(kSettingsSection, L"MaxWaitTime", 7000);
  settings.WriteInt(kSettingsSection, L"MaxProcesses", 3);
  LoadRunLimits(settings);
  EXPECT_EQ(MaxWaitTime.load(), 7000);
  EXPECT_EQ(MaxProcesses.load(), 3);
  // The override is static, so without this reset it would outlast the scratch folder and reach
  // later tests.
  platform::SettingsStore::SetLocationOverride({});
}
