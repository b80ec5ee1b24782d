#pragma once
// What a settings dialog reaches of the open project: the settings and markets it
// edits, the selected metrics and the project's modified mark. The dialogs take
// these rather than the project document itself.

#include <cstdint>
#include <functional>

#include "core/GPArray.h"

class CVarkelDoc;
class GPMarkets;
class GPSettings;

struct ProjectAccess {
  GPSettings* settings = nullptr;
  GPMarkets* buildMarkets = nullptr;
  GPMarkets* evalMarkets = nullptr;
  GPArrayF<std::int32_t>* metrics = nullptr;
  std::function<void()> markModified;
  // After the metric list changed (the results grids rebuild their columns),
  // and after the ideal-trade settings changed; either may be empty.
  std::function<void()> metricListChanged{};
  std::function<void()> idealTradesChanged{};
  // The whole project, for the dialogs that show facts of its file or act on
  // its strategies (Project Properties, Clone Settings); may be null.
  CVarkelDoc* document = nullptr;

  bool IsOpen() const { return settings != nullptr && buildMarkets != nullptr; }
};
