/*
 * Each function returns its own settings object, built once on first call.
 */
#include "rules/DefaultSettings.h"

#include "data/GPSettings.h"

const GPSettings& DefaultNodeSettings() {
  static const GPSettings settings;
  return settings;
}

const GPSettings& DefaultDescSettings() {
  static const GPSettings settings;
  return settings;
}
