#pragma once
// What a settings dialog reaches of the open project: the settings and markets it
// edits, the selected metrics and the project's modified mark. The dialogs take
// these rather than the project document itself.

#include <cstdint>
#include <functional>

#include "core/GPArray.h"

class GPMarkets;
class GPSettings;

struct ProjectAccess {
  GPSettings* settings = nullptr;
  GPMarkets* buildMarkets = nullptr;
  GPMarkets* evalMarkets = nullptr;
  GPArrayF<std::int32_t>* metrics = nullptr;
  std::function<void()> markModified;

  bool IsOpen() const { return settings != nullptr && buildMarkets != nullptr; }
};
